#!/usr/bin/env bash
# Builds the driver and runs it on both generated repositories (made on first use), without and
# with added load. Usage, from the repository root: bench/vcs-status/run.sh [timed rounds, default 15]
set -euo pipefail
rounds=${1:-15}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${VCS_BENCH_DIR:-${TMPDIR:-/tmp}/vorne-vcs-bench}
mkdir -p "$work"
[ -d "$work/notes" ] || "$root/bench/vcs-status/generate.sh" "$work/notes"
[ -d "$work/docs" ] || "$root/bench/vcs-status/generate-docs.sh" "$work/docs"
cmake -S "$root/apps/suite/native" -B "$work/build" -G Ninja -DVORNE_BUILD_APP=OFF -DVORNE_BUILD_BENCH=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$work/build" --target vcs_status_bench -j 3 >/dev/null
for repository in notes docs; do
  echo "== $repository, load average $(cut -d' ' -f1-3 /proc/loadavg)"
  "$work/build/vcs_status_bench" "$work/$repository" "$rounds"
done
echo "== end, load average $(cut -d' ' -f1-3 /proc/loadavg)"
