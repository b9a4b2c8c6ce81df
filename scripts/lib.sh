# Shared by the scripts: make sure Debian packages are installed.
#
# need_packages PKG...: as root, installs whatever is missing; otherwise
# stops with the exact command that would install it.
need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing Debian packages. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]} ..." >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# What building the program needs.
BUILD_PACKAGES=(cmake ninja-build g++ freeglut3-dev libgl1-mesa-dev libglu1-mesa-dev)
# What the tests need besides.
TEST_PACKAGES=(libgtest-dev libbenchmark-dev libx11-dev libxtst-dev libgl1-mesa-dri xvfb xauth valgrind)
# What the cross-build check needs besides.
CROSS_PACKAGES=(clang g++-aarch64-linux-gnu qemu-user)

# A screen big enough for the 800 x 600 window at (100, 100) and its resizes.
XVFB_SCREEN="-screen 0 1280x1024x24"
