#!/usr/bin/env bash
# The main job on a sample installation: builds Tavora.exe, lays out a sample PLANOX 6.00 in a
# Wine prefix of its own (build/demo), saves its environment with a command-line save, shows
# what the saved file holds, changes the installation (a registry value, a data file, and the
# user's frame file, which loses the customisations of the basic part but keeps the frame data
# of equipment 3 and of the common part), shows what changed (mntcheck diff of a second save) and
# takes a file out of the first save (mntcheck extract), sets the saved environment back and shows that it is
# back: values, files, and the new frame file with the customised frame data over the installed
# program's defaults next to the other applications' frame data, carried over as it was.
# Run tools/setup.sh first on a fresh machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}
. "$root/tools/sample/sample_installation.sh"

sample_build win64 Debug mntcheck framedump frame_fixture_data
utf8() { iconv -f CP932 -t UTF-8 | tr -d '\r'; }
sample_session "$build/demo"
key='HKCU\Software\VEVUDAZ\PLANOX_T\6.00'

echo "== lay out the sample installation (program folder C:\\Planox\\Program\\)"
sample_lay_out "$tree/fixtures/programs/user.FRM"

echo "== Tavora.exe /func save /file C:\\Planox\\sample.mnt"
rm -f "$drive_c/Planox/sample.mnt"
run 'C:\Planox\Program\Tavora.exe' /func save /file 'C:\Planox\sample.mnt'
[ -f "$drive_c/Planox/sample.mnt" ] || { echo "demo: the save wrote no file" >&2; exit 1; }

echo "== what the saved file holds (mntcheck)"
run "$tree/tools/mntcheck/mntcheck.exe" 'C:\Planox\sample.mnt' | utf8

appdata=$(run cmd /c 'echo %APPDATA%' | tr -d '\r')
frames="$(run winepath -u "$appdata\\VEVUDAZ\\PLANOX" | tr -d '\r')"
framedump() { run "$tree/tools/framedump.exe" "$appdata\\VEVUDAZ\\PLANOX\\$1" "${@:2}" | utf8; }
applications() { framedump "$1" | sed -n 's/^application \([0-9]*\) .*/\1/p' | paste -sd ' '; }
echo "== the user's frame file (SAMPLE.FRM): applications $(applications SAMPLE.FRM)"
echo "-- the basic part: customisations of every kind"
framedump SAMPLE.FRM 1

echo "== change the installation: a registry value, a data file, and the frame file's basic part back to plain"
cp "$tree/fixtures/programs/sample.FRM" "$frames/SAMPLE.FRM"
run reg add "$key\\TEXT" /v Size /t REG_DWORD /d 99 /f >/dev/null
run cmd /c 'echo changed> C:\Planox\Work\work.dat'
run reg query "$key\\TEXT" /v Size | utf8 | grep Size
run cmd /c 'type C:\Planox\Work\work.dat' | utf8
echo "SAMPLE.FRM now: applications $(applications SAMPLE.FRM); the basic part's right-click menu:"
framedump SAMPLE.FRM 1 | sed -n '/right-click menu:/,/toolbars:/p' | sed '$d'

echo "== what changed since the save (a second save, then mntcheck diff)"
rm -f "$drive_c/Planox/changed.mnt"
run 'C:\Planox\Program\Tavora.exe' /func save /file 'C:\Planox\changed.mnt'
set +e
run "$tree/tools/mntcheck/mntcheck.exe" diff 'C:\Planox\sample.mnt' 'C:\Planox\changed.mnt' | utf8
echo "(mntcheck diff exit status: ${PIPESTATUS[0]})"
set -e
echo "== the saved data file, taken out of the first save (mntcheck extract)"
rm -rf "$drive_c/Planox/extracted"
run "$tree/tools/mntcheck/mntcheck.exe" extract 'C:\Planox\sample.mnt' -o 'C:\Planox\extracted' 'work.dat' | utf8
run cmd /c 'type C:\Planox\extracted\Work\work.dat' | utf8 | head -c 40; echo

echo "== Tavora.exe /func restore /file C:\\Planox\\sample.mnt /restore fri"
run 'C:\Planox\Program\Tavora.exe' /func restore /file 'C:\Planox\sample.mnt' /restore fri

echo "== back as saved"
run reg query "$key\\TEXT" /v Size | utf8 | grep Size
run cmd /c 'type C:\Planox\Work\work.dat' | utf8 | head -c 40; echo
frame_name=$(run reg query "$key\\General" /v "Frame Name" | utf8 | sed -n 's/.*REG_SZ *//p')
echo "== the new frame file (\"Frame Name\" = $frame_name): applications $(applications "$frame_name")"
echo "-- the basic part: the customisations over the defaults"
framedump "$frame_name" 1
for application in 3 16; do
  if cmp -s <(framedump "$frame_name" "$application") <(framedump SAMPLE.FRM "$application"); then
    echo "-- application $application: carried over from SAMPLE.FRM as it was"
  else
    echo "demo: application $application of $frame_name differs from SAMPLE.FRM" >&2
    exit 1
  fi
done
framedump "$frame_name" 3
echo "== the set's log (Tavora_log.csv in the user's documents)"
run cmd /c 'type %USERPROFILE%\Documents\PLANOX\Tavora_log.csv' | utf8
