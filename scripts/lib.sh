# shellcheck shell=bash disable=SC2034  # the arrays are for the scripts that source this
# Shared by the scripts: what they need installed, and how they build.

# debian_build_depends: the packages of the Build-Depends of debian/control,
# the one list of what building the program needs, one a line (without
# versions, build profiles or alternatives; debhelper-compat is debhelper).
debian_build_depends() {
  awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") }
    on && /^[A-Za-z-]+:/ && !/^Build-Depends:/ { on = 0 }
    on { print }' "$(dirname "${BASH_SOURCE[0]}")/../debian/control" |
    tr ',' '\n' | sed -e 's/|.*//' -e 's/[(<[].*//' -e 's/[[:space:]]//g' -e 's/^debhelper-compat$/debhelper/' |
    grep -v '^$'
}
mapfile -t DEBIAN_BUILD_PACKAGES < <(debian_build_depends)
# What building the program needs: debian/control's list, and the C++
# compiler, which Debian's build-essential gives every package build.
BUILD_PACKAGES=(g++ "${DEBIAN_BUILD_PACKAGES[@]}")
# What the tests need besides: the X server is Xvfb, with Mesa's drivers.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libxtst-dev libgl1-mesa-dri xvfb valgrind)
# And what scripts/plot draws the guide's figures with, for its test.
TEST_PACKAGES+=(mawk gnuplot-nox pngquant)
# What making and checking the Debian package needs besides: the source
# package, lintian, the desktop and AppStream entries' validators, and
# piuparts with the roots it installs into (mmdebstrap, as any user; zstd
# packs the build root).
PACKAGE_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream piuparts mmdebstrap uidmap zstd)
# What the Windows build and its tests under Wine need besides (dpkg-dev
# unpacks freeglut's source package).
WINDOWS_PACKAGES=(mingw-w64 wine wine64 dpkg-dev zip unzip)
# What the page and its tests need besides: Emscripten, cmark-gfm (which renders
# the learners' guide for the site, tables too), terser (which minifies the page's
# scripts, web/minify.mjs), the two browsers that puppeteer-core
# drives, and Node.js with npm. A Node.js that brings its own npm is left
# alone: Debian's npm would conflict with it.
WEB_PACKAGES=(emscripten cmark-gfm node-terser chromium firefox-esr nodejs)
command -v npm >/dev/null 2>&1 || WEB_PACKAGES+=(npm)
# What the cross-build check needs besides: Debian's cross compiler,
# g++-<triple>, for each architecture of cmake/architectures.txt.
CROSS_PACKAGES=(clang qemu-user)
while read -r debian triple _; do
  if [[ $debian == [a-z]* ]]; then CROSS_PACKAGES+=("g++-$triple"); fi
done <"$(dirname "${BASH_SOURCE[0]}")/../cmake/architectures.txt"
CROSS_PACKAGES+=("${WINDOWS_PACKAGES[@]}" "${WEB_PACKAGES[@]}")
# What the .debs of every architecture need besides: sbuild, which builds
# them in one root made by mmdebstrap (scripts/debian-root), both as any
# user; autopkgtest, which tests the installed package; and qemu-user's
# static programs and Xvfb, which run the other architectures' programs in
# their roots.
DEBS_PACKAGES=(sbuild mmdebstrap uidmap autopkgtest qemu-user-static xvfb lintian piuparts)

# deb_architectures: the Debian architectures besides the builder's that the
# release has a .deb for (the column deb of cmake/architectures.txt).
deb_architectures() {
  awk '/^[a-z]/ && $5 == "yes" { print $1 }' "$(dirname "${BASH_SOURCE[0]}")/../cmake/architectures.txt"
}

# debian_suite: the Debian release this machine's apt sources name (its
# codename, from /etc/os-release).
debian_suite() {
  (
    # shellcheck disable=SC1091  # the machine's, not the project's
    . /etc/os-release
    echo "${VERSION_CODENAME:?/etc/os-release names no Debian codename}"
  )
}

