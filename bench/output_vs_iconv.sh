#!/usr/bin/env bash
# Writes every record of the full-size database in each output format with the
# program's writer, then has iconv encode the same text (as UTF-8) into CP932,
# so the two figures stand side by side. Run after scripts/build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${VORLISK_BUILD_DIR:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

VORLISK_OUTPUT_KEEP=$work "$dir/bench/vorlisk_bench" --benchmark_filter='Output' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true

echo
echo "iconv -f UTF-8 -t CP932 of the same text, best of 3:"
for f in 0 1 2 3 4; do
  iconv -f CP932 -t UTF-8 "$work/output-$f.txt" >"$work/utf8-$f.txt"
  best=""
  for _ in 1 2 3; do
    start=$(date +%s%N)
    iconv -f UTF-8 -t CP932 "$work/utf8-$f.txt" >"$work/iconv-$f.txt"
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  cmp -s "$work/output-$f.txt" "$work/iconv-$f.txt" && same=identical || same=DIFFERENT
  printf 'format %d: %5d ms  %s bytes  (%s)\n' "$f" "$best" "$(stat -c %s "$work/iconv-$f.txt")" "$same"
done
