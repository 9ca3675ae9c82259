#!/usr/bin/env bash
# Builds every target and runs every test: native unit tests (ASan/UBSan), the Windows and
# end-to-end tests under Wine (x86_64), and a build of the i686 program.
# usage: tools/test.sh            (run tools/setup.sh first on a fresh machine)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}
jobs=$(nproc)

configure() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$root" -B "$build/$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@" >"$build/$dir.configure.log" 2>&1 ||
    { cat "$build/$dir.configure.log"; exit 1; }
}
mkdir -p "$build"

echo "== native (ASan/UBSan)"
configure native -DTAVORA_SANITIZE=ON
cmake --build "$build/native" -j "$jobs"
ctest --test-dir "$build/native" --output-on-failure -j "$jobs"

echo "== win32 (i686: build only, no 32-bit Wine here)"
configure win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DTAVORA_TESTS=OFF
cmake --build "$build/win32" -j "$jobs"

echo "== win64 (x86_64 under Wine)"
configure win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
cmake --build "$build/win64" -j "$jobs"
ctest --test-dir "$build/win64" --output-on-failure
