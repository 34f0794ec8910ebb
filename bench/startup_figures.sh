#!/usr/bin/env bash
# Figures of start-up and memory outside the window: from the fork to the end
# of kelvix's first frame on a pseudo-terminal, its memory there, the peak
# memory of headless runs of both programs, and which libraries each kind of
# run loads (SDL only for the window). Figures, not tests: nothing is
# asserted. Wall-clock figures: run on an otherwise quiet machine; the best
# of the runs is the least disturbed.
# usage: bench/startup_figures.sh BUILD_DIR [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "$1")
runs=${2:-20}
kelvix="$build/viewer/kelvix"
brevan="$build/show/brevan"
figures="$build/bench/terminal_pty_figures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$figures" startup "$kelvix" "$root/samples" "$runs"

# Peak RSS in KiB of a headless run: the median of five.
peak() {
  local dir=$1
  shift
  for _ in 1 2 3 4 5; do
    (cd "$dir" && /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)
  done | sort -n | sed -n 3p
}
echo "kelvix headless (a file viewed): peak RSS $(peak "$root/samples" "$kelvix" \
  --display=headless --keys "Down Enter Esc Esc") KiB"
echo "brevan headless (the whole show): peak RSS $(peak "$work" "$brevan" \
  --display=headless --keys "wait:3000 Space wait:3000") KiB"

# The libraries the dynamic loader brings in for a run, by name.
libraries() {
  (cd "$root/samples" && LD_DEBUG=libs "$@" 2>&1 >/dev/null) |
    sed -n 's/.*calling init: .*\/\([^/]*\.so[^ ]*\)$/\1/p' | sort -u
}
headless=$(libraries "$kelvix" --display=headless --keys "Esc")
echo "kelvix headless loads $(echo "$headless" | wc -l) libraries," \
  "SDL among them: $(echo "$headless" | grep -c SDL || true)"
echo "  $(echo "$headless" | tr '\n' ' ')"
