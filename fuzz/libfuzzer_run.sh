# Sourced by fuzz/run_smoke.sh and fuzz/run_campaign.sh: builds
# the libFuzzer targets (clang, ASan and UBSan, coverage for every library
# they link) and runs them, reading each run's figures from its log.

# The targets, as fuzz/CMakeLists.txt declares them: kb_fuzz_read_targets
# BUILD_DIR fills kb_fuzz_targets, and the longest input, the seconds one
# input may take and the code under test of each, from the table the build
# writes.
kb_fuzz_targets=()
declare -A kb_fuzz_max_lens=() kb_fuzz_timeouts=() kb_fuzz_code=()
kb_fuzz_read_targets() {
  local name max_len timeout code
  kb_fuzz_targets=()
  while read -r name max_len timeout code; do
    kb_fuzz_targets+=("$name")
    kb_fuzz_max_lens[$name]=$max_len
    kb_fuzz_timeouts[$name]=$timeout
    kb_fuzz_code[$name]=$code
  done <"$1/fuzz/targets.txt"
}

# The code each target is there to exercise, for the campaign's coverage.
kb_fuzz_code_under_test() { echo "${kb_fuzz_code[$1]}"; }

# The longest input a target is given.
kb_fuzz_max_len() { echo "${kb_fuzz_max_lens[$1]}"; }

# The seconds one input may take before it counts as a finding (a hang).
kb_fuzz_timeout() { echo "${kb_fuzz_timeouts[$1]}"; }

# kb_fuzz_build BUILD_DIR LOG [CXX_FLAGS]: configures and builds every
# target, by default for fuzzing, and reads their table; the compiler's
# output goes to LOG, its tail to standard error on failure.
kb_fuzz_build() {
  local build=$1 log=$2 flags=${3:-"-fsanitize=fuzzer-no-link"} sanitize=ON cxx
  cxx=$(command -v clang++-14 || command -v clang++ || true)
  if [ -z "$cxx" ]; then
    echo "fuzz: no clang++ found" >&2
    return 1
  fi
  # Source coverage is measured without the sanitizers' extra branches.
  [[ $flags == *-fcoverage-mapping* ]] && sanitize=OFF
  if ! { cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKB_SANITIZE="$sanitize" -DKB_FUZZ=ON -DKB_TESTS=OFF -DKB_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$flags" &&
    cmake --build "$build" -j2 --target fuzz_targets; } >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    echo "fuzz: the build failed; its output is in $log" >&2
    return 1
  fi
  kb_fuzz_read_targets "$build"
}

# Targets that make files run in tmpfs when there is one: on a disk, every
# rewritten file is forced out to it, which makes them ten times slower.
kb_fuzz_tmpdir() {
  if [ -d /dev/shm ] && [ -w /dev/shm ]; then echo /dev/shm; else echo "${TMPDIR:-/tmp}"; fi
}

# kb_fuzz_run BUILD_DIR TARGET SECONDS LOG CORPUS [SEEDS...]: fuzzes TARGET
# for SECONDS, new inputs into CORPUS, a failing input under BUILD_DIR/fuzz/
# artifacts. Returns the fuzzer's status: non-zero is a finding.
kb_fuzz_run() {
  local build=$1 target=$2 seconds=$3 log=$4 corpus=$5
  shift 5
  mkdir -p "$corpus" "$build/fuzz/artifacts"
  TMPDIR=$(kb_fuzz_tmpdir) \
    ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$(kb_fuzz_max_len "$target")" \
    -timeout="$(kb_fuzz_timeout "$target")" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/artifacts/$target-" "$corpus" "$@" >"$log" 2>&1
}

# kb_fuzz_start STATUS_FILE COMMAND...: runs COMMAND in the background as
# soon as fewer than two are running (one per core); its status goes to
# STATUS_FILE. The caller waits for them all.
kb_fuzz_start() {
  local status_file=$1
  shift
  while [ "$(jobs -pr | wc -l)" -ge 2 ]; do wait -n || true; done
  (
    status=0
    "$@" || status=$?
    echo "$status" >"$status_file"
  ) &
}

# kb_fuzz_figures LOG: "executions exec/s edges" of a finished run.
kb_fuzz_figures() {
  awk '/^stat::number_of_executed_units:/ { runs = $2 }
       /^stat::average_exec_per_sec:/ { rate = $2 }
       / cov: / { for (i = 1; i < NF; ++i) if ($i == "cov:") cov = $(i + 1) }
       END { printf "%s %s %s\n", runs + 0, rate + 0, cov + 0 }' "$1"
}

# kb_fuzz_finding LOG: the input a failed run left, if it says.
kb_fuzz_finding() {
  sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$1" | tail -n 1
}
