#!/usr/bin/env bash
# The lighting preview in the running program: the real program on a virtual X display (Xvfb,
# with fluxbox as window manager) against vorlyn-devsim, with the performance log switched on
# (VORLYN_PERF=1: the mouse picture logs "frames=%d ticks=%d skipped=%d p99_ms=%d" every 5 s
# into Log.txt, p99_ms the 99th percentile of the intervals between its timer's ticks). One
# program start per case; per case it waits SETTLE seconds, then measures
# MEASURE seconds:
#   - app CPU: the change of utime + stime in /proc/<pid>/stat over the wall time, in % of one
#     core; Xvfb's CPU the same way, reported apart (it does the drawing on the X side);
#   - frames, ticks and skipped ticks per second: the perf log lines written inside the window
#     but the first (whole 5 s intervals that began after the window opened), against the
#     nominal 1000 / period; the largest 99th percentile of the tick intervals of those lines.
# Cases: the program without any preview; every effect of the standard lighting page's preview
# at its fastest speed (3) with the picture shown; the fastest effect (the tail, 18 ms) with the
# picture hidden by the lift-off panel, and with the window minimised. Then the same for the pad
# (the product data gains the combo example's pad and a simulated pad runs beside the mouse; the
# pad picture logs "pad frames=..."): every pad effect at speed 3 with the pad page shown, and
# one fast effect with the mouse page shown instead, and minimised.
#
#   bench/lit_picture/run-xvfb.sh [BIN]     BIN: the folder with vorlyn, vorlyn-devsim, cfg.ini
#                                           and skins (default build-rel/bin)
#   Environment: MEASURE (30), SETTLE (3), EFFECTS ("0 1 2 3 4 6 7 8"),
#                PAD_EFFECTS ("0 1 2 3 4 5 6 7 8 9"; empty: no pad cases), PAD_HIDDEN_EFFECT (2).
#
# Effect choice: nothing can write the profile's current effect from outside (vorlynctl has no
# command for it), so the script uses the program's measuring switch
# VORLYN_PERF_PREVIEW=effect,speed, which starts that effect's preview (brightness 4, first
# direction button, the effect's default colours) when the mouse picture is made and keeps it
# for the run (the lighting page's own previews are not shown then); VORLYN_PERF_PAD does the
# same for the pad picture.
set -euo pipefail

BIN=$(cd "${1:-build-rel/bin}" && pwd)
MEASURE=${MEASURE:-30}
SETTLE=${SETTLE:-3}
EFFECTS=${EFFECTS:-"0 1 2 3 4 6 7 8"}
PAD_EFFECTS=${PAD_EFFECTS-"0 1 2 3 4 5 6 7 8 9"}
PAD_HIDDEN_EFFECT=${PAD_HIDDEN_EFFECT:-2}
SPEED=3
HZ=$(getconf CLK_TCK)

for tool in Xvfb fluxbox xdotool python3; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
for file in vorlyn vorlyn-devsim cfg.ini skins; do
    [ -e "$BIN/$file" ] || { echo "missing: $BIN/$file" >&2; exit 2; }
done

ROOT=$(mktemp -d /tmp/vorlyn-litxvfb.XXXXXX)
PIDS=()
APP=
cleanup() {
    [ -n "$APP" ] && kill "$APP" 2>/dev/null || true
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$ROOT"
}
trap cleanup EXIT

# Product data: a copy of cfg.ini with the log to Log.txt, the rest linked.
mkdir -p "$ROOT"/{data,user,sim,home/.fluxbox,run}
chmod 700 "$ROOT/run"
sed -e 's/^Debug=.*/Debug=2/' "$BIN/cfg.ini" >"$ROOT/data/cfg.ini"
for entry in skins skins_ember Text text.xml appico.ico; do
    [ -e "$BIN/$entry" ] && ln -s "$BIN/$entry" "$ROOT/data/$entry"
done

# Xvfb on a free display; fluxbox without wallpaper.
exec 3>"$ROOT/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$ROOT/xvfb.log" 2>&1 &
XVFB=$!
PIDS+=("$XVFB")
exec 3>&-
for _ in $(seq 100); do [ -s "$ROOT/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$ROOT/display")"
echo "session.styleOverlay: $ROOT/home/.fluxbox/overlay" >"$ROOT/home/.fluxbox/init"
echo "background: none" >"$ROOT/home/.fluxbox/overlay"
HOME="$ROOT/home" fluxbox >"$ROOT/fluxbox.log" 2>&1 &
PIDS+=("$!")
sleep 1

