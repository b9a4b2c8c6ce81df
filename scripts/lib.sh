# Shared by the scripts: make sure Debian packages are installed.
#
# need_packages PKG...: as root, installs whatever is missing, with its
# detail in build/apt.log; otherwise stops with the command that would
# install it.
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [ "$(id -u)" -ne 0 ]; then
    local install="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    echo "Missing Debian packages. Install them as root:" >&2
    echo "  su -c '$install'" >&2
    echo "or with sudo:" >&2
    echo "  sudo sh -c '$install'" >&2
    exit 1
  fi
  local log=build/apt.log
  mkdir -p build
  echo "Installing ${#missing[@]} Debian packages (details in $log): ${missing[*]}" >&2
  if ! { apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y \
    --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    echo "Installing the packages failed. The end of $log:" >&2
    tail -n 20 "$log" >&2
    exit 1
  fi
}

# What building the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ freeglut3-dev libgl1-mesa-dev libglu1-mesa-dev libx11-dev)
# What the tests need besides.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libx11-dev libxtst-dev libgl1-mesa-dri xvfb xauth valgrind)
# What making and checking the Debian package needs besides.
PACKAGE_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream)
# What the Windows build and its tests under Wine need besides (dpkg-dev
# unpacks freeglut's source package).
WINDOWS_PACKAGES=(mingw-w64 wine wine64 dpkg-dev zip unzip)
# What the page and its tests need besides: Emscripten, and Debian's
# Chromium for puppeteer-core to drive (npm comes with Node.js).
WEB_PACKAGES=(emscripten chromium nodejs)
# What the cross-build check needs besides.
CROSS_PACKAGES=(clang qemu-user g++-aarch64-linux-gnu g++-i686-linux-gnu g++-arm-linux-gnueabihf
  g++-riscv64-linux-gnu g++-powerpc64le-linux-gnu g++-s390x-linux-gnu g++-mips64el-linux-gnuabi64)

# in_xvfb CMD...: runs CMD with an X server of its own (Xvfb) on a free
# display. The screen is big enough for the 800 x 600 window at (100, 100)
# and its resizes. -noreset keeps the server up for the whole run: by default
# it resets whenever its last client disconnects, and a client that connects
# during the reset is accepted and then dropped ("failed to open display"),
# which a slow machine running one test at a time hits often.
in_xvfb() {
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
}

# use_wine: Wine's settings for the scripts: a prefix of the project's own,
# made once, and no debugging chatter.
use_wine() {
  export WINEPREFIX="$PWD/build/wine" WINEDEBUG=-all
  if [ ! -d "$WINEPREFIX" ]; then
    mkdir -p build
    wineboot --init >/dev/null 2>&1
    wineserver --wait
  fi
}

# each_e2e_test [EXCLUDED...]: runs the end-to-end tests of build/test, each
# in a process of its own, as ctest does, in an X server of its own, but for
# those whose names contain one of EXCLUDED. The program under test is
# BALLS_PROGRAM (started by BALLS_LAUNCHER, if set), or the one built with
# the tests. Prints a line for each test; fails if any test fails.
each_e2e_test() {
  local tests excluded
  tests=$(build/test/tests/e2e_tests --gtest_list_tests | awk '/^[^ ]/ {suite = $1} /^  / {print suite $1}')
  for excluded in "$@"; do tests=$(grep -v -e "$excluded" <<<"$tests"); done
  in_xvfb bash -c '
    # A Wine server left from a run outside this X server would put its
    # windows on no display: start afresh.
    if [ -n "${BALLS_LAUNCHER:-}" ]; then wineserver --kill 2>/dev/null || true; fi
    failed=0
    for test in $1; do
      if build/test/tests/e2e_tests --gtest_filter="$test" >build/test/e2e.log 2>&1; then
        echo "passed: $test $(grep -o "largest block difference.*" build/test/e2e.log || true)"
      else
        echo "FAILED: $test" >&2
        cat build/test/e2e.log >&2
        failed=1
      fi
    done
    if [ -n "${BALLS_LAUNCHER:-}" ]; then wineserver --kill 2>/dev/null || true; fi
    exit $failed' each-e2e-test "$tests"
}

# golden_hash: the state's hash after 100 000 ticks that every build must
# give, as the tests hold it.
golden_hash() {
  sed -n 's/.*kGoldenHashAfter100000Ticks = 0x\([0-9a-f]\{16\}\)u;.*/\1/p' tests/sim/golden_hash.h
}

# cache_value BUILD NAME: the value of NAME in BUILD's CMake cache.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# build_preset PRESET [TARGET...]: configures PRESET and builds it (or only
# TARGETs) in its folder, build/PRESET, with the detail in build/PRESET.log;
# on failure, shows the end of that log.
build_preset() {
  local preset=$1 log=build/$1.log targets=()
  shift
  (($#)) && targets=(--target "$@")
  mkdir -p build
  if ! { cmake --preset "$preset" && cmake --build --preset "$preset" "${targets[@]}"; } >"$log" 2>&1; then
    echo "Building the $preset preset failed. The end of $log:" >&2
    tail -n 30 "$log" >&2
    return 1
  fi
}

# capture_balls SECONDS PNG: runs build/release/balls in an X server of its
# own for SECONDS and saves its window as PNG (needs x11-utils, imagemagick).
capture_balls() {
  in_xvfb bash -c '
    build/release/balls &
    sleep "$1"
    import -window "$(xwininfo -name Balls | awk "/Window id:/ {print \$4}")" "$2"
    kill $!' capture "$@"
}
