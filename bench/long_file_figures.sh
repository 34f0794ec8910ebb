#!/usr/bin/env bash
# Figures of kelvix viewing a 1 GiB file that never reaches row 250 or a 0x1A,
# so the pager reads all of it, one DOS read per byte: carriage returns only,
# then one open sequence of digits. Each file is made in a directory under
# /tmp, viewed headless (Enter, a snapshot, Escape twice) and removed.
# Printed: the run's CPU (user + system), wall time and peak RSS, and the
# machine time of the snapshot (DOS calls take none, so it stays 100 ms).
# Figures, not tests: nothing is asserted.
# usage: bench/long_file_figures.sh BUILD_DIR [MIB]
set -euo pipefail
build=$(realpath "$1")
mib=${2:-1024}
kelvix="$build/viewer/kelvix"
work=$(mktemp -d /tmp/kb-long-figures-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Prints the figures of one view of $work/ART.ANS.
view_figure() {
  local name=$1
  (cd "$work" && /usr/bin/time -o "$work/time" \
    -f '%U %S %e %M' "$kelvix" --display=headless --keys "Enter snap:$work/page.json Esc Esc" \
    >/dev/null)
  local user system wall peak_kib shown_ms
  read -r user system wall peak_kib <"$work/time"
  shown_ms=$(sed -n 's/.*"time_ms": \([0-9]*\).*/\1/p' "$work/page.json")
  echo "$name: $(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }') s CPU" \
    "($user user, $system system), $wall s wall, peak RSS $peak_kib KiB;" \
    "snapshot after Enter at $shown_ms ms of machine time"
}

# $mib MiB of the byte given in octal, after the head given.
make_file() {
  { printf '%b' "$1"; head -c $((mib << 20)) /dev/zero | tr '\0' "\\$2"; } >"$work/ART.ANS"
  cat "$work/ART.ANS" >/dev/null  # into the page cache, as for the run after it
}

make_file '' 015
view_figure "$mib MiB of carriage returns"
make_file '\033[' 067
view_figure "ESC [ then $mib MiB of digits"
