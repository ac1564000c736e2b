#!/usr/bin/env bash
# Writes every record of the full-size database in each output format with the
# program's writer and has iconv encode the same text (as UTF-8) into CP932,
# pair by pair (iconv, then the writer, per format, in each of
# VORLISK_BENCH_REPS rounds); prints the medians of the pairs' ratios and
# whether the bytes are the same. Run after scripts/build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${VORLISK_BUILD_DIR:-build}
db=${VORLISK_FULL_DB:-$dir/full/database.csv}
exec python3 bench/pairs.py output "${VORLISK_BENCH_REPS:-5}" "$dir/bench/vorlisk_bench" "$db"
