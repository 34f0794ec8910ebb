# Sourced by fuzz/run_smoke.sh and fuzz/run_campaign.sh: builds
# the libFuzzer targets (clang, ASan and UBSan, coverage for every library
# they link) and runs them, reading each run's figures from its log.

kb_fuzz_targets=(load_fuzz sauce_fuzz view_file_fuzz directory_fuzz unpack_screen_fuzz
  key_script_fuzz key_decoder_fuzz probe_replies_fuzz cell_encoder_fuzz)

# The code each target is there to exercise, for the campaign's coverage.
kb_fuzz_code_under_test() {
  case $1 in
    load_fuzz) echo viewer/ansi.cpp viewer/ansi.h viewer/pager.h ;;
    sauce_fuzz) echo viewer/sauce.cpp viewer/sauce.h ;;
    view_file_fuzz) echo viewer/pager.cpp viewer/pager.h pc/dos_files.cpp ;;
    directory_fuzz) echo pc/dos_files.cpp ;;
    unpack_screen_fuzz) echo kit/packed_screen.cpp ;;
    key_script_fuzz) echo host/key_script.cpp ;;
    key_decoder_fuzz) echo host/terminal/input.cpp ;;
    probe_replies_fuzz) echo host/terminal/probe.cpp ;;
    cell_encoder_fuzz) echo host/terminal/cell_encoder.cpp host/terminal/text_renderer.cpp \
      host/terminal/colour.cpp ;;
  esac
}

# kb_fuzz_build BUILD_DIR LOG [CXX_FLAGS]: configures and builds every
# target, by default for fuzzing; the compiler's output goes to LOG, its tail
# to standard error on failure.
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
}

# The longest input a target is given: whole art files for the loaders, a
# page and its DAC for the encoder, a few reads of keys and replies or a long
# key script (longer ones only slow the search down), a few KiB for the rest.
kb_fuzz_max_len() {
  case $1 in
    load_fuzz | sauce_fuzz | view_file_fuzz) echo 65536 ;;
    cell_encoder_fuzz) echo 16384 ;;
    key_decoder_fuzz | probe_replies_fuzz | key_script_fuzz) echo 1024 ;;
    *) echo 4096 ;;
  esac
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
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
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
