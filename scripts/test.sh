#!/usr/bin/env bash
# Runs every test layer: C++ (CTest), TypeScript (Vitest), browser and desktop end to end.
# The end-to-end files spend most of their time waiting on a window or a browser, so the desktop files
# run in the background beside all other layers and the browser files beside the C++ tests, which keep
# the cores busy. Each layer's output is shown whole once it has ended, so layers never interleave.
set -uo pipefail
build_dir=${1:-build}
cd "$(dirname "$0")/.."
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
began=$SECONDS

# layer NAME COMMAND...: runs COMMAND with its output in NAME's log, then records status and seconds.
layer() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" >"$logs/$name.log" 2>&1 || status=$?
  echo "$status $((SECONDS - start))" >"$logs/$name.status"
}

# show NAME TITLE: prints the ended layer's output under its title and its outcome.
failed=()
show() {
  local name=$1 title=$2 status seconds
  read -r status seconds <"$logs/$name.status"
  echo "== $title"
  cat "$logs/$name.log"
  if [ "$status" -eq 0 ]; then
    echo "== $title: passed in ${seconds} s"
  else
    echo "== $title: FAILED (status $status) after ${seconds} s"
    failed+=("$title")
  fi
}

end_to_end() {
  local suite=$1
  if [ -f "$suite/run.mjs" ]; then
    BUILD_DIR="$build_dir" node "$suite/run.mjs"
  else
    echo "no $suite/run.mjs"
  fi
}

layer desktop end_to_end e2e/desktop &
desktop=$!
layer browser end_to_end e2e/browser &
browser=$!

layer ctest ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
show ctest "C++ tests (CTest)"
wait "$browser"
show browser "End-to-end: e2e/browser"
# Vitest starts a worker process per core at once; it starts them once the browsers are gone.
layer vitest bash -c 'npx tsc --noEmit -p tsconfig.json && npx vitest run'
show vitest "TypeScript tests (tsc, Vitest)"
wait "$desktop"
show desktop "End-to-end: e2e/desktop"

echo "== all layers ended in $((SECONDS - began)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed: ${failed[*]}"
  exit 1
fi
