#!/usr/bin/env bash
# Builds in release mode and runs every benchmark against its reference, printing one table.
# Benchmarks print figures; they are not tests and are not part of tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)"
echo "$(date -u '+%Y-%m-%d %H:%M UTC') on $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GiB", $2/1048576}' /proc/meminfo), $(uname -sr)"
python3 tools/bench/run_benchmarks.py build-bench "$@"
