#!/usr/bin/env bash
# Whole-program benchmark of a save and a set on data a user has, side by side in one run with
# what a user would otherwise use:
#   text      system headers and documentation of this machine (/usr/include, /usr/share/doc),
#             kept in their folder tree
#   binaries  shared libraries of this machine (/usr/lib/x86_64-linux-gnu)
#   big       one file made by joining real binaries
# For each: Tavora.exe /func save (Release build under Wine) next to tar -czf and zip -r of the
# same files; Tavora.exe /func restore /restore i into the emptied folder next to Wine's own
# xcopy /E /I (in the same prefix) and tar -xzf, then the same set again over the files it set
# (each one replaced and kept in the undo snapshot first) next to xcopy /E /I /Y over its own
# copy. Every Tavora run is timed with its peak resident memory (Wine's own processes included),
# and every set is checked against the files saved. The summary adds a "mixed" line: the text
# and the binaries together (the sums of their times).
# Then, on the text set, the save and the set started from the wizard (bench/wizard_run.cpp drives
# it: Finish until the program has ended) next to the same from the command line (start until
# end, less the program's start-up, timed alone), alternating, WIZARD-ROUNDS times, with medians.
# Then, on the text set, the history run against the save: Tavora.exe /func save, /func history
# after one file was touched (it adds a point) and /func history again (nothing changed), in
# turn, HISTORY-ROUNDS times, with medians and ratios.
# A benchmark, not a test: run it by hand (tools/setup.sh first), more than once on a busy machine.
#
# usage: bench/save_bench.sh [TEXT-MB [BINARY-MB [BIG-MB [WIZARD-ROUNDS [HISTORY-ROUNDS]]]]]
#        (defaults 100 100 1024 3 5; 0 leaves a data set or a comparison out, so
#        "bench/save_bench.sh 20 20 64" runs in a few minutes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}
bench="$build/save-bench"
text_mb=${1:-100} binary_mb=${2:-100} big_mb=${3:-1024} wizard_rounds=${4:-3} history_rounds=${5:-5}
mkdir -p "$bench"
. "$root/tools/sample/sample_installation.sh"

sample_build win64-release Release -DTAVORA_BENCH=ON defgen wizard_run
defgen_exe="$tree/tools/defgen.exe"
wizard_exe=$(find "$tree" -name wizard_run.exe | head -1)
sample_session "$bench"
rm -rf "$bench/wineprefix/drive_c/bench-source"
sample_lay_out >/dev/null

# The data sets lie in C:\bench-source\<set> (the reference, and xcopy's source); the product's
# common documents folder gets a copy under Bench\<set>, which the definition names folder by
# folder, so that the tree is kept.
documents="$drive_c/users/Public/Documents/PLANOX"
source_root="$drive_c/bench-source"
mkdir -p "$source_root"

# Takes regular files from the folders given, in path order, until `megabytes` are reached;
# names that Windows cannot hold, that differ only in case or that are too long for the
# product's paths are passed over, and so is compressed documentation (not text).
copy_files() {  # set megabytes folder...
  local set=$1 limit=$(($2 * 1048576)); shift 2
  mkdir -p "$source_root/$set"
  find "$@" -type f -printf '%s\t%p\n' 2>/dev/null | sort -t$'\t' -k2 |
    awk -F'\t' -v limit="$limit" '
      { path = substr($2, 2); folded = tolower(path) }
      path !~ /^[A-Za-z0-9._+\/-]+$/ || length(path) > 120 || path ~ /\.gz$/ || (folded in seen) { next }
      { seen[folded] = 1 }
      full || total + $1 > limit { next }
      { total += $1; print path; full = total >= limit - 4096 }' >"$bench/$set.list"
  tar -C / -cf - -T "$bench/$set.list" | tar -C "$source_root/$set" -xf -
}

# One 1 GiB-like file: real binaries joined until the size is reached.
join_binaries() {  # set megabytes
  mkdir -p "$source_root/$1"
  find /usr/lib/x86_64-linux-gnu /usr/bin -type f -size +100k -print0 2>/dev/null | sort -z |
    xargs -0 cat 2>/dev/null | head -c $(($2 * 1048576)) >"$source_root/$1/joined.bin" || true
  [ "$(stat -c %s "$source_root/$1/joined.bin")" -eq $(($2 * 1048576)) ] ||
    { echo "save_bench: not enough binaries for $2 MB" >&2; exit 1; }
}

