#!/usr/bin/env bash
# Run by demo.sh under Xvfb: the window waits for a Quarn, sees one attach and detach,
# and each moment is saved as a screenshot.
set -euo pipefail
build=$QUARN_DEMO_BUILD
demo=$QUARN_DEMO_DIR
"$build/updater/qt/QuarnUpdater" 2>/dev/null &
window=$!
sleep 2
import -window root "$demo/window-awaiting-device.png"
"$build/tools/quarn-sim/quarn-sim" --dir "$QUARN_SIM_DIR" >/dev/null &
sim=$!
sleep 2
import -window root "$demo/window-device-ready.png"
kill "$sim"; wait "$sim" 2>/dev/null || true
sleep 2
import -window root "$demo/window-awaiting-again.png"
kill "$window"; wait "$window" 2>/dev/null || true
ls "$demo"/window-*.png
