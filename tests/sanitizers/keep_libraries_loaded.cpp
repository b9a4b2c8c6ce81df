// Preloaded into every test process of the sanitizer build (and into the
// programs they start). Mesa unloads its driver when the display closes, at
// exit, before the leak check runs; the check would then show the driver's
// allocations as coming from an unknown module, which no suppression can
// name. With dlclose a no-op the driver stays mapped and its frames keep
// their library's name.
extern "C" int dlclose(void*) {
  return 0;
}
