#!/usr/bin/env bash
# Fuzzes, under AddressSanitizer and UndefinedBehaviorSanitizer, the save
# stream reader for N seconds (default 60), then the PVP record reader and
# the local PVP store's request handling for M seconds each (default 30),
# each starting from seeds written from real records. Fails on any finding
# (crash, leak, sanitizer report, timeout, memory past the limit).
# Usage: scripts/fuzz.sh [N [M]]
# FW_BUILD_NICE=N builds at that niceness, below the tests that run beside it
# (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
pvp_secs="${2:-30}"
scripts/deps.sh test
CXX=clang++ CC=clang cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_FUZZ=ON \
  -DFW_BUILD_WINDOW=OFF -DFW_BUILD_BENCH=OFF >/dev/null
nice -n "${FW_BUILD_NICE:-0}" cmake --build build-fuzz -j"$(nproc)" --target nrbf_fuzz nrbf_fuzz_seeds pvp_json_fuzz pvp_store_fuzz pvp_fuzz_seeds
# A finding leaves its input as build-fuzz/TARGET-crash-* (or leak-*, timeout-*).
# A small quarantine keeps ASan from holding on to hundreds of MB of freed
# strings; use-after-free is still caught for recent frees.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=16"

# run TARGET SECONDS MAX_LEN RSS_MB SEED_DIR
run() {
  build-fuzz/fuzz/"$1" -max_total_time="$2" -timeout=10 -rss_limit_mb="$4" -max_len="$3" \
    -print_final_stats=1 -artifact_prefix=build-fuzz/"$1"- build-fuzz/fuzz-corpus/"$1" "$5"
}
seeds=build-fuzz/fuzz-seeds
rm -rf "$seeds"
mkdir -p "$seeds"/nrbf "$seeds"/pvp_json "$seeds"/pvp_store \
  build-fuzz/fuzz-corpus/nrbf_fuzz build-fuzz/fuzz-corpus/pvp_json_fuzz build-fuzz/fuzz-corpus/pvp_store_fuzz
build-fuzz/fuzz/nrbf_fuzz_seeds "$seeds"/nrbf
build-fuzz/fuzz/pvp_fuzz_seeds "$seeds"/pvp_json "$seeds"/pvp_store

# Inputs up to 32 KB: every save shape and every real PVP record fits, and
# larger ones only slow the runs down. A record's text builds at most a
# small multiple of its length, so the PVP targets stay far below 512 MB.
run nrbf_fuzz "$secs" 32768 2048 "$seeds"/nrbf
run pvp_json_fuzz "$pvp_secs" 32768 512 "$seeds"/pvp_json
run pvp_store_fuzz "$pvp_secs" 32768 512 "$seeds"/pvp_store
echo "fuzz: no findings in ${secs}s (save reader) and ${pvp_secs}s each (PVP record reader, PVP store)"
