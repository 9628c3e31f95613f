#!/usr/bin/env bash
# Times the save stream codec and Mono's BinaryFormatter on the same
# late-game save graph and prints both, with the ratio.
# Usage: scripts/bench-save.sh [MONO_ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-20}"
scripts/deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target fw_bench ferrowind-save
out=build/bench-save
rm -rf "$out"
mkdir -p "$out"

# Write and read report different counters, so each gets a CSV of its own.
for part in Write Read; do
  FW_BENCH_SAVE_OUT="$out/save.bin" build/bench/fw_bench --benchmark_filter="^Nrbf$part" \
    --benchmark_out="$out/$part.csv" --benchmark_out_format=csv
done
cpp_us() { cat "$out"/*.csv | awk -F, -v n="\"$1\"" '$1 == n { print $3 }'; }
write_us=$(cpp_us NrbfWrite/300)
read_us=$(cpp_us NrbfRead/300)

# The Mono side: the C# mirror of the save record classes, compiled into an
# assembly named like the configured library, and the harness beside it.
build/app/ferrowind-save csharp "$out/Mirror.cs"
mcs -nologo -target:library -out:"$out/Assembly-CSharp.dll" "$out/Mirror.cs"
mcs -nologo -r:System.Numerics.dll -out:"$out/harness.exe" tests/mono/Harness.cs
mono_line=$(mono "$out/harness.exe" Assembly-CSharp bench "$out/save.bin" "$rounds")
echo
echo "c++:  $(stat -c %s "$out/save.bin") bytes, write ${write_us} us, read ${read_us} us (300 items a list)"
echo "$mono_line"
mono_write=$(echo "$mono_line" | sed -E 's/.*write ([0-9.]+) us.*/\1/')
mono_read=$(echo "$mono_line" | sed -E 's/.*read ([0-9.]+) us.*/\1/')
awk -v cw="$write_us" -v cr="$read_us" -v mw="$mono_write" -v mr="$mono_read" 'BEGIN {
  printf "write+read: mono / c++ = %.1f (write %.1f, read %.1f)\n", (mw + mr) / (cw + cr), mw / cw, mr / cr }'
w10=$(cpp_us NrbfWrite/3000)
r10=$(cpp_us NrbfRead/3000)
awk -v a="$write_us" -v b="$read_us" -v c="$w10" -v d="$r10" 'BEGIN {
  printf "10x the items: write %.1fx, read %.1fx the time\n", c / a, d / b }'
