#!/usr/bin/env bash
# The test command: installs what the project needs, builds everything into
# build/ (programs in build/bin/) and runs every test with ctest. Then the
# widget-free libraries are built again with AddressSanitizer + UBSan
# (build-asan/) and ThreadSanitizer (build-tsan/), and the tests labelled
# `asan` or `tsan` run there. ZAVO_SKIP_SANITIZERS=1 skips those two stages.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash scripts/setup.sh
jobs="$(nproc)"
# A failing test runs again, up to three runs in all: the window and media
# tests share the machine with every other test, and a timing slip under that
# load should not hide the rest of the run. A test failing all three still
# fails the command; the log shows every failed run.
repeat=(--repeat until-pass:3)
cmake --preset ci
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 "${repeat[@]}" "$@"

if [ "${ZAVO_SKIP_SANITIZERS:-0}" != 1 ]; then
    for san in asan tsan; do
        cmake --preset "$san"
        cmake --build "build-$san" -j "$jobs"
        # A label no test carries yet is not a failure.
        ctest --test-dir "build-$san" --output-on-failure -j "$jobs" --timeout 900 "${repeat[@]}" \
            -L "^$san\$" --no-tests=ignore
    done
fi
