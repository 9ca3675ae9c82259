# The sample installation for the scripts that run Tavora.exe on it (tools/demo.sh,
# bench/save_bench.sh, bench/set_calls.sh). Sourced, not run: the script that sources it has
# set `root` (the repository) and `build` (the build folder) and runs under `set -euo pipefail`.
#
#   sample_build TREE TYPE [-DOPTION=VALUE...] [TARGET...]
#                                       configures $build/TREE for Windows (i686 when TREE begins
#                                       with win32, else x86_64) with CMake build type TYPE and the
#                                       options given, and builds Tavora.exe, the sample
#                                       installation's programs and the targets given; sets `tree`
#   sample_session FOLDER               starts a Wine session with its prefix in FOLDER (stopped
#                                       when the script exits); `run PROGRAM ARGS...` runs in it
#   sample_lay_out [FRAME-FILE]         lays out the sample PLANOX 6.00 in that prefix: Tavora.exe
#                                       and the basic part's program in C:\Planox\Program\, then
#                                       sample_installation.exe (FRAME-FILE, a host path, becomes
#                                       the user's frame file); sets `drive_c` and `program`

sample_build() {  # tree, build type, more targets...
  local name=$1 type=$2 options=() targets=()
  shift 2
  for arg in "$@"; do
    case "$arg" in -D*) options+=("$arg") ;; *) targets+=("$arg") ;; esac
  done
  tree="$build/$name"
  local toolchain=mingw-x86_64
  [[ $name == win32* ]] && toolchain=mingw-i686
  mkdir -p "$build"
  cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DTAVORA_TESTS=ON "${options[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain.cmake" >"$tree.configure.log" 2>&1 ||
    { cat "$tree.configure.log"; exit 1; }
  cmake --build "$tree" -j "$(nproc)" --target tavora sample_installation planox_base_program "${targets[@]}" \
    >"$tree.build.log" 2>&1 || { tail -50 "$tree.build.log"; exit 1; }
}

sample_session() {  # prefix folder
  sample_prefix=$1
  mkdir -p "$sample_prefix"
  trap 'session stop' EXIT
  session start
}
run() { "$root/tools/wine/run" "$sample_prefix" "$@"; }
session() { "$root/tools/wine/session" "$1" "$sample_prefix" >/dev/null; }

sample_lay_out() {  # [frame file]
  drive_c="$sample_prefix/wineprefix/drive_c"
  program="$drive_c/Planox/Program"
  rm -rf "$program"
  mkdir -p "$program"
  cp "$tree/src/app/Tavora.exe" "$tree/fixtures/programs/Planox.exe" "$program/"
  local frame=()
  [ $# -gt 0 ] && frame=("$(run winepath -w "$1" | tr -d '\r')")
  run "$tree/tools/sample_installation.exe" 'C:\Planox\Program\' "${frame[@]}"
}