"$BIN/vorlyn-devsim" --dir "$ROOT/sim" --set sensor=15 >"$ROOT/devsim.out" 2>&1 &
PIDS+=("$!")
for _ in $(seq 100); do grep -qs '^ready' "$ROOT/devsim.out" && break; sleep 0.1; done
grep -q '^ready' "$ROOT/devsim.out" || { echo "vorlyn-devsim did not start" >&2; exit 1; }

perf_lines() { # LOG KIND: the perf log lines of a Log.txt of the mouse or the pad picture
    local filter=-v
    [ "$2" = pad ] && filter=
    { grep -a $filter 'pad frames=' "$1" 2>/dev/null || true; } |
        { grep -o 'frames=[0-9]* ticks=[0-9]* skipped=[0-9]* p99_ms=[0-9]*' || true; }
}
cpu_ticks() { # utime + stime of a process, in clock ticks
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"
}

# Writes a fresh UI map of the running program.
ui_map() {
    rm -f "$ROOT/uimap.json"
    kill -USR1 "$APP"
    for _ in $(seq 100); do [ -s "$ROOT/uimap.json" ] && return 0; sleep 0.05; done
    echo "no UI map" >&2
    return 1
}
control() { # NAME FIELD: prints "x y" of the centre, or the visibility
    python3 - "$ROOT/uimap.json" "$1" "$2" <<'EOF'
import json, sys
path, name, field = sys.argv[1:]
for c in json.load(open(path))["controls"]:
    if c["name"] == name:
        x, y, w, h = c["rect"]
        print(f"{x + w // 2} {y + h // 2}" if field == "centre" else str(c["visible"]).lower())
        break
EOF
}

# run_case LABEL PREVIEW HIDE [pad]: PREVIEW "effect,speed" or empty; HIDE none|liftoff|
# minimised, or for the pad none|mouse|minimised.
run_case() {
    local label=$1 preview=$2 hide=$3 kind=${4:-mouse}
    local mouse_preview=$preview pad_preview= picture=mousePicture
    if [ "$kind" = pad ]; then
        mouse_preview= pad_preview=$preview picture=padPicture
    fi
    local desk="$ROOT/desk-$label/"
    mkdir -p "$desk"
    env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 HOME="$ROOT/home" XDG_RUNTIME_DIR="$ROOT/run" \
        XDG_DESKTOP_DIR="$desk" VORLYN_SIM_DIR="$ROOT/sim" VORLYN_UI_MAP="$ROOT/uimap.json" \
        VORLYN_UI_TRACE=1 VORLYN_PERF=1 VORLYN_PERF_PREVIEW="$mouse_preview" \
        VORLYN_PERF_PAD="$pad_preview" \
        "$BIN/vorlyn" --simulate --data-dir "$ROOT/data/" --user-dir "$ROOT/user/" \
        >"$ROOT/trace.out" 2>"$ROOT/app.err" &
    APP=$!
    for _ in $(seq 300); do grep -q '^painted' "$ROOT/trace.out" && break; sleep 0.1; done
    grep -q '^painted' "$ROOT/trace.out" || { echo "$label: the window did not paint" >&2; kill "$APP"; wait "$APP" || true; return 1; }
    sleep 1
    local shown
    if [ "$kind" = pad ]; then
        ui_map
        # shellcheck disable=SC2046
        xdotool mousemove $(control btnPad centre) click 1
        sleep 0.5
    fi
    case $hide in
        mouse)
            ui_map
            # shellcheck disable=SC2046
            xdotool mousemove $(control btnMouse centre) click 1
            sleep 0.5
            ;;
        liftoff)
            ui_map
            # shellcheck disable=SC2046
            xdotool mousemove $(control btnLiftOff centre) click 1
            sleep 0.5
            ;;
        minimised)
            xdotool search --onlyvisible --pid "$APP" | while read -r id; do
                xdotool windowminimize "$id" || true
            done
            sleep 0.5
            ;;
    esac
    ui_map
    shown=$(control "$picture" visible)
    sleep "$SETTLE"

    local log="$desk/Log.txt" before after c0 c1 x0 x1 t0 t1
    before=$(perf_lines "$log" "$kind" | wc -l)
    c0=$(cpu_ticks "$APP"); x0=$(cpu_ticks "$XVFB"); t0=$(date +%s.%N)
    sleep "$MEASURE"
    c1=$(cpu_ticks "$APP"); x1=$(cpu_ticks "$XVFB"); t1=$(date +%s.%N)
    after=$(perf_lines "$log" "$kind" | wc -l)
    local period
    local pattern='preview: effect [0-9]* speed [0-9]* type [0-9]* period [0-9]*'
    [ "$kind" = pad ] && pattern="pad $pattern"
    period=$({ grep -ao "$pattern" "$log" || true; } | tail -n1 | awk '{ print $NF }')
    perf_lines "$log" "$kind" | sed -n "$((before + 2)),${after}p" |
        python3 -c '
