#!/usr/bin/env bash
# run_fuzz.sh <fuzz target> <corpus folder> <seconds>: runs the target that long on a copy of
# its corpus. Fails, showing the end of its report, when it finds a crash or a sanitizer speaks;
# the input that did it is kept beside the target as crash-*.
set -euo pipefail
target="$1" corpus="$2" seconds="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$corpus/." "$work/corpus"
if ! "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 \
     -artifact_prefix="$(dirname "$target")/crash-$(basename "$target")-" "$work/corpus" \
     > "$work/log" 2>&1; then
  tail -n 40 "$work/log"
  exit 1
fi
grep -E "^Done [0-9]+ runs" "$work/log" | tail -n 1 || true
