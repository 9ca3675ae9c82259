#!/usr/bin/env bash
# Counts the system calls a save and a set make per file: Tavora.exe /func save and
# /func restore /restore i of N and of 2N small files (in a few folders; the set with their
# destinations deleted first, then again over existing destinations) under Wine's relay trace, keeping the calls made from Tavora.exe itself (into
# the system's libraries and the C runtime's file functions), and prints per function
# (calls with 2N files - calls with N files) / N. Text conversions, memory and string functions
# of the C runtime are left out: they stay in the process.
# A measurement, not a test: run it by hand (tools/setup.sh first).
# usage: bench/set_calls.sh [N, default 100]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}
bench="$build/set-calls"
files=${1:-100}
mkdir -p "$bench"
. "$root/tools/sample/sample_installation.sh"

sample_build win64-release Release
sample_session "$bench"
sample_lay_out >/dev/null
# The sample's definition saves CommonDocument\Drawings\*.dwg.
drawings="$drive_c/users/Public/Documents/PLANOX/Drawings"
# Tavora.exe's own code lies in its image, from 0x140000000 on.
own_calls() { grep -a ':Call ' "$1" | grep -aE ' ret=0*14[0-9a-f]{7}$' | sed -E 's/^[0-9a-f]+:Call ([A-Za-z0-9_.]+)\(.*/\1/' | sort | uniq -c; }

relay() {  # log, arguments of Tavora.exe...
  local log=$1; shift
  WINEDEBUG=+relay WINEPREFIX="$bench/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=ja_JP.UTF-8 \
    /usr/lib/wine/wine64 'C:\Planox\Program\Tavora.exe' "$@" 2>"$log" >/dev/null
}

count() {  # files, existing(0/1) -> calls per function of the set in $bench/calls.<files>.<existing>,
           # and of the save before it in $bench/calls.<files>.save
  local n=$1 existing=$2
  rm -rf "$drawings" && mkdir -p "$drawings"
  for i in $(seq 1 "$n"); do sed -n "$((i % 50 + 1)),+40p" "$root/README.md" >"$drawings/file$i.dwg"; done
  rm -f "$drive_c/calls.mnt"
  relay "$bench/relay.log" /func save /file 'C:\calls.mnt'
  own_calls "$bench/relay.log" >"$bench/calls.$n.save"
  ((existing)) || rm -f "$drawings"/*.dwg
  relay "$bench/relay.log" /func restore /file 'C:\calls.mnt' /restore i
  own_calls "$bench/relay.log" >"$bench/calls.$n.$existing"
}

per_file() {  # suffix, title: (calls with 2N files - calls with N files) / N, per function
  echo "== calls per file, $2 (N=$files)"
  join -1 2 -2 2 -a 2 -e 0 -o 0,1.1,2.1 <(awk '{print $1, $2}' "$bench/calls.$files.$1" | sort -k2) \
    <(awk '{print $1, $2}' "$bench/calls.$((files * 2)).$1" | sort -k2) |
    awk -v n="$files" '
      $1 ~ /^KERNEL32\./ && $1 !~ /MultiByteToWideChar|WideCharToMultiByte|GetLastError|SetLastError/ ||
      $1 ~ /^msvcrt\.(_wfopen|fopen|fclose|fflush|fwrite|_write|_read|_close|_wopen)$/ {
        d = ($3 - $2) / n; if (d >= 0.05) { printf "%8.2f  %s\n", d, $1; total += d } }
      END { printf "%8.2f  total\n", total }' | sort -rn -s -k1,1
}

for existing in 0 1; do
  count "$files" "$existing"
  count $((files * 2)) "$existing"
  ((existing)) || per_file save "saved"
  per_file "$existing" "set, destinations $( ((existing)) && echo existing || echo deleted)"
done
