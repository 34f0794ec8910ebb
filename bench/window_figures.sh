#!/usr/bin/env bash
# Figures of the window display, in a private Xvfb: the CPU kelvix and brevan
# use while they wait for a key, the CPU of kelvix's exit effect, and the
# memory (peak RSS) of each run, with the threads and the libraries mapped
# (a GL renderer on this machine is Mesa's llvmpipe, libLLVM among them).
# Figures, not tests: nothing is asserted.
# usage: bench/window_figures.sh BUILD_DIR [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
seconds=${2:-10}
kelvix="$build/viewer/kelvix"
brevan="$build/show/brevan"
hz=$(getconf CLK_TCK)
work=$(mktemp -d)

xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it listens.
Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kib() { awk '/VmHWM/ {print $2}' "/proc/$1/status"; }
percent() { awk -v t="$1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f%%", 100 * t / hz / s }'; }
mapped() {
  local libraries llvm
  libraries=$(awk '$6 ~ /\.so/ {print $6}' "/proc/$1/maps" | sort -u)
  llvm=$(echo "$libraries" | grep -c libLLVM || true)
  echo "$(echo "$libraries" | wc -l) libraries mapped (libLLVM: $llvm), $(ls "/proc/$1/task" | wc -l) threads"
}

# A program waiting for a key: CPU over the given seconds, once the picture stands.
idle_figure() {
  local name=$1 program=$2 dir=$3 settle=$4
  (cd "$dir" && exec "$program" --display=window >/dev/null 2>&1) &
  program_pid=$!
  sleep "$settle"
  local before after
  before=$(ticks "$program_pid")
  sleep "$seconds"
  after=$(ticks "$program_pid")
  echo "$name waiting for a key: $((after - before)) ticks in $seconds s = $(percent $((after - before)) "$seconds") of a core; peak RSS $(peak_kib "$program_pid") KiB; $(mapped "$program_pid")"
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

idle_figure "kelvix (list)" "$kelvix" "$root/samples" 3
idle_figure "brevan (picture)" "$brevan" "$work" 6

# kelvix's roll and wipe: Esc at 2 s of machine time; CPU from then to exit.
(cd "$root/samples" && exec "$kelvix" --display=window --keys "wait:2000 Esc" >/dev/null 2>&1) &
program_pid=$!
sleep 2
start=$(ticks "$program_pid")
began=$(date +%s.%N)
last=$start
peak=0
while [ -e "/proc/$program_pid/stat" ] && now=$(ticks "$program_pid" 2>/dev/null); do
  last=$now
  peak=$(peak_kib "$program_pid" 2>/dev/null || echo "$peak")
  sleep 0.05
done
ended=$(date +%s.%N)
wait "$program_pid" 2>/dev/null || true
program_pid=""
span=$(awk -v a="$began" -v b="$ended" 'BEGIN { printf "%.2f", b - a }')
echo "kelvix exit effect: $((last - start)) ticks in $span s = $(percent $((last - start)) "$span") of a core; peak RSS $peak KiB"
