#!/usr/bin/env bash
# Runs one of the programs on the terminal display inside a private tmux server
# and checks what a person would see: the screen left for the prompt, the exit
# status, and a terminal back in its normal modes.
#
# usage: tmux_run.sh CASE PROGRAM WORKDIR
#   kelvix-exit    Down Enter PgDn Esc Esc: closing lines, prompt on row 4
#   brevan-exit    any key: end screen, prompt on row 23
#   brevan-break   Ctrl-C: exit 255
#   brevan-term    SIGTERM: exit 143        brevan-hup   SIGHUP: exit 129
#   brevan-crash   SIGSEGV: the terminal is restored before the process dies
#   probe          the start-up probe alone (terminal_probe_figure): tmux
#                  answers it, and shows nothing of the exchange on screen
set -euo pipefail

case_name=$1
program=$(realpath "$2")
workdir=$3

socket="kbterm-$case_name-$$"
out=$(mktemp -d)
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  echo "--- pane ---" >&2
  tmux_ capture-pane -p >&2 2>/dev/null || true
  exit 1
}

# Polls until the command succeeds; generous, since sanitizer builds are slow.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1 600); do
    if "$@" >/dev/null; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

pane() { tmux_ capture-pane -p; }
pane_has() { pane | grep -qF -- "$1"; }
alternate_on() { [ "$(tmux_ display -p '#{alternate_on}')" = 1 ]; }
program_pid() { pgrep -P "$(tmux_ display -p '#{pane_pid}')" | head -n 1; }
exited() { [ -s "$out/status" ]; }
list_shown() { pane_has "KELViX v0.00001"; }
list_gone() { ! pane_has "KELViX v0.00001"; }

# The pane's shell clears the screen, runs the program, then records its exit
# status and the terminal's modes where the prompt would come.
cat > "$out/run.sh" <<SCRIPT
printf '\033[H\033[2J'
cd "$workdir"
"$program"
code=\$?
printf 'EXIT=%d' "\$code"
stty -a > "$out/stty"
echo "\$code" > "$out/status"
exec sleep 600
SCRIPT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
tmux_ new-session -d -x 100 -y 30 "bash --norc --noprofile $out/run.sh"
wait_for "the program to take the alternate screen" alternate_on

expect_status=0
case "$case_name" in
  kelvix-exit)
    # Each key waits for the screen it is meant for: the browser empties the
    # keyboard when a view ends, so an Escape typed too early would be lost.
    wait_for "the file list" list_shown
    tmux_ send-keys Down Enter
    wait_for "the view" list_gone
    tmux_ send-keys PgDn Escape
    wait_for "the file list again" list_shown
    tmux_ send-keys Escape
    ;;
  brevan-exit)
    sleep 2
    tmux_ send-keys x
    ;;
  probe)
    wait_for "the probe's figure" pane_has "probe:"
    # Nothing drawn since the probe but the figure: any other text is a reply shown.
    shown=$(pane | grep -v '^[[:space:]]*$' || true)
    [[ $shown == "probe: answered=1 "*" typed=0, "*" ms" ]] || fail "the screen shows: $shown"
    echo "$shown"
    tmux_ send-keys x
    ;;
  brevan-break)
    tmux_ send-keys C-c
    expect_status=255
    ;;
  brevan-term | brevan-hup | brevan-crash)
    wait_for "the program's process" program_pid
    pid=$(program_pid)
    case "$case_name" in
      brevan-term) kill -TERM "$pid"; expect_status=143 ;;
      brevan-hup) kill -HUP "$pid"; expect_status=129 ;;
      brevan-crash) kill -SEGV "$pid"; expect_status=any ;;
    esac
    ;;
  *) fail "unknown case" ;;
esac

wait_for "the program to exit" exited
status=$(cat "$out/status")
if [ "$expect_status" != any ] && [ "$status" != "$expect_status" ]; then
  fail "exit status $status, wanted $expect_status"
fi
[ "$case_name" != brevan-crash ] || [ "$status" != 0 ] || fail "a crashed run exited 0"

# The terminal is back in its normal modes and on the normal screen.
modes=$(cat "$out/stty")
for mode in icanon echo isig icrnl opost; do
  grep -qE "(^| )$mode( |$)" <<<"$modes" || fail "terminal mode $mode not restored: $modes"
done
alternate_on && fail "still on the alternate screen"
wait_for "the cursor to be shown" [ "$(tmux_ display -p '#{cursor_flag}')" = 1 ]

# The page is left where DOS left it, the prompt (here EXIT=) on the cursor's row.
mapfile -t lines < <(pane)
prompt_row=0
for i in "${!lines[@]}"; do
  if [[ ${lines[$i]} == EXIT=* ]]; then prompt_row=$((i + 1)); fi
done
nonblank_above() {
  local n=0
  for ((i = 0; i < prompt_row - 1; i++)); do
    [[ ${lines[$i]} =~ [^[:space:]] ]] && n=$((n + 1))
  done
  echo "$n"
}
case "$case_name" in
  kelvix-exit)
    [ "$prompt_row" = 4 ] || fail "prompt on row $prompt_row, wanted 4"
    [ "$(nonblank_above)" -ge 2 ] || fail "the closing lines are missing"
    ;;
  brevan-exit)
    [ "$prompt_row" = 23 ] || fail "prompt on row $prompt_row, wanted 23"
    [ "$(nonblank_above)" -ge 10 ] || fail "the end screen is missing"
    ;;
  *)
    [ "$prompt_row" -ge 1 ] || fail "no prompt"
    ;;
esac
echo "ok ($case_name): exit $status, prompt on row $prompt_row"
