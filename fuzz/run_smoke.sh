#!/usr/bin/env bash
# A short smoke run of every libFuzzer target, seeded from fuzz/corpus/: one
# line per target here, the fuzzers' own output in a log file. Exits non-zero
# when a target fails (its input is kept under the build directory).
# KB_FUZZ_SECONDS sets the period per target (10), KB_FUZZ_BUILD_DIR the build
# directory (build/fuzz); two targets run at a time, one per core.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/libfuzzer_run.sh

build=${KB_FUZZ_BUILD_DIR:-build/fuzz}
seconds=${KB_FUZZ_SECONDS:-10}
logs="$build/fuzz/smoke"
log="$build/fuzz/smoke.log"
mkdir -p "$build"
kb_fuzz_build "$build" "$build/fuzz-build.log"

rm -rf "$logs"
mkdir -p "$logs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "fuzz smoke: ${#kb_fuzz_targets[@]} targets, ${seconds} s each; output in $log"
for target in "${kb_fuzz_targets[@]}"; do
  kb_fuzz_start "$logs/$target.status" kb_fuzz_run "$build" "$target" "$seconds" \
    "$logs/$target.log" "$work/$target" "fuzz/corpus/$target"
done
wait

: >"$log"
failed=0
for target in "${kb_fuzz_targets[@]}"; do
  { echo "== $target"; cat "$logs/$target.log"; } >>"$log"
  read -r runs rate cov < <(kb_fuzz_figures "$logs/$target.log")
  if [ "$(cat "$logs/$target.status")" = 0 ]; then
    printf '  %-20s ok    %9s runs %7s/s  %5s edges\n' "$target" "$runs" "$rate" "$cov"
  else
    failed=$((failed + 1))
    printf '  %-20s FAILED  input: %s\n' "$target" "$(kb_fuzz_finding "$logs/$target.log")"
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz smoke: $failed of ${#kb_fuzz_targets[@]} targets failed; see $log" >&2
  exit 1
fi
echo "fuzz smoke: no findings"
