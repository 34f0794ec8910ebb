#!/usr/bin/env bash
# Builds the Release programs and prints the terminal display's figures: the
# time from the fork to the first frame, key latency, brevan's CPU (the median of 3 runs), bytes and pictures sent for a
# whole run at 80x25 and 132x43 in each way of showing its picture, the
# picture's cost over a fade and a blackout, bytes per frame, CPU while idle,
# how soon SIGTERM ends a long listing and a long load, and how soon SIGTERM
# and SIGHUP end the show while the terminal has stopped reading.
# Wall-clock figures: run on an otherwise quiet machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/rel"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKB_TESTS=ON -DKB_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target kelvix brevan terminal_pty_figures terminal_frame_bytes \
  terminal_picture_figures >/dev/null
figures="$build/bench/terminal_pty_figures"
kelvix="$build/viewer/kelvix"
brevan="$build/show/brevan"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/art" "$work/names" "$work/big"
# The samples, and first in the list a file long enough for PgDn to scroll.
cp "$root"/samples/* "$work/art/"
for i in $(seq 1 100); do printf '\033[1;3%dmline %d of a long file\r\n' $((i % 7 + 1)) "$i"; done \
  > "$work/art/ALONG.ANS"

"$figures" startup "$kelvix" "$work/art"
"$figures" latency "$kelvix" "$work/art"
for signal in 15 1; do "$figures" stall "$brevan" "$signal"; done
for size in "80 25" "132 43"; do
  for way in symbols sixel kitty iterm2; do
    # shellcheck disable=SC2086
    "$figures" cpu "$brevan" $size "$way" 3
  done
done
"$build/bench/terminal_picture_figures"
"$build/bench/terminal_frame_bytes"
"$root/bench/terminal/measure_idle.sh" "$kelvix" "$root/samples" 5

# 100,000 long names that share a stem, so each needs an alias; the signal
# comes while they are listed.
(cd "$work/names" && seq 1 100000 | sed 's/.*/long art name &.ans/' | xargs -d '\n' touch)
"$figures" signal "$kelvix" "$work/names" none 100
head -c 512M /dev/zero | tr '\0' '\r' > "$work/big/BIG.ANS"
"$figures" signal "$kelvix" "$work/big" enter
