#!/bin/bash
# Runs inside the guest (started by its init from the job folder that tools/guest/ctest shares):
# copies the build tree into the guest's memory at its host path, with the repository shared
# read-only at its own, runs ctest there with the caller's arguments, and copies what the run wrote
# back into the host's tree. The host's terminal gets ctest's output; the job folder its exit code.
set -uo pipefail
job=/tavora/job
out=/dev/ttyS1
# root, tree, cwd (the caller's folder), args, terminal (whether the caller's output is one) and
# tree_size, written by tools/guest/ctest.
. "$job/env"
stty -F "$out" raw -echo 2>/dev/null
exec >"$out" 2>&1
fail() { echo "guest: $*"; echo 125 >"$job/rc"; exit 1; }

mkdir -p "$root" /tavora/tree
mount -t 9p -o trans=virtio,version=9p2000.L,msize=524288,ro source "$root" || fail "the repository is not shared"
mount -t 9p -o trans=virtio,version=9p2000.L,msize=524288 tree /tavora/tree || fail "the build tree is not shared"
# Windows programs started from a 9p share crash at their entry: the tree runs from memory.
mkdir -p "$tree" 2>/dev/null
mount -t tmpfs -o "size=$tree_size" tmpfs "$tree" || fail "no memory for the build tree at $tree"
# What the run does not need, or makes anew: object files and libraries, the host's Wine
# prefixes and sessions.
tar -C /tavora/tree -cf - --exclude='*.obj' --exclude='*.a' --exclude=wineprefix --exclude=wine-session . |
  tar -C "$tree" -xf - || fail "the build tree could not be copied in"
touch /tmp/copied

export HOME=/root TAVORA_PREBUILT_TREE=1
cd "$cwd" 2>/dev/null || cd "$tree"
# ctest colours its output only for a terminal, as it would on the host.
if ((terminal)); then
  ctest "${args[@]}"
else
  ctest "${args[@]}" | cat
fi
rc=${PIPESTATUS[0]}

# What the run wrote (test logs, screenshots, the demo's pictures) goes back to the host's tree;
# the guest's Wine prefixes stay behind.
(cd "$tree" && find . \( -name wineprefix -o -name wine-session \) -prune -o -newer /tmp/copied -type f -print0 |
  tar --null -cf - -T - | tar -C /tavora/tree -xf -) || echo "guest: the run's files could not all be copied back"
# For the console log: what the run took of the guest's memory.
{ free -m; df -m "$tree"; } >/dev/ttyS0 2>&1
sync
echo "$rc" >"$job/rc"
