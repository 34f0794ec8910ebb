#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan on) in their own build
# directory and runs each for a short smoke period, seeded with the shared art.
# KB_FUZZ_SECONDS sets the period per target (20), KB_FUZZ_BUILD_DIR the build
# directory (build/fuzz). A crash leaves its input under the build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${KB_FUZZ_BUILD_DIR:-build/fuzz}
seconds=${KB_FUZZ_SECONDS:-20}
cxx=$(command -v clang++-14 || command -v clang++ || true)
if [ -z "$cxx" ]; then
  echo "run_fuzz_smoke: no clang++ found" >&2
  exit 1
fi

# Coverage for every library the targets link.
flags="-fsanitize=fuzzer-no-link"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKB_SANITIZE=ON -DKB_FUZZ=ON -DKB_TESTS=OFF -DKB_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" -j2 --target load_fuzz sauce_fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds=()
if [ -d ../shared/art ]; then seeds+=(../shared/art); fi
mkdir -p "$build/fuzz/artifacts"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
for target in load_fuzz sauce_fuzz; do
  echo "== $target: ${seconds} s"
  mkdir -p "$work/$target"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/artifacts/$target-" \
    "$work/$target" "${seeds[@]}"
done
echo "run_fuzz_smoke: no failures"
