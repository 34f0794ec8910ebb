#!/usr/bin/env python3
"""Check and preview packed-screen sources (.screen).

usage: preview_screen.py [--plain] [--no-color] [--geometry NAME] FILE...

Checks the legend, the text/attribute sections, CP437-only glyphs and
the row lengths, then draws the screen in the terminal with 24-bit
colours (or as plain text with --plain).

--geometry list|help|end additionally checks the cell layout expected for
the viewer list screen, the viewer help screen and the show end screen.
By default the geometry is picked from the file name (list.screen,
help.screen, end.screen).
"""
import os
import sys

ROWS, COLS = 25, 80

# CP437 bytes 80h-FFh and 20h-7Eh (7Fh is the house glyph)
_HIGH = ("ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
         "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
         "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0")
CP437 = {chr(c): c for c in range(0x20, 0x7F)}
CP437["⌂"] = 0x7F
for i, ch in enumerate(_HIGH):
    CP437[ch] = 0x80 + i
assert len(_HIGH) == 128

PALETTE = [
    (0x00, 0x00, 0x00), (0x00, 0x00, 0xAA), (0x00, 0xAA, 0x00), (0x00, 0xAA, 0xAA),
    (0xAA, 0x00, 0x00), (0xAA, 0x00, 0xAA), (0xAA, 0x55, 0x00), (0xAA, 0xAA, 0xAA),
    (0x55, 0x55, 0x55), (0x55, 0x55, 0xFF), (0x55, 0xFF, 0x55), (0x55, 0xFF, 0xFF),
    (0xFF, 0x55, 0x55), (0xFF, 0x55, 0xFF), (0xFF, 0xFF, 0x55), (0xFF, 0xFF, 0xFF),
]


class ScreenError(Exception):
    pass


def parse(path):
    """Return (legend, text_rows, attr_rows) or raise ScreenError."""
    with open(path, "rb") as f:
        raw = f.read()
    try:
        src = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        raise ScreenError(f"not UTF-8: {e}")
    lines = src.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    lines = [l[:-1] if l.endswith("\r") else l for l in lines]
    legend = {}
    i = 0
    while i < len(lines) and not lines[i].startswith("--- "):
        ln = lines[i]
        i += 1
        if ln.startswith("#") or ln.strip() == "":
            continue
        if not ln.startswith("legend "):
            raise ScreenError(f"line {i}: expected 'legend' or comment, got {ln!r}")
        rest = ln[len("legend "):]
        if len(rest) != 4 or rest[1] != " ":
            raise ScreenError(f"line {i}: legend must be 'legend <char> <hh>'")
        ch, hx = rest[0], rest[2:]
        try:
            val = int(hx, 16)
        except ValueError:
            raise ScreenError(f"line {i}: bad attribute {hx!r}")
        if hx != hx.strip() or len(hx) != 2:
            raise ScreenError(f"line {i}: attribute must be two hex digits")
        if ch in legend:
            raise ScreenError(f"line {i}: legend {ch!r} defined twice")
        legend[ch] = val
    if i >= len(lines) or lines[i] != "--- text":
        raise ScreenError("missing '--- text' marker")
    i += 1
    text = []
    while i < len(lines) and lines[i] != "--- attributes":
        if lines[i].startswith("--- "):
            raise ScreenError(f"line {i+1}: unexpected marker {lines[i]!r}")
        text.append(lines[i])
        i += 1
    if i >= len(lines):
        raise ScreenError("missing '--- attributes' marker")
    i += 1
    attrs = lines[i:]
    for n, a in enumerate(attrs):
        if a.startswith("--- ") or a.startswith("#"):
            raise ScreenError(f"attribute row {n+1}: markers/comments not allowed here")
    if len(text) != len(attrs):
        raise ScreenError(f"text has {len(text)} rows, attributes {len(attrs)}")
    if len(text) > ROWS:
        raise ScreenError(f"{len(text)} rows, at most {ROWS}")
    for r, (t, a) in enumerate(zip(text, attrs), 1):
        if len(a) > COLS:
            raise ScreenError(f"row {r}: attribute line is {len(a)} long (> {COLS})")
        if len(t) > len(a):
            raise ScreenError(f"row {r}: text ({len(t)}) longer than attributes ({len(a)})")
        for c, ch in enumerate(t, 1):
            if ch not in CP437:
                raise ScreenError(f"row {r} col {c}: {ch!r} (U+{ord(ch):04X}) is not a CP437 glyph")
        for c, ch in enumerate(a, 1):
            if ch not in legend:
                raise ScreenError(f"row {r} col {c}: attribute char {ch!r} not in legend")
    return legend, text, attrs