# The definition of a set: one file item per folder of the tree.
write_definition() {  # set
  local set=$1
  {
    echo 'app 1'
    echo 'group Bench default'
    (cd "$source_root" && find "$set" -type f -printf '%h\n' | sort -u) |
      while IFS= read -r folder; do echo "  file CommonDocument \"Bench\\${folder//\//\\}\\*\""; done
  } >"$bench/$set.txt"
  run "$defgen_exe" "Z:${bench//\//\\}\\$set.txt" "Z:${bench//\//\\}\\$set.tvv" >/dev/null
}

sets=()
if ((text_mb > 0)); then
  copy_files text $((text_mb * 2 / 5)) /usr/share/doc
  copy_files text $((text_mb - text_mb * 2 / 5)) /usr/include
  sets+=(text)
fi
if ((binary_mb > 0)); then
  copy_files binaries "$binary_mb" $(find /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -name '*.so*' -size +200k | sort)
  sets+=(binaries)
fi
if ((big_mb > 0)); then
  join_binaries big "$big_mb"
  sets+=(big)
fi

seconds() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.2f", (e - s) / 1e9 }'; }
timed() {  # name, command...: prints "<name> <seconds> <peak KB>"
  local name=$1; shift
  local start end
  start=$(date +%s%N)
  /usr/bin/time -o "$bench/time.txt" -f %M "$@" >/dev/null 2>"$bench/$name.err" ||
    { echo "save_bench: $name failed" >&2; cat "$bench/$name.err" >&2; exit 1; }
  end=$(date +%s%N)
  echo "$name $(seconds "$start" "$end") $(tail -1 "$bench/time.txt")"
}
fresh() { rm -rf "$documents/Bench/$1"; mkdir -p "$documents/Bench"; }
same() {  # set: the set's folder holds exactly the source's files
  diff -r -q "$source_root/$1" "$documents/Bench/$1" >/dev/null ||
    { echo "save_bench: the $1 files differ from their source after $2" >&2; exit 1; }
}

results="$bench/results.txt"
: >"$results"
echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
for set in "${sets[@]}"; do
  write_definition "$set"
  cp "$bench/$set.tvv" "$program/Tavora.tvv"
  files=$(find "$source_root/$set" -type f | wc -l)
  megabytes=$(du -sm --apparent-size "$source_root/$set" | cut -f1)
  echo "== $set: $megabytes MB in $files files"
  fresh "$set"
  cp -r "$source_root/$set" "$documents/Bench/$set"
  rm -f "$drive_c/bench.mnt" "$bench/$set.tar.gz" "$bench/$set.zip"
  {
    timed "$set.save.tavora" "$root/tools/wine/run" "$bench" 'C:\Planox\Program\Tavora.exe' /func save /file 'C:\bench.mnt'
    timed "$set.save.tar" tar -czf "$bench/$set.tar.gz" -C "$documents/Bench" "$set"
    timed "$set.save.zip" sh -c "cd '$documents/Bench' && exec zip -q -r '$bench/$set.zip' '$set'"
    fresh "$set"
    timed "$set.set.tavora" "$root/tools/wine/run" "$bench" 'C:\Planox\Program\Tavora.exe' /func restore /file 'C:\bench.mnt' /restore i
    same "$set" "Tavora.exe's set" >&2
    # Again over the files just set: every one replaced, and kept in the undo snapshot first.
    timed "$set.over.tavora" "$root/tools/wine/run" "$bench" 'C:\Planox\Program\Tavora.exe' /func restore /file 'C:\bench.mnt' /restore i
    same "$set" "Tavora.exe's set over the files" >&2
    fresh "$set"
    timed "$set.set.xcopy" "$root/tools/wine/run" "$bench" xcopy /E /I "C:\\bench-source\\$set" "C:\\users\\Public\\Documents\\PLANOX\\Bench\\$set"
    same "$set" "xcopy" >&2
    timed "$set.over.xcopy" "$root/tools/wine/run" "$bench" xcopy /E /I /Y "C:\\bench-source\\$set" "C:\\users\\Public\\Documents\\PLANOX\\Bench\\$set"
    same "$set" "xcopy over the files" >&2
    fresh "$set"
    timed "$set.set.tar" tar -xzf "$bench/$set.tar.gz" -C "$documents/Bench"
    same "$set" "tar -xzf" >&2
  } | tee -a "$results"
  echo "sizes: Tavora $(stat -c %s "$drive_c/bench.mnt"), tar.gz $(stat -c %s "$bench/$set.tar.gz"), zip $(stat -c %s "$bench/$set.zip") bytes"
  fresh "$set"
