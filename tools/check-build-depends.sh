#!/usr/bin/env bash
# Checks that debian/control's Build-Depends name everything the Debian build's configure step
# finds: configures the tree as debian/rules does (debhelper's flags and the options of its
# dh_auto_configure line) in a temporary folder, asks dpkg which package holds each file and
# program that CMake recorded, and fails for a package that is neither in Build-Depends nor
# pulled in by one of them (or by build-essential).
#   tools/check-build-depends.sh [SOURCE-DIR [CMAKE]]
set -euo pipefail
# apt-cache and dpkg are read here: their words in English, whatever the caller's locale.
export LC_ALL=C
source_dir=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cmake=${2:-cmake}
if ! command -v dpkg >/dev/null || ! command -v apt-cache >/dev/null; then
  echo "not a Debian system (no dpkg, apt-cache): nothing to check" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Build-Depends: package names without versions, architectures and build profiles; every
# alternative counts.
build_depends=$(awk '
  /^Build-Depends(-Arch|-Indep)?:/ { on = 1; sub(/^[^:]*:/, "") }
  on && /^[^ \t]/ && !/^Build-Depends/ { on = 0 }
  on { print }' "$source_dir/debian/control" |
  tr ',|' '\n\n' | sed -E 's/\[[^]]*\]//g; s/<[^>]*>//g; s/\([^)]*\)//g; s/:[a-z]+//g' |
  awk 'NF { print $1 }' | sort -u)
[ -n "$build_depends" ] || { echo "no Build-Depends in debian/control" >&2; exit 1; }

# What they and build-essential pull in, as installed here.
# shellcheck disable=SC2086
apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
  --no-breaks --no-replaces --no-enhances build-essential $build_depends 2>/dev/null |
  awk '/^[^ <]/ { print $1 } /^ +\|?[A-Za-z-]*Depends: [^<]/ { print $2 }' |
  sed 's/:.*//' | sort -u >"$work/allowed"

# The options of debian/rules' dh_auto_configure line, tests on.
options=$(sed -n '/dh_auto_configure --/,/[^\\]$/p' "$source_dir/debian/rules" |
  sed 's/.*dh_auto_configure --//; s/\\$//; s/\$(RW_TESTS)/-DBUILD_TESTING=ON/')
# shellcheck disable=SC2086
"$cmake" -S "$source_dir" -B "$work/build" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_INSTALL_SYSCONFDIR=/etc -DCMAKE_INSTALL_LOCALSTATEDIR=/var \
  -DCMAKE_INSTALL_LIBDIR="lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)" \
  $options >"$work/configure.log" 2>&1 || { cat "$work/configure.log"; exit 1; }

# What CMake's own modules look for on the way without the build needing it: FindOpenGL's GLU
# and EGL (Qt needs libGL and libOpenGL only), and Qt's optional Vulkan headers.
optional='OPENGL_glu_LIBRARY|OPENGL_egl_LIBRARY|Vulkan_'

# Every file or folder the configure step found, and the package that holds it.
missing=()
while IFS= read -r path; do
  [ -e "$path" ] || continue
  case "$path" in "$work"/* | "$source_dir"/*) continue ;; esac
  package=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null || true)
  package=$(printf '%s\n' "$package" | head -n 1 | sed 's/:.*//; s/, .*//')
  [ -n "$package" ] || continue # a folder no package owns alone, such as /usr/include
  if ! grep -qx "$package" "$work/allowed"; then
    missing+=("$package ($path)")
  fi
done < <(grep -E '^[A-Za-z0-9_]+:(FILEPATH|PATH)=/' "$work/build/CMakeCache.txt" |
  grep -v -E "^(CMAKE_INSTALL_|$optional)" | sed 's/^[^=]*=//')

if [ ${#missing[@]} -gt 0 ]; then
  echo "the Debian build's configure step uses packages that Build-Depends does not bring:" >&2
  printf '  %s\n' "${missing[@]}" | sort -u >&2
  exit 1
fi
echo "every package the configure step uses comes with Build-Depends"
