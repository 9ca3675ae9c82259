#!/usr/bin/env bash
# Refuses a job library of src/operations/ that calls into a job it may not use: every symbol a
# job's objects need and do not define themselves must be defined by a job it may use, or by
# none of the jobs (the layers below, the system). The build runs it once the job libraries are
# built (src/operations/CMakeLists.txt); it fails the build and names each call that points the
# wrong way.
#
# usage: check_operation_calls.sh NM STAMP JOB=ARCHIVE=ALLOWED,ALLOWED... ...
#   NM       the nm of the toolchain
#   STAMP    touched when every job passes
#   ALLOWED  the jobs JOB may use, directly or through the jobs it uses (empty for none); a job
#            without objects of its own (ARCHIVE empty) is left out
set -euo pipefail
nm=$1
stamp=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A archive allowed
jobs=()
for spec in "$@"; do
  job=${spec%%=*}
  rest=${spec#*=}
  [[ -n ${rest%%=*} ]] || continue
  jobs+=("$job")
  archive[$job]=${rest%%=*}
  allowed[$job]=${rest#*=}
done

# The global symbols each job defines (any kind but undefined, weak ELF ones too), and those
# its objects need.
for job in "${jobs[@]}"; do
  "$nm" -g --defined-only "${archive[$job]}" 2>/dev/null | awk 'NF >= 3 { print $NF }' | sort -u >"$work/$job.defined"
  "$nm" -g -u "${archive[$job]}" 2>/dev/null | awk 'NF >= 2 && $(NF-1) == "U" { print $NF }' | sort -u |
    comm -23 - "$work/$job.defined" >"$work/$job.needed"
done

failed=0
for job in "${jobs[@]}"; do
  IFS=, read -r -a may <<<"${allowed[$job]}"
  # What the job may reach: its own and its allowed jobs' definitions.
  cat "$work/$job.defined" >"$work/reach"
  for other in "${may[@]}"; do
    [[ -n $other && -f $work/$other.defined ]] && cat "$work/$other.defined" >>"$work/reach"
  done
  sort -u -o "$work/reach" "$work/reach"
  comm -23 "$work/$job.needed" "$work/reach" >"$work/unreached"
  for other in "${jobs[@]}"; do
    [[ $other == "$job" ]] && continue
    comm -12 "$work/unreached" "$work/$other.defined" >"$work/wrong"
    if [[ -s $work/wrong ]]; then
      failed=1
      echo "operations/$job calls into operations/$other, which it may not use:" >&2
      sed 's/^/  /' "$work/wrong" >&2
    fi
  done
done
((failed == 0)) || exit 1
touch "$stamp"
