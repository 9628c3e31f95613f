#!/usr/bin/env bash
# Opens the game's window on a virtual display (xvfb-run), takes a
# screenshot of the game screen in its first battle, of the title screen and
# of the demo screen after a few frames, and checks that each picture shows
# something: more than a few colours. On the game screen it also checks the
# HUD's number texts and the hero and enemy figures, by where the scene puts
# them (scene/GameSceneHud.cpp, GameSceneField.cpp). Then it clicks Settings and Shop and presses
# Escape in the window (tests/pageshots/WindowScript.cpp) and checks that each picture shows
# one dialog's title and no other, and closes the boxes stacked over a new account's welcome
# with a click on each one's OK, and that Escape closes the welcome of a
# start clicked on the title. The pictures stay in build/smoke-window/.
# Last, the page-shots program (tests/pageshots/PageShots.cpp) photographs
# each tab's main page into build/page-shots/, each checked the same way,
# for a reviewer.
# Usage: scripts/smoke-window.sh [path to ferrowind [path to fw_page_shots]]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/app/ferrowind}
shots_bin=${2:-build/tests/fw_page_shots}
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

# check_png FILE [NAME:CX:CY:W:H:KIND ...]: regions in canvas units (centre
# and size, y up); KIND "text" wants white text on its bar, "figure" a
# picture of several colours.
check_png() {
  python3 - "$@" <<'PY'
import struct, sys, zlib

path = sys.argv[1]
regions = [r.split(":") for r in sys.argv[2:]]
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
rows = []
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
    if regions:
        rows.append(bytes(row))
    prev = row
print(f"{path}: {width}x{height}, {len(colours)} colours")
if len(colours) <= 8:
    sys.exit(f"{path}: the picture is blank ({len(colours)} colours)")

# The 1080 x 1920 canvas letterboxed into the picture.
scale = min(width / 1080, height / 1920)
left, top = (width - 1080 * scale) / 2, (height - 1920 * scale) / 2
for name, cx, cy, w, h, kind in regions:
    cx, cy, w, h = float(cx), float(cy), float(w), float(h)
    x0, x1 = int(left + (cx - w / 2 + 540) * scale), int(left + (cx + w / 2 + 540) * scale)
    y0, y1 = int(top + (960 - cy - h / 2) * scale), int(top + (960 - cy + h / 2) * scale)
    counts = {}
    for y in range(max(y0, 0), min(y1, height)):
        r = rows[y]
        for x in range(max(x0, 0), min(x1, width)):
            px = r[x * channels:x * channels + 3]
            counts[px] = counts.get(px, 0) + 1
    total = sum(counts.values()) or 1
    top_share = max(counts.values()) / total if counts else 1
    white = sum(n for px, n in counts.items() if min(px) >= 200)
    if kind == "text":
        ok = white >= 10 and len(counts) >= 4
    elif kind == "notext":
        ok = white < 10
    else:
        ok = len(counts) >= 4 and top_share < 0.9
    print(f"  {name}: {len(counts)} colours, {white} white pixels, main colour {top_share:.0%}")
    if not ok:
        sys.exit(f"{path}: {name} is not drawn")
PY
}

# Canvas regions of the game screen (scene/GameSceneHud.cpp): the hero's and
# the enemies' HP and MP numbers, the hero, and enemy slot 1.
game_regions=(
  "hero-hp:-270:640:480:56:text" "hero-mp:-270:575:480:44:text"
  "enemy-hp:270:640:480:56:text" "enemy-mp:270:575:480:44:text"
  "hero:0:-110:160:160:figure" "enemy-1:0:56:144:144:figure"
)
for scene in game title demo; do
  shot="$out/$scene.png"
  rm -f "$shot"
  args=(--data-dir "$data" --screenshot "$shot" --frames 30)
  regions=()
  case "$scene" in
    # The game screen in slot 1's first battles, past the login screen.
    game) regions=("${game_regions[@]}") args+=(--slot 1) ;;
    title) args+=(--title-scene) ;;
    demo) args+=(--demo-scene) ;;
  esac
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" "${args[@]}"
  check_png "$shot" "${regions[@]}"
done
# The dialogs as a stack, clicked and keyed in the window: Settings opens,
# the Shop button lies under its backdrop; Escape closes Settings and the
# Shop opens; Escape closes the Shop and the next opens the quit menu.
# Title rows of the dialogs (scene/GameSceneDialogs.cpp's overlay()).
script=build/tests/fw_window_script
if [ ! -x "$script" ]; then
  echo "smoke-window: $script is not built (scripts/test.sh builds it)" >&2
  exit 1
fi
settings_title="settings-title:0:400:600:70"
shop_title="shop-title:0:600:600:70"
quit_title="quit-title:0:300:600:70"
tap() { echo "tap=GameScreen/TopBar/Buttons/$1"; }
xvfb-run -a -s "-screen 0 1280x1024x24" "$script" --data-dir "$(mktemp -d -p "$data")" \
  "$(tap Settings)" "$(tap Shop)" frames=20 "shot=$out/stack-settings.png" \
  back "$(tap Shop)" frames=20 "shot=$out/stack-shop.png" \
  back back frames=20 "shot=$out/stack-quit.png"
check_png "$out/stack-settings.png" "$settings_title:text" "$shop_title:notext" "$quit_title:notext"
check_png "$out/stack-shop.png" "$shop_title:text" "$settings_title:notext" "$quit_title:notext"
check_png "$out/stack-quit.png" "$quit_title:text" "$settings_title:notext" "$shop_title:notext"

# A new account's welcome left open while the first battles stack their
# boxes over it ("Your HP and MP do not regenerate...", the level-up's):
# each click on the front box's OK closes that box, as the step checks.
xvfb-run -a -s "-screen 0 1280x1024x24" "$script" --data-dir "$(mktemp -d -p "$data")" --welcome \
  frames=1200 "shot=$out/welcome-stack.png" boxes
check_png "$out/welcome-stack.png"

# A new player's start clicked on the title (START, the first slot), the
# loading, then Escape: the welcome closes as its OK would, its title row
# shows no more, and no quit menu opens. Its title row is the welcome
# box's first line (shell/Loading.cpp, scene/GameSceneDialogs.cpp).
welcome_title="welcome-title:0:674:200:40"
login=GameScreen/LoginScreens
xvfb-run -a -s "-screen 0 1280x1024x24" "$script" --data-dir "$(mktemp -d -p "$data")" --title \
  "tap=$login/LoginPanel/Start" "tap=$login/CharacterPanel/Slot1" frames=300 "shot=$out/welcome-open.png" \
  back "shot=$out/welcome-escape.png"
check_png "$out/welcome-open.png" "$welcome_title:text"
check_png "$out/welcome-escape.png" "$welcome_title:notext" "$quit_title:notext"

# Each tab's main page, opened by the page walk as a player would.
if [ ! -x "$shots_bin" ]; then
  echo "smoke-window: $shots_bin is not built (scripts/test.sh builds it)" >&2
  exit 1
fi
shots=build/page-shots
rm -rf "$shots"
xvfb-run -a -s "-screen 0 1280x1024x24" "$shots_bin" "$shots"
for shot in "$shots"/*.png; do
  check_png "$shot"
done
echo "smoke-window: ok"
