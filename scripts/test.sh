#!/usr/bin/env bash
# Runs every test layer: C++ (CTest), TypeScript (Vitest), browser and desktop end to end.
set -euo pipefail
build_dir=${1:-build}
cd "$(dirname "$0")/.."

echo "== C++ tests (CTest)"
ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"

echo "== TypeScript tests (Vitest)"
npx tsc --noEmit -p tsconfig.json
npx vitest run

for suite in e2e/browser e2e/desktop; do
  if [ -f "$suite/run.mjs" ]; then
    echo "== End-to-end: $suite"
    BUILD_DIR="$build_dir" node "$suite/run.mjs"
  fi
done