def cells(legend, text, attrs):
    """25x80 grid of (char, attr) or None for cells not written."""
    grid = [[None] * COLS for _ in range(ROWS)]
    for r, (t, a) in enumerate(zip(text, attrs)):
        t = t.ljust(len(a))
        for c in range(len(a)):
            grid[r][c] = (t[c], legend[a[c]])
    return grid


def packed_size(grid):
    """Rough size estimate: (char, attr, count) runs of 3 bytes each plus a
    2-byte header per written row."""
    size = 0
    for row in grid:
        run = None
        written = False
        for cell in row:
            if cell is None:
                run = None
                continue
            written = True
            if cell != run:
                size += 3
                run = cell
        if written:
            size += 2
    return size


# --- layout checks -----------------------------------------------------------

def _row(grid, r):
    return grid[r - 1]


def _extent(grid, r):
    row = _row(grid, r)
    n = 0
    for c, cell in enumerate(row, 1):
        if cell is not None:
            n = c
    return n


def _string_at(grid, r, c, s):
    row = _row(grid, r)
    got = "".join((row[c - 1 + k] or ("\0", 0))[0] for k in range(len(s)))
    return got == s


def geometry_list(grid):
    errs = []
    for r in range(1, 24):
        if _extent(grid, r) > 78:
            errs.append(f"row {r} extends to column {_extent(grid, r)} (> 78)")
    for r in range(1, 11):
        if _extent(grid, r) == 0:
            errs.append(f"logo row {r} is empty")
    for r in (11, 12, 23):
        if _extent(grid, r) < 78:
            errs.append(f"frame row {r} does not reach column 78")
    for r in range(13, 23):
        row = _row(grid, r)
        for c in (2, 3, 77, 78):
            if row[c - 1] is None:
                errs.append(f"row {r} col {c}: frame edge not written")
        for c in range(4, 77):
            if row[c - 1] != (" ", 0x08):
                errs.append(f"row {r} col {c}: list area must be blank in 08h, got {row[c-1]}")
                break
    row = _row(grid, 24)
    if _extent(grid, 24) != 76:
        errs.append(f"status row ends at column {_extent(grid, 24)}, not 76")
    for c in range(1, 77):
        if row[c - 1] is None or row[c - 1][1] != 0x0A:
            errs.append(f"status row col {c} not in attribute 0Ah")
            break
    want = "   KELViX v0.00001ß".ljust(67) + "hELP ■ F1"
    got = "".join((x or ("?", 0))[0] for x in row[:76])
    if got != want:
        errs.append(f"status row text is {got!r}, want {want!r}")
    if _extent(grid, 25):
        errs.append("row 25 must not be written")
    return errs


