#!/usr/bin/env bash
# Fuzzes the save stream reader for N seconds (default 60) under
# AddressSanitizer and UndefinedBehaviorSanitizer, starting from seeds the
# codec writes. Fails on any finding (crash, leak, sanitizer report, timeout).
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
scripts/deps.sh test
CXX=clang++ CC=clang cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_FUZZ=ON \
  -DFW_BUILD_WINDOW=OFF -DFW_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target nrbf_fuzz nrbf_fuzz_seeds
seeds=build-fuzz/fuzz-seeds
corpus=build-fuzz/fuzz-corpus
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
build-fuzz/fuzz/nrbf_fuzz_seeds "$seeds"
# A finding leaves its input as crash-*/leak-*/timeout-* in build-fuzz/.
# Inputs up to 32 KB: every save shape fits, and larger ones only slow the
# runs down. A small quarantine keeps ASan from holding on to hundreds of MB
# of freed strings; use-after-free is still caught for recent frees.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"
build-fuzz/fuzz/nrbf_fuzz -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=32768 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/ "$corpus" "$seeds"
echo "fuzz: no findings in ${secs}s"
