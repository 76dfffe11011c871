#!/usr/bin/env bash
# Runs a test program in a fresh temporary folder of its own: scripts/in-temp-dir.sh PROGRAM [ARGS...].
# Whatever the program leaves in its current folder (error logs, screenshots) stays out of the source tree and
# out of other tests' way. The folder goes when the program succeeds; when it fails it is kept and named on the
# standard error stream, so that its screenshots and logs can be looked at.
set -uo pipefail
program="$1"
shift
case "$program" in
/*) ;;
*) program="$PWD/$program" ;;
esac
dir="$(mktemp -d "${TMPDIR:-/tmp}/zytest.XXXXXXXX")" || exit 1
cd "$dir" || exit 1
"$program" "$@"
status=$?
cd / || exit 1
if [ "$status" -eq 0 ]; then
    rm -rf "$dir"
else
    echo "in-temp-dir: $(basename "$program") ended with $status; its folder is kept: $dir" >&2
fi
exit "$status"
