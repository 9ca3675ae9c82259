#!/usr/bin/env bash
# The main job on a sample installation, told step by step. Builds Tavora.exe, lays out a sample
# PLANOX 6.00 in a Wine prefix of its own (build/demo), saves its environment and reads the saved
# file back, changes the installation (a registry value, a settings file, and the user's frame
# file, whose basic part goes back to plain), shows what changed (mntcheck diff of a second save)
# and takes the settings file out of the first save (mntcheck extract), previews the set, sets the
# saved environment back, and undoes the set. After each command it prints the exit code and what
# changed; it stops with an error when a command ends otherwise than the story expects.
# The sample installation stays afterwards: tools/wizard.sh opens the wizard on it.
# Run tools/setup.sh first on a fresh machine.
#
# The demo runs the 32-bit Tavora.exe (build/win32), the program users of the product run, where
# this machine runs 32-bit programs under Wine; elsewhere the 64-bit one (build/win64).
# TAVORA_DEMO_TREE=<configured Windows build tree> runs the demo from that tree, in the prefix
# <tree>/demo, instead (the CTest test "demo" of each Windows tree does this);
# TAVORA_PREBUILT_TREE=1 beside it uses the tree as it is, without building.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}
. "$root/tools/sample/sample_installation.sh"

targets=(mntcheck framedump frame_fixture_data)
if [ -n "${TAVORA_DEMO_TREE:-}" ]; then
  tree=$(cd "$TAVORA_DEMO_TREE" && pwd)
  # A copy of a built tree without its compilers (the 32-bit guest's) runs as it is.
  if [ -z "${TAVORA_PREBUILT_TREE:-}" ]; then
    cmake --build "$tree" --target tavora sample_installation planox_base_program "${targets[@]}" \
      >"$tree/demo.build.log" 2>&1 || { tail -50 "$tree/demo.build.log"; exit 1; }
  fi
  prefix=$tree/demo
else
  bits=win64
  "$root/tools/wine/runs_i386" && [ -x /usr/lib/wine/wine ] && bits=win32
  sample_build "$bits" Debug "${targets[@]}"
  echo "demo: the $([ "$bits" = win32 ] && echo 32 || echo 64)-bit Tavora.exe of $tree"
  prefix=$build/demo
fi
utf8() { iconv -f CP932 -t UTF-8 | tr -d '\r'; }
sample_session "$prefix"
key='HKCU\Software\VEVUDAZ\PLANOX_T\6.00'

# Each command prints its exit code; one the story does not expect ends the demo.
expect() {  # code, expected code, what ran
  echo "   exit code $1"
  [ "$1" = "$2" ] || { echo "demo: $3 ended with exit code $1, not $2" >&2; exit 1; }
}
tavora() {  # expected exit code, arguments...
  local expected=$1 code=0
  shift
  echo "\$ Tavora.exe $*"
  run 'C:\Planox\Program\Tavora.exe' "$@" || code=$?
  expect "$code" "$expected" "Tavora.exe $*"
}
mntcheck() {  # expected exit status, arguments...
  local expected=$1
  shift
  echo "\$ mntcheck $*"
  set +e
  run "$tree/tools/mntcheck/mntcheck.exe" "$@" | utf8 | sed 's/^/   /'
  local code=${PIPESTATUS[0]}
  set -e
  expect "$code" "$expected" "mntcheck $*"
}
changed() { echo "   changed: $*"; }
step() { echo; echo "== $*"; }

# What the story looks at: the registry value TEXT\Size, the settings file user.ini, the frame
# file that "Frame Name" names.
size() { printf '%d' "$(run reg query "$key\\TEXT" /v Size | tr -d '\r' | sed -n 's/.*REG_DWORD *//p')"; }
frame_name() { run reg query "$key\\General" /v "Frame Name" | utf8 | sed -n 's/.*REG_SZ *//p'; }
units() { sed -n 's/^Units=//p' "$settings/user.ini" | tr -d '\r'; }
framedump() { run "$tree/tools/framedump.exe" "$appdata\\VEVUDAZ\\PLANOX\\$1" "${@:2}" | utf8; }
applications() { framedump "$1" | sed -n 's/^application \([0-9]*\) .*/\1/p' | paste -sd ' '; }

step "1. Lay out a sample PLANOX 6.00 (\"PLANOX 2014\") in the Wine prefix $prefix"
# A fresh sample every time: what an earlier demo left there (frame files, snapshots, logs) goes.
rm -rf "$prefix"/wineprefix/drive_c/Planox "$prefix"/wineprefix/drive_c/ProgramData/VEVUDAZ \
  "$prefix"/wineprefix/drive_c/users/*/AppData/Roaming/VEVUDAZ "$prefix"/wineprefix/drive_c/users/*/Documents/PLANOX \
  "$prefix"/wineprefix/drive_c/users/Public/Documents/PLANOX
