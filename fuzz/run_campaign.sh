#!/usr/bin/env bash
# A fuzzing campaign (not CI): runs each libFuzzer target for SECONDS (600),
# two at a time, one per core, then prints per target the executions, exec/s,
# the edges libFuzzer reached, the findings and the line coverage its corpus
# gives the code under test. Corpora grow between runs under
# BUILD/fuzz/campaign/<target>, seeded from fuzz/corpus/ (and ../shared/art for
# the targets that read art).
#   fuzz/run_campaign.sh [SECONDS] [TARGET[:SECONDS]...]
# A target's own SECONDS give the slow ones longer; they start in the order given.
set -euo pipefail
cd "$(dirname "$0")/.."
source fuzz/libfuzzer_run.sh

seconds=${1:-600}
shift || true
build=${KB_FUZZ_BUILD_DIR:-build/fuzz}
campaign="$build/fuzz/campaign"
mkdir -p "$campaign/logs"
kb_fuzz_build "$build" "$campaign/logs/build.log"
items=("$@")
[ ${#items[@]} -gt 0 ] || items=("${kb_fuzz_targets[@]}")
targets=()
declare -A period=()
for item in "${items[@]}"; do
  target=${item%%:*}
  targets+=("$target")
  period[$target]=$seconds
  if [[ $item == *:* ]]; then period[$target]=${item#*:}; fi
done

# Where a target's inputs are read from: its growing corpus first (new inputs
# go there), the committed seeds, and the art files for the targets that read
# one art file.
corpus_dirs() {
  echo "$campaign/$1"
  echo "fuzz/corpus/$1"
  case $1 in
    load_fuzz | sauce_fuzz | view_file_fuzz) [ -d ../shared/art ] && echo ../shared/art ;;
  esac
  return 0
}

echo "fuzz campaign: ${#targets[@]} targets, two at a time; logs in $campaign/logs"
for target in "${targets[@]}"; do
  mapfile -t dirs < <(corpus_dirs "$target")
  kb_fuzz_start "$campaign/logs/$target.status" kb_fuzz_run "$build" "$target" \
    "${period[$target]}" "$campaign/logs/$target.log" "${dirs[@]}"
done
wait

# Line coverage of the code under test, from a build with clang's source
# coverage that runs each target's whole corpus once.
coverage_build="$build-coverage"
kb_fuzz_build "$coverage_build" "$campaign/logs/coverage-build.log" \
  "-fprofile-instr-generate -fcoverage-mapping"
llvm_tool() { command -v "$1-14" || command -v "$1"; }
line_coverage() {
  local target=$1 dirs file profile="$campaign/logs/$1.profdata"
  mapfile -t dirs < <(corpus_dirs "$target")
  TMPDIR=$(kb_fuzz_tmpdir) LLVM_PROFILE_FILE="$campaign/logs/$target.profraw" \
    "$coverage_build/fuzz/$target" -runs=0 -max_len="$(kb_fuzz_max_len "$target")" \
    "${dirs[@]}" >/dev/null 2>&1
  "$(llvm_tool llvm-profdata)" merge -sparse "$campaign/logs/$target.profraw" -o "$profile"
  # One file at a time: the report's TOTAL row, its line coverage column.
  for file in $(kb_fuzz_code_under_test "$target"); do
    "$(llvm_tool llvm-cov)" report "$coverage_build/fuzz/$target" -instr-profile="$profile" \
      "$PWD/$file" 2>/dev/null | awk -v f="$file" '$1 == "TOTAL" { printf " %s %s", f, $(NF - 3) }'
  done
}

printf '\n%-20s %12s %8s %7s  %-8s  %s\n' target executions exec/s edges findings \
  "line coverage of the code under test"
for target in "${targets[@]}"; do
  read -r runs rate cov < <(kb_fuzz_figures "$campaign/logs/$target.log")
  findings=0
  if [ "$(cat "$campaign/logs/$target.status")" != 0 ]; then
    findings="1: $(kb_fuzz_finding "$campaign/logs/$target.log")"
  fi
  printf '%-20s %12s %8s %7s  %-8s %s\n' "$target" "$runs" "$rate" "$cov" "$findings" \
    "$(line_coverage "$target")"
done
