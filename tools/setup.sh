#!/usr/bin/env bash
# Installs everything the build and the tests need from Debian's packages.
# Run as root on Debian 12; quick when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  googletest libbenchmark-dev zlib1g-dev libdeflate-dev dpkg-dev make
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64 libz-mingw-w64-dev
  wine64 xvfb x11-utils fonts-ipafont-gothic locales imagemagick zip
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The 32-bit Wine for the i686 program, the one users of the product run. Where this kernel starts
# 32-bit processes, Debian's wine32 runs it on the host; where it cannot, a Debian guest under
# QEMU does (TAVORA_I386=host|guest chooses instead of the probe).
i386=$("$(dirname "$0")/guest/runtime")
if [ "$i386" = host ]; then
  if ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
    export DEBIAN_FRONTEND=noninteractive
    dpkg --add-architecture i386
    apt-get update -q
    apt-get install -y -q --no-install-recommends wine32:i386
  fi
else
  echo "setup: the 32-bit Wine runs in a guest under QEMU (tools/guest/)"
  "$(dirname "$0")/guest/setup"
fi

# A Japanese locale gives readable Japanese common dialogs and screenshots under Wine.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
  sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' >> /etc/locale.gen
  locale-gen >/dev/null
fi
# libdeflate for the MinGW targets: Debian ships it only natively, so its source package is built
# with its own Makefile into one prefix per target, which the toolchain files search.
libdeflate_prefix=/opt/tavora-mingw
libdeflate_targets=(x86_64-w64-mingw32 i686-w64-mingw32)
need_libdeflate=0
for t in "${libdeflate_targets[@]}"; do
  [[ -f $libdeflate_prefix/$t/lib/libdeflate.a && -f $libdeflate_prefix/$t/include/libdeflate.h ]] || need_libdeflate=1
done
if ((need_libdeflate)); then
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src ' /etc/apt/sources.list; then
    cat >/etc/apt/sources.list.d/tavora-deb-src.sources <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  fi
  apt-get update -q
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get source -q libdeflate >/dev/null)
  source_dir=$(find "$work" -maxdepth 1 -mindepth 1 -type d -name 'libdeflate-*' | head -n 1)
  [[ -n $source_dir ]] || { echo "setup: apt-get source libdeflate gave no source folder" >&2; exit 1; }
  for t in "${libdeflate_targets[@]}"; do
    rm -rf "$work/$t" && cp -a "$source_dir" "$work/$t"
    # For MinGW its Makefile names the static library libdeflatestatic.lib (an ar archive).
    make -s -C "$work/$t" -j "$(nproc)" CC="$t-gcc" AR="$t-ar" CFLAGS="-O2" libdeflatestatic.lib >/dev/null
    install -D -m 644 "$work/$t/libdeflatestatic.lib" "$libdeflate_prefix/$t/lib/libdeflate.a"
    install -D -m 644 "$work/$t/libdeflate.h" "$libdeflate_prefix/$t/include/libdeflate.h"
  done
fi
echo "setup: all packages present"
