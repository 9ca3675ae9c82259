#!/usr/bin/env bash
# The main job on a sample installation: builds Tavora.exe, lays out a sample PLANOX 6.00 in a
# Wine prefix of its own (build/demo), saves its environment with a command-line save, and
# prints what the saved file holds. Run tools/setup.sh first on a fresh machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}
demo="$build/demo"
mkdir -p "$demo"

cmake -S "$root" -B "$build/win64" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >"$build/win64.configure.log" 2>&1 ||
  { cat "$build/win64.configure.log"; exit 1; }
cmake --build "$build/win64" -j "$(nproc)" --target tavora sample_installation mntcheck

run() { "$root/tools/wine/run" "$demo" "$@"; }
session() { "$root/tools/wine/session" "$1" "$demo" >/dev/null; }
trap 'session stop' EXIT
session start

program="$demo/wineprefix/drive_c/Planox/Program"
mkdir -p "$program"
cp "$build/win64/src/app/Tavora.exe" "$program/Tavora.exe"

echo "== lay out the sample installation"
run "$build/win64/tools/sample_installation.exe" 'C:\Planox\Program\'

echo "== Tavora.exe /func save /file C:\\Planox\\sample.mnt"
rm -f "$demo/wineprefix/drive_c/Planox/sample.mnt"
run 'C:\Planox\Program\Tavora.exe' /func save /file 'C:\Planox\sample.mnt'
[ -f "$demo/wineprefix/drive_c/Planox/sample.mnt" ] || { echo "demo: the save wrote no file" >&2; exit 1; }

echo "== what the saved file holds (mntcheck)"
run "$build/win64/tools/mntcheck/mntcheck.exe" 'C:\Planox\sample.mnt' | iconv -f CP932 -t UTF-8