done
echo "load after the run: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "== summary (seconds; ratio = peer time / Tavora time, above 1 means Tavora is faster)"
awk '
  { split($1, part, "."); t[part[1] "." part[2] "." part[3]] = $2; kb[part[1] "." part[2] "." part[3]] = $3
    if (!(part[1] in seen)) { seen[part[1]] = 1; order[++n] = part[1] } }
  function ratio(peer, own) { return own > 0 ? sprintf("%.2f", peer / own) : "-" }
  END {
    printf "%-9s %9s %9s %9s %7s %7s | %9s %9s %9s %7s %7s | %9s %9s %7s | %s\n", "data", "save", "tar -czf", "zip -r",
           "x tar", "x zip", "set", "xcopy", "tar -xzf", "x xcopy", "x tar", "set over", "xcopy /Y", "x xcopy",
           "peak KB save/set/over"
    for (i = 1; i <= n; i++) {
      s = order[i]
      printf "%-9s %9s %9s %9s %7s %7s | %9s %9s %9s %7s %7s | %9s %9s %7s | %s/%s/%s\n", s,
             t[s ".save.tavora"], t[s ".save.tar"], t[s ".save.zip"],
             ratio(t[s ".save.tar"], t[s ".save.tavora"]), ratio(t[s ".save.zip"], t[s ".save.tavora"]),
             t[s ".set.tavora"], t[s ".set.xcopy"], t[s ".set.tar"],
             ratio(t[s ".set.xcopy"], t[s ".set.tavora"]), ratio(t[s ".set.tar"], t[s ".set.tavora"]),
             t[s ".over.tavora"], t[s ".over.xcopy"], ratio(t[s ".over.xcopy"], t[s ".over.tavora"]),
             kb[s ".save.tavora"], kb[s ".set.tavora"], kb[s ".over.tavora"]
    }
    if (("text" in seen) && ("binaries" in seen)) {
      split("save.tavora save.tar save.zip set.tavora set.xcopy set.tar over.tavora over.xcopy", k, " ")
      for (j in k) m[k[j]] = t["text." k[j]] + t["binaries." k[j]]
      printf "%-9s %9.2f %9.2f %9.2f %7s %7s | %9.2f %9.2f %9.2f %7s %7s | %9.2f %9.2f %7s |\n", "mixed",
             m["save.tavora"], m["save.tar"], m["save.zip"], ratio(m["save.tar"], m["save.tavora"]),
             ratio(m["save.zip"], m["save.tavora"]), m["set.tavora"], m["set.xcopy"], m["set.tar"],
             ratio(m["set.xcopy"], m["set.tavora"]), ratio(m["set.tar"], m["set.tavora"]),
             m["over.tavora"], m["over.xcopy"], ratio(m["over.xcopy"], m["over.tavora"])
    }
  }' "$results"

