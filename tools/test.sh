#!/usr/bin/env bash
# Builds every target and runs every test: native unit tests (ASan/UBSan), then the Windows and
# end-to-end tests under Wine for the i686 program (the one users run) and the x86_64 one.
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
# Every suite runs, whatever an earlier one gave; the script fails at the end if any failed.
failed=()
suite() {  # name, ctest command and its args...
  local name=$1; shift
  "$@" --output-on-failure || failed+=("$name")
}

echo "== native (ASan/UBSan)"
configure native -DTAVORA_SANITIZE=ON
cmake --build "$build/native" -j "$jobs"
suite native ctest --test-dir "$build/native" -j "$jobs"

# The i686 tests run on the host's 32-bit Wine where the kernel starts 32-bit processes, and in the
# guest under QEMU where it cannot (tools/guest/; TAVORA_I386=host|guest chooses instead).
i386=$("$root/tools/guest/runtime")
where=$([ "$i386" = guest ] && echo "in the guest" || echo "on the host")
echo "== win32 (i686, the program users run, under 32-bit Wine $where)"
if [ "$i386" = guest ]; then
  # Software emulation runs them about ten times slower: ten times the time-outs.
  TAVORA_TIMEOUT_SCALE=10 configure win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
  win32_ctest=("$root/tools/guest/ctest" "$build/win32")
else
  configure win32 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"
  win32_ctest=(ctest)
fi
cmake --build "$build/win32" -j "$jobs"
suite win32 "${win32_ctest[@]}" --test-dir "$build/win32"

echo "== win64 (x86_64 under Wine)"
configure win64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake"
cmake --build "$build/win64" -j "$jobs"
suite win64 ctest --test-dir "$build/win64"

if ((${#failed[@]})); then
  echo "test: failed: ${failed[*]}" >&2
  exit 1
fi
echo "test: every suite passed"
