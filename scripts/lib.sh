# shellcheck shell=bash disable=SC2034  # the arrays are for the scripts that source this
# Shared by the scripts: what they need installed, and how they build.

# What building the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ freeglut3-dev libgl1-mesa-dev libglu1-mesa-dev libx11-dev)
# What the tests need besides: the X server is Xvfb, with Mesa's drivers.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libx11-dev libxtst-dev libgl1-mesa-dri xvfb valgrind)
# And what scripts/plot draws the guide's figures with, for its test.
TEST_PACKAGES+=(mawk gnuplot-nox pngquant)
# What making and checking the Debian package needs besides.
PACKAGE_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream)
# What the Windows build and its tests under Wine need besides (dpkg-dev
# unpacks freeglut's source package).
WINDOWS_PACKAGES=(mingw-w64 wine wine64 dpkg-dev zip unzip)
# What the page and its tests need besides: Emscripten, cmark (which renders
# the learners' guide for the site), terser (which minifies the page's
# scripts, web/minify.mjs), the two browsers that puppeteer-core
# drives, and Node.js with npm. A Node.js that brings its own npm is left
# alone: Debian's npm would conflict with it.
WEB_PACKAGES=(emscripten cmark node-terser chromium firefox-esr nodejs)
command -v npm >/dev/null 2>&1 || WEB_PACKAGES+=(npm)
# What the cross-build check needs besides: Debian's cross compiler,
# g++-<triple>, for each architecture of cmake/architectures.txt.
CROSS_PACKAGES=(clang qemu-user)
while read -r debian triple _; do
  if [[ $debian == [a-z]* ]]; then CROSS_PACKAGES+=("g++-$triple"); fi
done <"$(dirname "${BASH_SOURCE[0]}")/../cmake/architectures.txt"
CROSS_PACKAGES+=("${WINDOWS_PACKAGES[@]}" "${WEB_PACKAGES[@]}")
# What the .debs of the other architectures need besides: roots to build and
# install them in (scripts/roots.sh), and qemu-user's static programs (for
# the roots) and Xvfb to test them.
DEBS_PACKAGES=(debootstrap qemu-user-static xvfb lintian)
# Their build dependencies, each for the .deb's architecture, in the roots.
DEB_BUILD_PACKAGES=(freeglut3-dev libgl-dev libglu1-mesa-dev libx11-dev)

# deb_architectures: the Debian architectures besides the builder's that the
# release has a .deb for (the column deb of cmake/architectures.txt).
deb_architectures() {
  awk '/^[a-z]/ && $5 == "yes" { print $1 }' "$(dirname "${BASH_SOURCE[0]}")/../cmake/architectures.txt"
}

# command_of PACKAGE: a command that PACKAGE installs, where there is one to
# look for on a machine without Debian's package database.
command_of() {
  case $1 in
    ninja-build) echo ninja ;;
    xvfb) echo Xvfb ;;
    mingw-w64) echo x86_64-w64-mingw32-g++ ;;
    emscripten) echo emcc ;;
    nodejs) echo node ;;
    qemu-user) echo qemu-aarch64 ;;
    qemu-user-static) echo qemu-aarch64-static ;;
    dpkg-dev) echo dpkg-source ;;
    desktop-file-utils) echo desktop-file-validate ;;
    appstream) echo appstreamcli ;;
    g++-*) echo "${1#g++-}-g++" ;;
    lib* | *-dev | *-dri | wine64) ;; # libraries: nothing to run
    *) echo "$1" ;;
  esac
}

# need_packages PKG...: as root, installs whatever is missing, with its
# detail in build/apt.log; otherwise stops with the command that would
# install it. Without Debian's package database, names what it needs and
# goes on if the commands among it are there.
need_packages() {
  local missing=() p c
  if ! command -v dpkg-query >/dev/null 2>&1; then
    for p in "$@"; do
      c=$(command_of "$p")
      [ -z "$c" ] || command -v "$c" >/dev/null 2>&1 || missing+=("$c")
    done
    echo "No Debian package database here: this needs $* (or their equivalents)." >&2
    if ((${#missing[@]})); then
      echo "Missing commands: ${missing[*]}" >&2
      exit 1
    fi
    return 0
  fi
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

# As many tests at a time as there are cores, unless the caller says.
CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL

# workflow PRESET [FOLDER]: configures, builds and tests PRESET (and
# packages, where its workflow does), as `cmake --workflow --preset PRESET`,
# with the presets of FOLDER (a project of its own, such as tests/cross), or
# else of the top.
workflow() {
  (cd "${2:-.}" && cmake --workflow --preset "$1")
}

# in_xvfb CMD...: runs CMD with an X server of its own (Xvfb) on a free
# display, for the scripts that record the program (the tests have CTest's
# fixture instead). -noreset keeps the server up for the whole run.
in_xvfb() {
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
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
  # shellcheck disable=SC2016  # expanded by the inner shell
  in_xvfb bash -c '
    build/release/balls &
    sleep "$1"
    import -window "$(xwininfo -name Balls | awk "/Window id:/ {print \$4}")" "$2"
    kill $!' capture "$@"
}

# cache_value BUILD NAME: the value of NAME in BUILD's CMake cache.
cache_value() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}