# The history run against the save, on the text set: a save, a history run after one file was
# touched (a new point, written by the save's own code), a history run with nothing changed.
if ((history_rounds > 0)) && [[ " ${sets[*]} " == *" text "* ]]; then
  echo
  echo "== history against save: text set, $history_rounds rounds (seconds; load $(cut -d' ' -f1-3 /proc/loadavg))"
  write_definition text
  cp "$bench/text.tvv" "$program/Tavora.tvv"
  fresh text
  cp -r "$source_root/text" "$documents/Bench/text"
  run reg add 'HKCU\Software\VEVUDAZ\Tavora' /v 'History Folder' /d 'C:\bench-history' /f >/dev/null
  rm -rf "$drive_c/bench-history"
  touched=$(find "$documents/Bench/text" -type f | sort | sed -n 1p)
  history_results="$bench/history.txt"
  : >"$history_results"
  points() { if [ -d "$drive_c/bench-history/6.00" ]; then ls "$drive_c/bench-history/6.00" | wc -l; else echo 0; fi; }
  for ((round = 1; round <= history_rounds; round++)); do
    rm -f "$drive_c/bench.mnt"
    timed save.tavora "$root/tools/wine/run" "$bench" 'C:\Planox\Program\Tavora.exe' /func save /file 'C:\bench.mnt' >>"$history_results"
    touch "$touched"
    before=$(points)
    timed history.added "$root/tools/wine/run" "$bench" 'C:\Planox\Program\Tavora.exe' /quiet /func history >>"$history_results"
    [ "$(points)" -eq $((before + 1)) ] || { echo "save_bench: the history run after a change added no point" >&2; exit 1; }
    timed history.same "$root/tools/wine/run" "$bench" 'C:\Planox\Program\Tavora.exe' /quiet /func history >>"$history_results"
    [ "$(points)" -eq $((before + 1)) ] || { echo "save_bench: the history run with nothing changed added a point" >&2; exit 1; }
  done
  echo "sizes: a point $(stat -c %s "$(ls -d "$drive_c"/bench-history/6.00/*.mnt | tail -1)") bytes, the save's $(stat -c %s "$drive_c/bench.mnt") bytes"
  awk '
    { t[$1] = t[$1] " " $2 }
    function median(list,   n, v, i, j, x) {
      n = split(list, v, " ")
      for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { x = v[j]; v[j] = v[j - 1]; v[j - 1] = x }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    END {
      s = median(t["save.tavora"]); a = median(t["history.added"]); u = median(t["history.same"])
      printf "%-28s %8s   runs:%s\n", "save", s, t["save.tavora"]
      printf "%-28s %8s   runs:%s   x save %.2f\n", "history, a point added", a, t["history.added"], a / s
      printf "%-28s %8s   runs:%s   x save %.2f\n", "history, nothing changed", u, t["history.same"], u / s
    }' "$history_results"
  run reg delete 'HKCU\Software\VEVUDAZ\Tavora' /f >/dev/null
  rm -rf "$drive_c/bench-history"
  fresh text
fi

# The wizard against the command line, on the text set: both save the same files and set the
# same data (frame, registry and file data: what the wizard's data selection ticks by default).
((wizard_rounds > 0)) && [[ " ${sets[*]} " == *" text "* ]] || exit 0
echo
echo "== wizard against command line: text set, $wizard_rounds rounds (seconds; load $(cut -d' ' -f1-3 /proc/loadavg))"
write_definition text
cp "$bench/text.tvv" "$program/Tavora.tvv"
tavora='C:\Planox\Program\Tavora.exe'
wizard_results="$bench/wizard.txt"
: >"$wizard_results"
record() {  # name, wizard_run arguments...: appends "<name> <seconds>"
  local name=$1 seconds; shift
  seconds=$(run "$wizard_exe" "$@") || { echo "save_bench: $name failed" >&2; exit 1; }
  echo "$name ${seconds//$'\r'/}" >>"$wizard_results"
}
startup=$(run "$wizard_exe" startup "$tavora" || true)  # ends with "not installed" on purpose
startup=${startup//$'\r'/}
for ((round = 1; round <= wizard_rounds; round++)); do
  fresh text
  cp -r "$source_root/text" "$documents/Bench/text"
  rm -f "$drive_c/bench.mnt"
  record save.command command "$tavora" /func save /file 'C:\bench.mnt'
  rm -f "$drive_c/bench.mnt"
  record save.wizard save "$tavora" 'C:\bench.mnt'
  fresh text
  record set.command command "$tavora" /func restore /file 'C:\bench.mnt' /restore fri
  same text "the command line's set"
  fresh text
  record set.wizard set "$tavora" 'C:\bench.mnt'
  same text "the wizard's set"
done
fresh text
awk -v startup="$startup" '
  { t[$1] = t[$1] " " $2 }
  function median(list,   n, v, i, j, x) {
    n = split(list, v, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { x = v[j]; v[j] = v[j - 1]; v[j - 1] = x }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  END {
    printf "start-up alone: %s\n", startup
    printf "%-5s %28s %28s %14s\n", "", "command line (less start-up)", "wizard (Finish to end)", "wizard / cmd"
    split("save set", ops, " ")
    for (i = 1; i <= 2; i++) {
      c = median(t[ops[i] ".command"]) - startup; w = median(t[ops[i] ".wizard"])
      printf "%-5s %28.2f %28.2f %14s   runs: cmd%s | wizard%s\n", ops[i], c, w, (c > 0 ? sprintf("%.3f", w / c) : "-"),
             t[ops[i] ".command"], t[ops[i] ".wizard"]
    }
  }' "$wizard_results"