sample_lay_out "$tree/fixtures/programs/user.FRM" >"$prefix/layout.log"
sed 's/^/   /' "$prefix/layout.log"
appdata=$(run cmd /c 'echo %APPDATA%' | tr -d '\r')
frames=$(run winepath -u "$appdata\\VEVUDAZ\\PLANOX" | tr -d '\r')
settings=$frames/Settings
documents=$(run winepath -u "$(run cmd /c 'echo %USERPROFILE%' | tr -d '\r')\\Documents\\PLANOX" | tr -d '\r')
echo "   registry key $key: TEXT\\Size = $(size), General\\Frame Name = $(frame_name)"
echo "   settings file $appdata\\VEVUDAZ\\PLANOX\\Settings\\user.ini: Units=$(units)"
echo "   the user's frame file SAMPLE.FRM: applications $(applications SAMPLE.FRM); the basic part (1) is customised:"
framedump SAMPLE.FRM 1 | sed 's/^/   /'

step "2. Save the environment into one file"
rm -f "$drive_c/Planox/sample.mnt"
tavora 0 /func save /file 'C:\Planox\sample.mnt'
[ -f "$drive_c/Planox/sample.mnt" ] || { echo "demo: the save wrote no file" >&2; exit 1; }
changed "C:\\Planox\\sample.mnt written ($(stat -c %s "$drive_c/Planox/sample.mnt") bytes); the installation is as it was"

step "3. Read the saved file back: what it holds, every block checked"
mntcheck 0 --summary 'C:\Planox\sample.mnt'

step "4. Change the installation: a registry value, a settings file, the frame file's basic part"
run reg add "$key\\TEXT" /v Size /t REG_DWORD /d 99 /f >/dev/null
sed -i 's/^Units=mm/Units=inch/' "$settings/user.ini"
cp "$tree/fixtures/programs/sample.FRM" "$frames/SAMPLE.FRM"
changed "TEXT\\Size = $(size); Settings\\user.ini Units=$(units); SAMPLE.FRM's basic part is plain again:"
framedump SAMPLE.FRM 1 | sed -n '/right-click menu:/,/toolbars:/p' | sed '$d' | sed 's/^/   /'

step "5. What changed since the save: a second save, compared with the first (exit status 1: they differ)"
rm -f "$drive_c/Planox/changed.mnt"
tavora 0 /func save /file 'C:\Planox\changed.mnt'
changed "C:\\Planox\\changed.mnt written"
mntcheck 1 diff 'C:\Planox\sample.mnt' 'C:\Planox\changed.mnt'

step "6. Take the settings file out of the first save"
rm -rf "$drive_c/Planox/extracted"
mntcheck 0 extract 'C:\Planox\sample.mnt' -o 'C:\Planox\extracted' 'Settings\user.ini'
echo "   C:\\Planox\\extracted\\UserAppData\\Settings\\user.ini holds:"
utf8 <"$drive_c/Planox/extracted/UserAppData/Settings/user.ini" | sed 's/^/     /'

step "7. Preview the set: what it would change, changing nothing (exit code 9: something would change)"
tavora 9 /func restore /file 'C:\Planox\sample.mnt' /restore fri /preview
changed "nothing (TEXT\\Size = $(size), Units=$(units)); the report is Tavora_preview.csv in the user's documents:"
# One event a line after the time; an event holding a comma or a quote is quoted CSV-style.
report=$(utf8 <"$documents/Tavora_preview.csv" | sed 1d | cut -d, -f2- | sed -E '/^".*"$/{s/^"//;s/"$//;s/""/"/g}')
grep -Ev '^(registry unchanged|registry kept|registry left out|file identical|file left out)' <<<"$report" | sed 's/^/   /' || true
echo "   ... and $(grep -Ec '^(registry unchanged|registry kept|registry left out|file identical|file left out)' <<<"$report") events of things that stay as they are"

step "8. Set the saved environment back: frame data, registry data, file data"
tavora 0 /func restore /file 'C:\Planox\sample.mnt' /restore fri
new_frame=$(frame_name)
changed "TEXT\\Size = $(size) again; Settings\\user.ini Units=$(units) again; \"Frame Name\" = $new_frame, a new frame file"
[ "$(size)" = 10 ] && [ "$(units)" = mm ] || { echo "demo: the set did not bring the saved values back" >&2; exit 1; }
echo "   $new_frame: applications $(applications "$new_frame"); the basic part's customisations over the installed defaults:"
framedump "$new_frame" 1 | sed 's/^/   /'
for application in 3 16; do
  if cmp -s <(framedump "$new_frame" "$application") <(framedump SAMPLE.FRM "$application"); then
    echo "   application $application: carried over from SAMPLE.FRM as it was"
  else
    echo "demo: application $application of $new_frame differs from SAMPLE.FRM" >&2
    exit 1
  fi
done
echo "   the set's log, Tavora_log.csv in the user's documents:"
utf8 <"$documents/Tavora_log.csv" | sed 's/^/     /'

step "9. Undo the set: the installation as it was before it"
tavora 0 /func undo
changed "TEXT\\Size = $(size) again; Settings\\user.ini Units=$(units) again; \"Frame Name\" = $(frame_name) again; $new_frame, which the set made, $([ -e "$frames/$new_frame" ] && echo is still there || echo is gone)"
[ "$(size)" = 99 ] && [ "$(units)" = inch ] && [ "$(frame_name)" = SAMPLE.FRM ] && [ ! -e "$frames/$new_frame" ] ||
  { echo "demo: the undo did not bring the state before the set back" >&2; exit 1; }

echo
echo "The sample installation stays in $prefix: tools/wizard.sh opens the wizard on it."
