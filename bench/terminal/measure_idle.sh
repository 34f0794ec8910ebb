#!/usr/bin/env bash
# Reports the CPU a program on the terminal display uses while it waits for a
# key: runs it in a private tmux server and reads its utime + stime over 10 s.
# usage: measure_idle.sh PROGRAM WORKDIR [SECONDS]
set -euo pipefail
program=$(realpath "$1")
workdir=$2
seconds=${3:-10}
socket="kbidle-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true' EXIT

tmux_ new-session -d -x 100 -y 30 "cd '$workdir' && '$program'; sleep 600"
pid=""
for _ in $(seq 1 100); do
  pid=$(pgrep -P "$(tmux_ display -p '#{pane_pid}')" | head -n 1 || true)
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "the program did not start" >&2; exit 1; }
sleep 5  # past start-up and any fade, to the wait for a key

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle CPU: %d ticks in %d s = %.2f%% of a core\n", t, s, 100 * t / hz / s }'