# debian_sources: this machine's apt sources for Debian's archive of its
# release (the suite and its -updates and -security), in deb822 form: the
# paragraphs of /etc/apt/sources.list.d/*.sources, and the lines of
# /etc/apt/sources.list*, that name them; other archives are left out.
debian_sources() {
  local suite file
  suite=$(debian_suite)
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v RS= -v ORS='\n\n' -v suite="$suite" '
      { gsub(/(^|\n)#[^\n]*/, "") }
      match($0, /(^|\n)Suites:[^\n]*/) {
        n = split(substr($0, RSTART, RLENGTH), f, /[ \t\n]+/)
        for (i = 1; i <= n; i++) if (f[i] == suite || index(f[i], suite "-") == 1) { print; next }
      }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # One line each: deb [options] URI SUITE COMPONENT...
    awk -v suite="$suite" '$1 == "deb" {
      i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++
      if ($2 ~ /^\[/) i++
      if ($(i + 1) == suite || index($(i + 1), suite "-") == 1) {
        printf "Types: deb\nURIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
        for (j = i + 2; j <= NF; j++) printf " %s", $j
        printf "\n\n"
      }
    }' "$file"
  done
}

# deb_depends DEB: the packages that the .deb DEB depends on, one a line,
# without versions (the first of alternatives).
deb_depends() {
  dpkg-deb --field "$1" Depends | tr ',' '\n' | sed -e 's/|.*//' -e 's/(.*//' -e 's/[[:space:]]//g' | grep -v '^$'
}

# root_first: as root, puts root's subordinate ids first in /etc/subuid and
# /etc/subgid. Debian 12's `unshare --map-auto`, which
# autopkgtest-virt-unshare runs, gives root the ids of the first line,
# whoever's they are, and newuidmap refuses them unless they are root's.
root_first() {
  local file
  for file in /etc/subuid /etc/subgid; do
    if grep -q '^root:' "$file" && ! head -n 1 "$file" | grep -q '^root:'; then
      echo "Putting root's subordinate ids first in $file, for unshare --map-auto" >&2
      { grep '^root:' "$file"; grep -v '^root:' "$file"; } >"$file.balls-new"
      cat "$file.balls-new" >"$file"
      rm -f "$file.balls-new"
    fi
  done
}

# need_unshare: whether this user can make user namespaces with subordinate
# ids, as mmdebstrap, sbuild and autopkgtest-virt-unshare need. As root,
# gives root the ids it lacks, as need_packages installs packages;
# otherwise stops with the command that would give them.
need_unshare() {
  local user start
  user=$(id -un)
  if ! grep -q "^$user:" /etc/subuid 2>/dev/null || ! grep -q "^$user:" /etc/subgid 2>/dev/null; then
    # The first 65536 ids after every range given already.
    start=$(cat /etc/subuid /etc/subgid 2>/dev/null | awk -F: 'BEGIN { e = 100000 }
      $3 && $2 + $3 > e { e = $2 + $3 } END { print e }')
    local add="usermod --add-subuids $start-$((start + 65535)) --add-subgids $start-$((start + 65535)) $user"
    if [ "$(id -u)" -eq 0 ]; then
      echo "Giving root subordinate ids for the Debian roots: $add" >&2
      $add
      root_first
    else
      echo "$user has no subordinate user and group ids, which the Debian roots need" \
        "(mmdebstrap --mode=unshare). Add them as root:" >&2
      echo "  $add" >&2
      exit 1
    fi
  fi
  [ "$(id -u)" -ne 0 ] || root_first
  if ! unshare --user --map-root-user true 2>/dev/null; then
    echo "This system does not let $user make user namespaces, which the Debian roots need." \
      "As root: sysctl -w kernel.unprivileged_userns_clone=1" >&2
    exit 1
  fi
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
    uidmap) echo newuidmap ;;
    autopkgtest) echo autopkgtest-virt-unshare ;;
    desktop-file-utils) echo desktop-file-validate ;;
    appstream) echo appstreamcli ;;
    g++-*) echo "${1#g++-}-g++" ;;
    lib* | *-dev | *-dri | wine64) ;; # libraries: nothing to run
    *) echo "$1" ;;
  esac
}

# need_packages PKG...: as root, installs whatever is missing, with its
# detail in build/apt.log; otherwise stops with the command that would
# install it. A PKG of the form NAME=VERSION is missing unless installed at
# that version. Without Debian's package database, names what it needs and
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
    if [[ $p == *=* ]]; then
      [ "$(dpkg-query -W -f='${db:Status-Status} ${Version}' "${p%%=*}" 2>/dev/null)" = "installed ${p#*=}" ] ||
        missing+=("$p")
    else
      dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
    fi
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