import sys
label, shown, period, hz = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
c0, c1, x0, x1, t0, t1 = map(float, sys.argv[5:11])
rows = [dict(kv.split("=") for kv in line.split()) for line in sys.stdin if line.strip()]
wall = t1 - t0
app = (c1 - c0) / hz / wall * 100
xvfb = (x1 - x0) / hz / wall * 100
span = 5.0 * len(rows)
sums = {k: sum(int(r[k]) for r in rows) for k in ("frames", "ticks", "skipped")}
fps, ticks, skipped = (f"{sums[k] / span:.1f}" if span else "n/a"
                       for k in ("frames", "ticks", "skipped"))
p99 = max((int(r["p99_ms"]) for r in rows), default=0)
nominal = f"{1000 / int(period):.1f}" if period and int(period) > 0 else "0"
print(f"{label:<20} picture_visible={shown:<5} period={period or 0}ms app_cpu={app:.2f}% "
      f"xvfb_cpu={xvfb:.2f}% fps={fps} ticks_per_s={ticks} skipped_per_s={skipped} "
      f"tick_p99_ms={p99} "
      f"nominal={nominal} (over {len(rows)} perf intervals, {wall:.1f} s)")
' "$label" "$shown" "$period" "$HZ" "$c0" "$c1" "$x0" "$x1" "$t0" "$t1"
    kill -TERM "$APP"
    wait "$APP" 2>/dev/null || true
    APP=
}

echo "display $DISPLAY, measuring ${MEASURE}s after ${SETTLE}s, speed $SPEED"
run_case "no-preview" "" none
for effect in $EFFECTS; do
    run_case "effect$effect" "$effect,$SPEED" none
done
run_case "effect3-liftoff" "3,$SPEED" liftoff
run_case "effect3-minimised" "3,$SPEED" minimised

[ -n "$PAD_EFFECTS" ] || exit 0
# The pad: the combo example's pad section in the product data, a simulated pad beside the mouse.
python3 - "$ROOT/data/cfg.ini" "$BIN/examples/cfg-combo.ini" <<'EOF'
import re, sys
target, combo = sys.argv[1:]
pad, inside = [], False
for line in open(combo, encoding="latin-1"):
    line = line.rstrip("\r\n")
    if line.startswith("["):
        inside = line == "[PAD]"
    elif inside and "=" in line and not line.startswith(";"):
        pad.append(line)
text = open(target, encoding="latin-1").read()
text = re.sub(r"(?m)^PadFw=.*$", "PadFw=40", text)
if not re.search(r"(?m)^PadFw=", text):
    text = text.replace("[OPT]", "[OPT]\r\nPadFw=40", 1)
text = re.sub(r"(?ms)^\[PAD\].*?(?=^\[|\Z)", "", text)
open(target, "w", encoding="latin-1").write(text.rstrip() + "\r\n[PAD]\r\n" + "\r\n".join(pad) + "\r\n")
EOF
pad_id() { # KEY: the pad's USB id from the product data, as the simulator takes it
    awk -F= -v key="$1" '/^\[/ { inside = ($0 ~ /^\[PAD\]/) } inside && $1 == key { printf "%04x", $2 + 0 }' \
        "$ROOT/data/cfg.ini"
}
"$BIN/vorlyn-devsim" --dir "$ROOT/sim" --name pad1 --kind pad --set "vid=$(pad_id VID)" \
    --set "pid=$(pad_id PID)" >"$ROOT/devsim-pad.out" 2>&1 &
PIDS+=("$!")
for _ in $(seq 100); do grep -qs '^ready' "$ROOT/devsim-pad.out" && break; sleep 0.1; done
grep -q '^ready' "$ROOT/devsim-pad.out" || { echo "the simulated pad did not start" >&2; exit 1; }
for effect in $PAD_EFFECTS; do
    run_case "pad$effect" "$effect,$SPEED" none pad
done
run_case "pad$PAD_HIDDEN_EFFECT-mouse-page" "$PAD_HIDDEN_EFFECT,$SPEED" mouse pad
run_case "pad$PAD_HIDDEN_EFFECT-minimised" "$PAD_HIDDEN_EFFECT,$SPEED" minimised pad