def geometry_help(grid):
    errs = []
    for r in range(1, 26):
        if _extent(grid, r) > 77:
            errs.append(f"row {r} extends to column {_extent(grid, r)} (> 77)")
    for r in range(22, 26):
        if _extent(grid, r):
            errs.append(f"row {r} must not be written")
    for r in range(11, 21):
        row = _row(grid, r)
        for c in (2, 3, 76, 77):
            if row[c - 1] is None or row[c - 1][0] == " ":
                errs.append(f"row {r} col {c}: panel edge missing")
        inner = "".join((x or (" ", 0))[0] for x in row[3:75])
        if r not in (11, 12, 13, 15, 17, 20) and inner.strip():
            errs.append(f"row {r}: inner panel row must be blank")
        if r in (11, 12, 13, 15, 17, 20) and not inner.strip():
            errs.append(f"row {r}: expected a text line")
    for r in (10, 21):
        row = _row(grid, r)
        for c in range(2, 78):
            if row[c - 1] is None or row[c - 1][0] == " ":
                errs.append(f"row {r} col {c}: panel top/bottom edge has a gap")
                break
    return errs


def geometry_end(grid):
    errs = []
    for r in range(1, 12):
        if _extent(grid, r) == 0:
            errs.append(f"logo row {r} is empty")
    for r in (12, 21, 23, 24, 25):
        if _extent(grid, r):
            errs.append(f"row {r} must not be written")
    for r in list(range(13, 21)) + [22]:
        row = _row(grid, r)
        n = _extent(grid, r)
        want_attr = 0x08 if r == 22 else 0x07
        txt = "".join(x[0] for x in row[:n])
        if not txt.strip():
            errs.append(f"row {r}: expected a line of text")
            continue
        if any(x is None or x[1] != want_attr for x in row[:n]):
            errs.append(f"row {r}: expected attribute {want_attr:02X}h throughout")
        if txt != txt.rstrip():
            errs.append(f"row {r}: written past the end of its text")
        lead = len(txt) - len(txt.lstrip())
        body = len(txt.strip())
        if abs(lead - (COLS - body - lead)) > 1:
            errs.append(f"row {r}: not centred (lead {lead}, trail {COLS - body - lead})")
    return errs


GEOMETRY = {"list": geometry_list, "help": geometry_help, "end": geometry_end}


def show(grid, plain=False, colour=True):
    out = []
    for row in grid:
        line = []
        last = None
        for cell in row:
            ch, at = cell if cell is not None else ("·" if plain else " ", None)
            if plain or not colour:
                line.append(ch if cell is not None or plain else " ")
                continue
            if at != last:
                if at is None:
                    line.append("\x1b[0m")
                else:
                    fg = PALETTE[at & 15]
                    bg = PALETTE[(at >> 4) & 7]
                    line.append("\x1b[38;2;%d;%d;%dm\x1b[48;2;%d;%d;%dm" % (fg + bg))
                last = at
            line.append(ch)
        if colour and not plain:
            line.append("\x1b[0m")
        out.append("".join(line).rstrip() if plain else "".join(line))
    return "\n".join(out)


def main(argv):
    plain = "--plain" in argv
    colour = "--no-color" not in argv
    geo = None
    files = []
    it = iter(argv)
    for a in it:
        if a == "--geometry":
            geo = next(it, None)
        elif a.startswith("--"):
            continue
        else:
            files.append(a)
    if not files:
        print(__doc__)
        return 2
    status = 0
    for path in files:
        try:
            legend, text, attrs = parse(path)
        except (OSError, ScreenError) as e:
            print(f"{path}: ERROR: {e}")
            status = 1
            continue
        grid = cells(legend, text, attrs)
        kind = geo or os.path.splitext(os.path.basename(path))[0]
        errs = GEOMETRY[kind](grid) if kind in GEOMETRY else []
        print(show(grid, plain=plain, colour=colour))
        for e in errs:
            print(f"{path}: LAYOUT: {e}")
        if errs:
            status = 1
        extents = ", ".join(f"{r+1}:{_extent(grid, r+1)}" for r in range(ROWS))
        print(f"{path}: {len(text)} rows, ~{packed_size(grid)} bytes packed, "
              f"{'OK' if not errs else 'LAYOUT ERRORS'}")
        print(f"  last written column per row: {extents}")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
