#!/usr/bin/env bash
# The main job on a sample installation: builds Tavora.exe, lays out a sample PLANOX 6.00 in a
# Wine prefix of its own (build/demo), saves its environment with a command-line save, shows
# what the saved file holds, changes the installation (and removes the user's frame file, which
# holds customisations of every kind), shows what changed (mntcheck diff of a second save) and
# takes a file out of the first save (mntcheck extract), sets the saved environment back and shows
# that it is back: values, files and the customised frame data over the installed program's defaults. Run tools/setup.sh first on a fresh machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}
demo="$build/demo"
mkdir -p "$demo"

cmake -S "$root" -B "$build/win64" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake" >"$build/win64.configure.log" 2>&1 ||
  { cat "$build/win64.configure.log"; exit 1; }
cmake --build "$build/win64" -j "$(nproc)" --target tavora sample_installation mntcheck framedump planox_base_program frame_fixture_data

run() { "$root/tools/wine/run" "$demo" "$@"; }
utf8() { iconv -f CP932 -t UTF-8 | tr -d '\r'; }
session() { "$root/tools/wine/session" "$1" "$demo" >/dev/null; }
trap 'session stop' EXIT
session start

drive_c="$demo/wineprefix/drive_c"
program="$drive_c/Planox/Program"
mkdir -p "$program"
cp "$build/win64/src/app/Tavora.exe" "$program/Tavora.exe"
cp "$build/win64/fixtures/programs/Planox.exe" "$program/Planox.exe"
key='HKCU\Software\VEVUDAZ\PLANOX_T\6.00'

echo "== lay out the sample installation (program folder C:\\Planox\\Program\\)"
run "$build/win64/tools/sample_installation.exe" 'C:\Planox\Program\' "$(run winepath -w "$build/win64/fixtures/programs/user.FRM" | tr -d '\r')"

echo "== Tavora.exe /func save /file C:\\Planox\\sample.mnt"
rm -f "$drive_c/Planox/sample.mnt"
run 'C:\Planox\Program\Tavora.exe' /func save /file 'C:\Planox\sample.mnt'
[ -f "$drive_c/Planox/sample.mnt" ] || { echo "demo: the save wrote no file" >&2; exit 1; }

echo "== what the saved file holds (mntcheck)"
run "$build/win64/tools/mntcheck/mntcheck.exe" 'C:\Planox\sample.mnt' | utf8

appdata=$(run cmd /c 'echo %APPDATA%' | tr -d '\r')
framedump() { run "$build/win64/tools/framedump.exe" "$appdata\\VEVUDAZ\\PLANOX\\$1" 1 | utf8; }
echo "== the user's frame file (SAMPLE.FRM), basic part: customisations of every kind"
framedump SAMPLE.FRM

echo "== change the installation: a registry value and a data file; the frame file goes"
rm -f "$(run winepath -u "$appdata\\VEVUDAZ\\PLANOX\\SAMPLE.FRM" | tr -d '\r')"
run reg add "$key\\TEXT" /v Size /t REG_DWORD /d 99 /f >/dev/null
run cmd /c 'echo changed> C:\Planox\Work\work.dat'
run reg query "$key\\TEXT" /v Size | utf8 | grep Size
run cmd /c 'type C:\Planox\Work\work.dat' | utf8

echo "== what changed since the save (a second save, then mntcheck diff)"
rm -f "$drive_c/Planox/changed.mnt"
run 'C:\Planox\Program\Tavora.exe' /func save /file 'C:\Planox\changed.mnt'
set +e
run "$build/win64/tools/mntcheck/mntcheck.exe" diff 'C:\Planox\sample.mnt' 'C:\Planox\changed.mnt' | utf8
echo "(mntcheck diff exit status: ${PIPESTATUS[0]})"
set -e
echo "== the saved data file, taken out of the first save (mntcheck extract)"
rm -rf "$drive_c/Planox/extracted"
run "$build/win64/tools/mntcheck/mntcheck.exe" extract 'C:\Planox\sample.mnt' -o 'C:\Planox\extracted' 'work.dat' | utf8
run cmd /c 'type C:\Planox\extracted\Work\work.dat' | utf8 | head -c 40; echo

echo "== Tavora.exe /func restore /file C:\\Planox\\sample.mnt /restore fri"
run 'C:\Planox\Program\Tavora.exe' /func restore /file 'C:\Planox\sample.mnt' /restore fri

echo "== back as saved"
run reg query "$key\\TEXT" /v Size | utf8 | grep Size
run cmd /c 'type C:\Planox\Work\work.dat' | utf8 | head -c 40; echo
frame_name=$(run reg query "$key\\General" /v "Frame Name" | utf8 | sed -n 's/.*REG_SZ *//p')
echo "== the new frame file (\"Frame Name\" = $frame_name), basic part: the customisations over the defaults"
framedump "$frame_name"
echo "== the set's log (Tavora_log.csv in the user's documents)"
run cmd /c 'type %USERPROFILE%\Documents\PLANOX\Tavora_log.csv' | utf8
