# shellcheck shell=bash
# Debian roots made by debootstrap, for the .debs of the other architectures
# (scripts/debs, tests/debs): their build dependencies, and a fresh system to
# install each one into. The host's own dpkg architectures never change:
# foreign architectures are added inside a root only. Each root comes from
# the machine's own apt sources, read from /etc/apt, and is cached under
# build/roots/ and reused while its recipe is the same. As root only
# (debootstrap, chroot). Needs ROOTS, the folder of the cached roots.

# debian_archive: the URI and suite of the Debian archive that this machine's
# apt sources name (the suite without -updates or -security), as "URI SUITE".
debian_archive() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # deb822: paragraphs of Field: value lines.
    awk -v RS= '/(^|\n)Types:[^\n]*deb([ \n]|$)/ {
      uri = ""; suite = ""
      n = split($0, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (lines[i] ~ /^URIs:/) { split(lines[i], f, " "); uri = f[2] }
        if (lines[i] ~ /^Suites:/) {
          m = split(lines[i], f, " ")
          for (j = 2; j <= m; j++) if (f[j] !~ /[-\/]/) { suite = f[j]; break }
        }
      }
      if (uri != "" && suite != "") { print uri, suite; exit }
    }' "$file"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    # One line each: deb [options] URI SUITE COMPONENT...
    sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) \([^ /-]*\) .*/\2 \3/p' "$file"
  done
}

# in_root ROOT [VAR=value...] CMD...: runs CMD inside ROOT with a clean
# environment of its own, plus the variables given.
in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

# root_apt ROOT ARGS...: apt-get in ROOT, without recommends and questions.
root_apt() {
  local root=$1
  shift
  in_root "$root" apt-get -y -q -o APT::Install-Recommends=false "$@"
}

# cached_root NAME RECIPE: whether ROOTS/NAME was made by RECIPE and is complete.
cached_root() {
  [ -f "$ROOTS/$1.recipe" ] && [ "$(cat "$ROOTS/$1.recipe")" = "$2" ]
}

# base_root: ROOTS/base, a minimal Debian of this machine's suite, with its
# apt sources and indices, brought up to date from them as a user's system
# is (debootstrap takes only the suite itself); made once, then reused. Its log is
# ROOTS/base.log.
base_root() {
  local archive uri suite recipe root=$ROOTS/base log=$ROOTS/base.log
  archive=$(debian_archive | head -n 1)
  if [ -z "$archive" ]; then
    echo "roots: no Debian archive in this machine's apt sources (/etc/apt)" >&2
    return 1
  fi
  read -r uri suite <<<"$archive"
  recipe="debootstrap minbase $suite, upgraded; $(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list 2>/dev/null | sha256sum)"
  cached_root base "$recipe" && return 0
  mkdir -p "$ROOTS"
  rm -rf "$root" "$ROOTS/base.recipe"
  echo "Making a Debian root with debootstrap in ${root#"$PWD"/} (details in ${log#"$PWD"/})" >&2
  local keyring=()
  [ -f /usr/share/keyrings/debian-archive-keyring.gpg ] &&
    keyring=(--keyring=/usr/share/keyrings/debian-archive-keyring.gpg)
  # debootstrap fails in a folder whose path has a space: it works in one
  # of its own, and the root moves here after.
  local temporary
  temporary=$(mktemp -d /tmp/balls-root.XXXXXX)
  if ! (
    debootstrap --variant=minbase --components=main "${keyring[@]}" "$suite" "$temporary/root" "$uri" &&
      mv "$temporary/root" "$root" &&
      rm -f "$root/etc/apt/sources.list" &&
      mkdir -p "$root/etc/apt/sources.list.d" &&
      for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
        [ ! -f "$f" ] || cp "$f" "$root$f"
      done &&
      root_apt "$root" update && root_apt "$root" upgrade && root_apt "$root" clean
  ) >"$log" 2>&1; then
    rm -rf "$temporary"
    echo "Making the root failed. The end of ${log#"$PWD"/}:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  rm -rf "$temporary"
  echo "$recipe" >"$ROOTS/base.recipe"
}

# derived_root NAME ARCHS PACKAGES: ROOTS/NAME, the base root with the
# architectures ARCHS added and PACKAGES installed (both space-separated);
# made once, then reused.
derived_root() {
  local name=$1 archs=$2 packages=$3 root=$ROOTS/$1 log=$ROOTS/$1.log recipe a
  base_root || return 1
  recipe="$(cat "$ROOTS/base.recipe"); $archs; $packages"
  cached_root "$name" "$recipe" && return 0
  rm -rf "$root" "$ROOTS/$name.recipe"
  echo "Installing into the root ${root#"$PWD"/} (details in ${log#"$PWD"/}): $packages" >&2
  # shellcheck disable=SC2086  # the lists are words
  if ! (
    cp -a "$ROOTS/base" "$root" &&
      for a in $archs; do in_root "$root" dpkg --add-architecture "$a" || exit 1; done &&
      root_apt "$root" update && root_apt "$root" install $packages && root_apt "$root" clean
  ) >"$log" 2>&1; then
    echo "Installing into the root failed. The end of ${log#"$PWD"/}:" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  echo "$recipe" >"$ROOTS/$name.recipe"
}
