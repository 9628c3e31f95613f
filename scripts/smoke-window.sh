#!/usr/bin/env bash
# Opens the game's window on a virtual display (xvfb-run), takes a
# screenshot of the title screen and of the demo screen after a few frames,
# and checks that each picture shows something: more than a few colours.
# The pictures stay in build/smoke-window/ to be looked at.
# Usage: scripts/smoke-window.sh [path to ferrowind]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/app/ferrowind}
out=build/smoke-window
if [ ! -x "$bin" ]; then
  echo "smoke-window: $bin is not built (scripts/test.sh builds it)" >&2
  exit 1
fi
if ! command -v xvfb-run >/dev/null; then
  echo "smoke-window: xvfb-run is missing (Debian package xvfb)" >&2
  exit 1
fi
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

check_png() {
  python3 - "$1" <<'PY'
import struct, sys, zlib

path = sys.argv[1]
with open(path, "rb") as f:
    data = f.read()
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit(f"{path}: not a PNG file")
pos, idat, width, height, channels = 8, b"", 0, 0, 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    pos += 12 + length
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        if depth != 8 or colour not in (2, 6):
            sys.exit(f"{path}: expected 8-bit RGB or RGBA")
        channels = 3 if colour == 2 else 4
    elif kind == b"IDAT":
        idat += body
raw = zlib.decompress(idat)
stride = width * channels
prev = bytearray(stride)
colours = set()
for y in range(height):
    row_start = y * (stride + 1)
    kind = raw[row_start]
    row = bytearray(raw[row_start + 1:row_start + 1 + stride])
    for i in range(stride):
        a = row[i - channels] if i >= channels else 0
        b = prev[i]
        c = prev[i - channels] if i >= channels else 0
        if kind == 1:
            row[i] = (row[i] + a) & 255
        elif kind == 2:
            row[i] = (row[i] + b) & 255
        elif kind == 3:
            row[i] = (row[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            row[i] = (row[i] + pred) & 255
    for x in range(0, stride, channels * 3):  # every third pixel is plenty
        colours.add(bytes(row[x:x + 3]))
    prev = row
print(f"{path}: {width}x{height}, {len(colours)} colours")
if len(colours) <= 8:
    sys.exit(f"{path}: the picture is blank ({len(colours)} colours)")
PY
}

for scene in title demo; do
  shot="$out/$scene.png"
  rm -f "$shot"
  args=(--data-dir "$data" --screenshot "$shot" --frames 10)
  [ "$scene" = demo ] && args+=(--demo-scene)
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "${args[@]}"
  check_png "$shot"
done
echo "smoke-window: ok"
