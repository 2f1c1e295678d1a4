#!/usr/bin/env bash
# The main job on the built-in defaults: builds the updater, starts the local update
# server with a sample update and a simulated Quarn, and runs the update. With a display
# it opens the window; without one it shows the window under Xvfb (saving screenshots)
# and then runs the same update with quarn-update, printing its progress.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash tools/install-deps.sh demo

build=$root/build-release
cmake --preset release >/dev/null
cmake --build "$build" -j"$(nproc)" --target QuarnUpdater quarn-update quarn-sim

demo=$build/demo
# The simulator folder setting must name a folder that exists, and that no one else may
# write to, whatever the umask.
rm -rf "$demo" && mkdir -p "$demo" && mkdir -m 0755 "$demo/sim"
sim_dir=$demo/sim
record=$demo/record.txt
export QUARN_SIM_DIR=$sim_dir
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

# The update server of the built-in settings is localhost:8080; when that port is taken,
# the demo's server takes a free one and the programs are told so.
python3 tools/update_server/quarn_update_server.py --port 8080 --size 1048576 >"$demo/server.out" 2>&1 &
pids+=($!)
sleep 1
if ! grep -q '[0-9]' "$demo/server.out"; then
  python3 tools/update_server/quarn_update_server.py --port 0 --size 1048576 >"$demo/server.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do grep -q '[0-9]' "$demo/server.out" && break; sleep 0.1; done
  export QUARN_UPDATE_SERVER=127.0.0.1:$(grep -o '[0-9]\+' "$demo/server.out" | tail -1)
fi

start_sim() {
  "$build/tools/quarn-sim/quarn-sim" --dir "$sim_dir" --record "$record" >"$demo/sim.out" 2>&1 &
  sim_pid=$!
  pids+=($sim_pid)
  for _ in $(seq 50); do grep -q present "$demo/sim.out" && return 0; sleep 0.1; done
  echo "quarn-sim did not start" >&2; return 1
}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  start_sim
  echo "A simulated Quarn is attached; the window opens. Press \"Update Quarn Now!\"."
  "$build/updater/qt/QuarnUpdater"
else
  echo "No display: the window runs under Xvfb for a few seconds; screenshots go to $demo."
  QUARN_DEMO_BUILD=$build QUARN_DEMO_DIR=$demo xvfb-run -a -s "-screen 0 640x400x24" \
    bash tools/demo-window-screenshots.sh
  echo
  echo "Now the same update without a window (quarn-update):"
  start_sim
  "$build/updater/cli/quarn-update" --wait 10
fi
echo
echo "The simulated Quarn's record of the writes it took: $record"
