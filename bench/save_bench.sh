#!/usr/bin/env bash
# Whole-program benchmark of a save: Tavora.exe /func save of an installation holding about
# 200 MB of mixed data files (half text-like, half incompressible), next to tar -czf of the same
# files, and the peak resident memory of the save. A benchmark, not a test: run it by hand on a
# quiet machine (tools/setup.sh first).
# usage: bench/save_bench.sh [megabytes, default 200]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}
bench="$build/save-bench"
megabytes=${1:-200}
mkdir -p "$bench"

cmake -S "$root" -B "$build/win64-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >"$build/win64-release.configure.log" 2>&1 ||
  { cat "$build/win64-release.configure.log"; exit 1; }
cmake --build "$build/win64-release" -j "$(nproc)" --target tavora sample_installation planox_base_program

run() { "$root/tools/wine/run" "$bench" "$@"; }
session() { "$root/tools/wine/session" "$1" "$bench" >/dev/null; }
trap 'session stop' EXIT
session start

drive_c="$bench/wineprefix/drive_c"
mkdir -p "$drive_c/Planox/Program"
cp "$build/win64-release/src/app/Tavora.exe" "$build/win64-release/fixtures/programs/Planox.exe" "$drive_c/Planox/Program/"
run "$build/win64-release/tools/sample_installation.exe" 'C:\Planox\Program\' >/dev/null

# The sample's definition saves CommonDocument\Drawings\*.dwg: fill that folder.
drawings="$drive_c/users/Public/Documents/PLANOX/Drawings"
mkdir -p "$drawings"
half=$((megabytes / 2))
for i in $(seq 1 "$half"); do
  head -c 1048576 /dev/urandom >"$drawings/random$i.dwg"
  # yes ends by SIGPIPE once head has its megabyte: not a failure.
  (set +o pipefail; yes "LINE $i 0 0 100 100 LAYER=walls COLOR=7 WIDTH=0.25 $RANDOM" | head -c 1048576) >"$drawings/text$i.dwg"
done
du -sh "$drawings"

rm -f "$drive_c/Planox/bench.mnt"
echo "== Tavora.exe /func save ($megabytes MB of data files)"
/usr/bin/time -f "save: %e s elapsed, peak resident %M KB (Wine's own processes included)" \
  "$root/tools/wine/run" "$bench" 'C:\Planox\Program\Tavora.exe' /func save /file 'C:\Planox\bench.mnt'
ls -l "$drive_c/Planox/bench.mnt"
echo "== tar -czf of the same files"
/usr/bin/time -f "tar -czf: %e s elapsed" tar -czf "$bench/drawings.tar.gz" -C "$drawings" .
ls -l "$bench/drawings.tar.gz"
