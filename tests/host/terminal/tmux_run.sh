#!/usr/bin/env bash
# Runs one of the programs on the terminal display inside a private tmux server
# and checks what a person would see: the screen left for the prompt, the exit
# status, and a terminal back in its normal modes.
#
# usage: tmux_run.sh CASE PROGRAM WORKDIR
#   kelvix-exit    Down Enter PgDn Esc Esc: closing lines, prompt on row 4; in a
#                  UTF-8 locale, nothing on standard error
#   kelvix-alt     Alt-x does not quit the list; then Esc does
#   kelvix-80x24   the list whole at 80x24, its status line on row 24
#   kelvix-hatch   Ctrl-C three times: exit 130 at once, the prompt on a
#                  line of its own below the list
#   kelvix-dumb    TERM=dumb: refused with a message, exit 2, nothing taken over
#   kelvix-ascii   LC_ALL=C: the list's blocks as ASCII stand-ins, and one line
#                  on standard error at exit saying why
#   brevan-exit    any key: end screen, prompt on row 23
#   brevan-break   Ctrl-C: exit 255
#   brevan-symbols inside tmux the picture is block symbols, even where the
#                  environment names a terminal that shows pixels; then as exit
#   NAME-signal-SIG  SIG sent to the program (kelvix in its list, brevan in a
#                  fade): 128 + n for the signals that end it, any non-zero
#                  status for faults; the terminal restored either way, the
#                  prompt on a line of its own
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
pane_has_blocks() { pane | grep -qF -e '▀' -e '▌' -e '▛' -e '▞'; }
cursor_shown() { [ "$(tmux_ display -p '#{cursor_flag}')" = 1 ]; }

# The pane's shell clears the screen, runs the program, then records its exit
# status and the terminal's modes where the prompt would come.
columns=100 rows=30 env_prefix="LC_ALL=C.UTF-8"
case "$case_name" in
  kelvix-80x24) columns=80 rows=24 ;;
  kelvix-dumb) env_prefix="TERM=dumb" ;;
  kelvix-ascii) env_prefix="LC_ALL=C" ;;
  brevan-symbols) env_prefix="LC_ALL=C.UTF-8 TERM_PROGRAM=iTerm.app" ;;
esac
cat > "$out/run.sh" <<SCRIPT
printf '\033[H\033[2J'
cd "$workdir"
env $env_prefix "$program" 2> "$out/stderr"
code=\$?
printf 'EXIT=%d' "\$code"
stty -a > "$out/stty"
echo "\$code" > "$out/status"
exec sleep 600
SCRIPT
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
tmux_ new-session -d -x "$columns" -y "$rows" "bash --norc --noprofile $out/run.sh"
if [ "$case_name" = kelvix-dumb ]; then
  wait_for "the program to exit" exited
  [ "$(cat "$out/status")" = 2 ] || fail "exit status $(cat "$out/status"), wanted 2"
  grep -q "cannot place the cursor" "$out/stderr" || fail "message: $(cat "$out/stderr")"
  alternate_on && fail "the alternate screen was taken"
  echo "ok ($case_name): $(cat "$out/stderr")"
  exit 0
fi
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
  kelvix-alt)
    wait_for "the file list" list_shown
    # The list takes Alt-x and stays: F1 then opens the help over it, and
    # the key that closes the help brings the list back.
    tmux_ send-keys M-x F1
    wait_for "the help screen" list_gone
    tmux_ send-keys Escape
    wait_for "the file list again" list_shown
    tmux_ send-keys Escape
    ;;
  kelvix-80x24)
    wait_for "the file list" list_shown
    [[ $(pane | sed -n 24p) == "   KELViX v0.00001ß"* ]] || fail "row 24: $(pane | sed -n 24p)"
    tmux_ send-keys Escape
    ;;
  kelvix-ascii)
    wait_for "the file list" list_shown
    pane | grep -q '[^ -~]' && fail "characters outside ASCII on screen"
    pane_has '##' || fail "no block stand-ins"
    tmux_ send-keys Escape
    ;;
  kelvix-hatch)
    wait_for "the file list" list_shown
    tmux_ send-keys C-c C-c C-c
    expect_status=130
    ;;
  brevan-exit)
    wait_for "the picture" pane_has_blocks
    tmux_ send-keys x
    ;;
  brevan-symbols)
    wait_for "the picture as block symbols" pane_has_blocks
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
  *-signal-*)
    signal=${case_name##*-signal-}
    wait_for "the program's process" program_pid
    [[ $case_name != kelvix-* ]] || wait_for "the file list" list_shown
    pid=$(program_pid)
    kill -s "$signal" "$pid"
    case "$signal" in
      SEGV | ILL | TRAP | SYS | BUS | FPE | ABRT) expect_status=any ;;
      *) expect_status=$((128 + $(kill -l "$signal"))) ;;
    esac
    ;;
  *) fail "unknown case" ;;
esac

wait_for "the program to exit" exited
status=$(cat "$out/status")
if [ "$expect_status" != any ] && [ "$status" != "$expect_status" ]; then
  fail "exit status $status, wanted $expect_status"
fi
[ "$expect_status" != any ] || [ "$status" != 0 ] || fail "a crashed run exited 0"

# The terminal is back in its normal modes and on the normal screen.
modes=$(cat "$out/stty")
for mode in icanon echo isig icrnl opost; do
  grep -qE "(^| )$mode( |$)" <<<"$modes" || fail "terminal mode $mode not restored: $modes"
done
alternate_on && fail "still on the alternate screen"
wait_for "the cursor to be shown" cursor_shown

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
  kelvix-exit | kelvix-alt | kelvix-80x24 | kelvix-ascii)
    [ "$prompt_row" = 4 ] || fail "prompt on row $prompt_row, wanted 4"
    [ "$(nonblank_above)" -ge 2 ] || fail "the closing lines are missing"
    ;;
  brevan-exit | brevan-symbols)
    [ "$prompt_row" = 23 ] || fail "prompt on row $prompt_row, wanted 23"
    [ "$(nonblank_above)" -ge 10 ] || fail "the end screen is missing"
    ;;
  *)
    # A run cut short leaves the prompt a fresh line of its own below the page.
    [ "$prompt_row" -ge 1 ] || fail "no prompt"
    [[ ${lines[$((prompt_row - 1))]} =~ ^EXIT=[0-9]+$ ]] ||
      fail "the prompt shares its line: ${lines[$((prompt_row - 1))]}"
    ;;
esac
case "$case_name" in
  kelvix-exit) [ ! -s "$out/stderr" ] || fail "standard error: $(cat "$out/stderr")" ;;
  kelvix-ascii)
    [ "$(grep -c 'ASCII stand-ins.*UTF-8' "$out/stderr")" = 1 ] && [ "$(wc -l <"$out/stderr")" = 1 ] ||
      fail "standard error, wanted one line on the locale: $(cat "$out/stderr")"
    ;;
esac
echo "ok ($case_name): exit $status, prompt on row $prompt_row"
