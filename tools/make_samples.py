#!/usr/bin/env python3
"""Build the sample art pack in samples/.

All pieces are drawn here, by code and by hand, so the pack can be
rebuilt byte for byte:  python3 tools/make_samples.py
Check the pack:          python3 tools/make_samples.py --check

Files are what a DOS viewer of 1995 reads: code page 437 bytes, CR LF
line ends, ESC[..m colours, cursor moves, then (mostly) an end-of-file
byte 1Ah and a SAUCE record.
"""
import math
import os
import random
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "samples")
ESC = "\x1b"
WIDTH = 79          # keep every line short of the last column

# ---------------------------------------------------------------------------
# block font, 8 rows a letter (the same hand as the viewer logo)
G = {}
G['K'] = [
"▄▄▄▄     ▄▄▄▄",
"████   ▄███▀ ",
"████ ▄███▀   ",
"████▄██▀     ",
"███████▄     ",
"████ ▀███▄   ",
"████   ▀███▄ ",
"▀▀▀▀     ▀▀▀▀",
]
G['E'] = [
"▄▄▄▄▄▄▄▄▄▄",
"██████████",
"████      ",
"████████  ",
"████▀▀▀▀  ",
"████      ",
"██████████",
"▀▀▀▀▀▀▀▀▀▀",
]
G['L'] = [
"▄▄▄▄      ",
"████      ",
"████      ",
"████      ",
"████      ",
"████      ",
"██████████",
"▀▀▀▀▀▀▀▀▀▀",
]
G['V'] = [
"▄▄▄▄      ▄▄▄▄",
"████      ████",
"▐███▌    ▐███▌",
" ████    ████ ",
" ▐███▌  ▐███▌ ",
"  ████▄▄████  ",
"   ▀██████▀   ",
"     ▀▀▀▀     ",
]
G['i'] = [
"    ",
"▄██▄",
"▀██▀",
"▄▄▄▄",
"████",
"████",
"████",
"▀▀▀▀",
]
G['X'] = [
"▄▄▄▄      ▄▄▄▄",
"▀███▄    ▄███▀",
"  ▀███▄▄███▀  ",
"    ▀████▀    ",
"    ▄████▄    ",
"  ▄███▀▀███▄  ",
"▄███▀    ▀███▄",
"▀▀▀▀      ▀▀▀▀",
]
G['h'] = [
"▄▄▄▄      ",
"████      ",
"████▄▄▄▄  ",
"█████████▄",
"████  ████",
"████  ████",
"████  ████",
"▀▀▀▀  ▀▀▀▀",
]
G['P'] = [
"▄▄▄▄▄▄▄▄▄ ",
"█████████▄",
"████  ████",
"████  ████",
"█████████▀",
"████▀▀▀▀  ",
"████      ",
"▀▀▀▀      ",
]
G['N'] = [
"▄▄▄▄▄     ▄▄▄▄",
"██████    ████",
"███████   ████",
"████▀███▄ ████",
"████ ▀███▄████",
"████   ▀██████",
"████     ▀████",
"▀▀▀▀      ▀▀▀▀",
]
G['O'] = [
"  ▄▄▄▄▄▄▄▄  ",
"▄██████████▄",
"████    ████",
"████    ████",
"████    ████",
"████    ████",
"▀██████████▀",
"  ▀▀▀▀▀▀▀▀  ",
]
G['C'] = [
"  ▄▄▄▄▄▄▄▄ ",
"▄█████████▀",
"████       ",
"████       ",
"████       ",
"████       ",
"▀█████████▄",
"  ▀▀▀▀▀▀▀▀ ",
]
G['T'] = [
"▄▄▄▄▄▄▄▄▄▄▄▄",
"████████████",
"    ████    ",
"    ████    ",
"    ████    ",
"    ████    ",
"    ████    ",
"    ▀▀▀▀    ",
]
G['S'] = [
"  ▄▄▄▄▄▄▄▄▄ ",
"▄██████████▀",
"████        ",
"▀█████████▄ ",
"        ████",
"        ████",
"▀█████████▀ ",
"  ▀▀▀▀▀▀▀▀  ",
]
for _k, _v in G.items():
    _w = max(len(r) for r in _v)
    G[_k] = [r.ljust(_w) for r in _v]


def word(s, gap=1):
    rows = [""] * 8
    for i, ch in enumerate(s):
        for r in range(8):
            rows[r] += (" " * gap if i else "") + G[ch][r]
    return rows


# ---------------------------------------------------------------------------
# a canvas of cells (char, fg 0-15, bg 0-7)

BLANK = (" ", 7, 0)


class Canvas:
    def __init__(self, rows, cols=WIDTH):
        self.rows, self.cols = rows, cols
        self.g = [[BLANK] * cols for _ in range(rows)]

    def put(self, r, c, s, fg=7, bg=0):
        if not 0 <= r < self.rows:
            return
        for i, ch in enumerate(s):
            if 0 <= c + i < self.cols:
                self.g[r][c + i] = (ch, fg, bg)

    def cell(self, r, c, ch, fg=7, bg=0):
        if 0 <= r < self.rows and 0 <= c < self.cols:
            self.g[r][c] = (ch, fg, bg)

    def text(self, r, c, parts):
        for s, fg in parts:
            self.put(r, c, s, fg)
            c += len(s)

    def centre(self, r, s, fg=7, bg=0):
        self.put(r, (self.cols - len(s)) // 2, s, fg, bg)

    def logo(self, r0, c0, w, rowstyle, shadow=None, gap=1):
        """Draw a word in the block font; rowstyle[i] = (fill, fg, bg, edge_fg)."""
        rows = word(w, gap)
        if shadow:
            for i, ln in enumerate(rows):
                for j, ch in enumerate(ln):
                    if ch != " ":
                        below = rows[i + 1][j + 1] if i + 1 < 8 and j + 1 < len(ln) else " "
                        if below == " ":
                            self.cell(r0 + i + 1, c0 + j + 1, *shadow)
        for i, ln in enumerate(rows):
            fch, ffg, fbg, efg = rowstyle[i]
            for j, ch in enumerate(ln):
                if ch == "█":
                    self.cell(r0 + i, c0 + j, fch, ffg, fbg)
                elif ch != " ":
                    self.cell(r0 + i, c0 + j, ch, efg, 0)
        return len(rows[0])


def sgr(cur, fg, bg):
    """Escape sequence taking the attribute state cur=(fg,bg) to (fg,bg)."""
    cfg, cbg = cur
    if (fg, bg) == cur:
        return ""
    p = []
    if cfg >= 8 and fg < 8:
        p = ["0"]
        cfg, cbg = 7, 0
    if fg >= 8 and cfg < 8:
        p.append("1")
    if (fg & 7) != (cfg & 7):
        p.append(str(30 + (fg & 7)))
    if bg != cbg:
        p.append(str(40 + bg))
    return ESC + "[" + ";".join(p) + "m"


def ansi(canvas, clear=True, skip=True):
    """Encode a canvas as ANSI text (a str of CP437 glyphs)."""
    out = [ESC + "[0m"]
    if clear:
        out.append(ESC + "[2J" + ESC + "[1;1H")
    cur = (7, 0)
    for row in canvas.g:
        n = len(row)
        while n and row[n - 1][0] == " " and row[n - 1][2] == 0:
            n -= 1
        c = 0
        line = []
        while c < n:
            ch, fg, bg = row[c]
            if skip and ch == " " and bg == 0:
                k = c
                while k < n and row[k][0] == " " and row[k][2] == 0:
                    k += 1
                if k - c >= 3:
                    line.append(ESC + "[%dC" % (k - c))
                    c = k
                    continue
            if ch == " " and bg == cur[1]:
                line.append(" ")       # a blank only needs the background
            else:
                line.append(sgr(cur, fg, bg) + ch)
                cur = (fg, bg)
            c += 1
        out.append("".join(line) + "\r\n")
    out.append(ESC + "[0m")
    return "".join(out)


def sauce(body, title, author, group, date, ftype, rows, comments=()):
    """Body bytes + 1Ah + optional COMNT block + SAUCE record."""
    def field(s, n):
        b = s.encode("cp437")[:n]
        return b + b" " * (n - len(b))
    rec = (b"SAUCE00" + field(title, 35) + field(author, 20) + field(group, 20)
           + date.encode("ascii") + struct.pack("<I", len(body))
           + bytes([1, ftype]) + struct.pack("<HHHH", 80, rows, 0, 0)
           + bytes([len(comments), 0]) + b"\0" * 22)
    assert len(rec) == 128
    com = b""
    if comments:
        com = b"COMNT" + b"".join(field(c, 64) for c in comments)
    return body + b"\x1a" + com + rec


# ---------------------------------------------------------------------------
# the pieces

def stars(cv, rnd, n, rows=None, chars="··∙.*+", cols=(8, 7, 15, 8, 9)):
    rows = rows or range(cv.rows)
    rows = list(rows)
    for _ in range(n):
        r, c = rnd.choice(rows), rnd.randrange(cv.cols)
        if cv.g[r][c] == BLANK:
            cv.cell(r, c, rnd.choice(chars), rnd.choice(cols))


def piece_xenon():
    rnd = random.Random(1995)
    cv = Canvas(25)
    stars(cv, rnd, 70)
    st = [("█", 15, 0, 15), ("█", 11, 0, 15), ("▓", 11, 3, 11), ("█", 3, 0, 11),
          ("▓", 3, 1, 3), ("▒", 3, 1, 3), ("▓", 1, 0, 1), ("█", 1, 0, 1)]
    w = cv.logo(4, 6, "XENON", st, shadow=("░", 8, 0))
    cv.put(13, 6, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 1)
    cv.put(13, 6, "▀▀▀▀▀▀▀▀▀▀▀▀", 9)
    cv.put(13, 30, "▀▀▀▀▀▀", 11)
    cv.text(15, 9, [("the noble gas of the ", 8), ("ansi", 11), (" scene", 8),
                    ("  ·  ", 1), ("memberlist & logos inside", 3)])
    cv.put(16, 63, "crn/mrz", 8)
    for r, s in ((18, "░░░░░▒▒▒▒▒▓▓▓▓▓█████"), ):
        pass
    # a lit horizon at the bottom
    cv.put(21, 0, "▄" * WIDTH, 1)
    cv.put(22, 0, "▓" * WIDTH, 1, 0)
    cv.put(23, 0, "▒" * WIDTH, 1, 0)
    cv.put(24, 0, "░" * WIDTH, 1, 0)
    for c in range(22, 57):
        d = abs(c - 39)
        cv.cell(21, c, "▄", 11 if d < 6 else 3 if d < 12 else 9)
        cv.cell(22, c, "▓" if d < 10 else "▒", 3 if d < 10 else 9, 1)
    return cv


def piece_neon():
    rnd = random.Random(7)
    cv = Canvas(24)
    st = [("█", 15, 0, 13), ("▓", 15, 5, 13), ("█", 13, 0, 13), ("█", 13, 0, 13),
          ("▓", 13, 5, 13), ("▓", 5, 4, 5), ("▒", 5, 4, 5), ("░", 5, 4, 4)]
    # the glow: a dim outline around every letter
    for i, ln in enumerate(word("NEON", 2)):
        for j, ch in enumerate(ln):
            if ch != " ":
                for dr, dc in ((-1, 0), (1, 0), (0, -1), (0, 1), (0, -2), (0, 2)):
                    r, c = 6 + i + dr, 15 + j + dc
                    if cv.g[r][c] == BLANK:
                        cv.cell(r, c, "░", 5)
    cv.logo(6, 15, "NEON", st, gap=2)
    cv.put(2, 15, "▄▄ ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄ ▄▄▄▄ ▄ ▄", 5)
    cv.put(16, 15, "▀ ▀▀▀▀ ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 5)
    cv.centre(18, "o p e n   a l l   n i g h t", 13)
    cv.centre(20, "a logo for the neon lounge  ·  pnk/crsh", 8)
    for c in range(0, WIDTH, 2):
        cv.cell(23, c, "▀", 4 if (c // 2) % 3 else 12)
    stars(cv, rnd, 20, rows=range(0, 5), chars="·∙", cols=(5, 13, 8))
    return cv


def piece_techno():
    rnd = random.Random(303)
    cv = Canvas(25)
    st = [("█", 15, 0, 15), ("▓", 15, 2, 10), ("█", 10, 0, 10), ("█", 10, 0, 10),
          ("▓", 10, 2, 10), ("▓", 2, 0, 2), ("▒", 2, 0, 2), ("░", 2, 0, 2)]
    cv.logo(1, 2, "TEChNO", st, shadow=("▒", 8, 0))
    cv.put(10, 2, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ ▀▀▀▀▀▀▀▀ ▀▀▀ ▀▀ ▀", 2)
    cv.put(10, 44, "bpm 138  ·  side a  ·  jx/ravr", 8)
    # an equaliser
    base = 23
    for k in range(19):
        h = int(4 + 6 * abs(math.sin(k * 0.55 + 0.3)) + rnd.randrange(3))
        c = 2 + k * 4
        for i in range(h):
            r = base - i
            fg = 10 if i < 5 else 14 if i < 8 else 12
            cv.put(r, c, "███", fg)
        cv.put(base - h, c, "▄▄▄", 8)
    cv.put(base + 1, 2, "─" * 76, 8)
    return cv


def piece_split():
    cv = Canvas(22)
    st = [("█", 15, 0, 14), ("█", 14, 0, 14), ("▓", 14, 6, 14), ("▓", 6, 0, 6),
          ("█", 12, 0, 12), ("▓", 12, 4, 12), ("▒", 4, 0, 4), ("░", 4, 0, 4)]
    tmp = Canvas(10)
    tmp.logo(0, 0, "SPLiT", st, shadow=("░", 8, 0))
    # the upper half stays, the lower half slides off to the right
    for r in range(10):
        dr, dc = (0, 0) if r < 4 else (1, 2)
        for c in range(60):
            if tmp.g[r][c] != BLANK:
                cv.g[3 + r + dr][14 + c + dc] = tmp.g[r][c]
    cv.put(1, 14, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄", 6)
    cv.put(1, 14, "▄▄▄▄▄▄▄", 14)
    cv.put(14, 18, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 4)
    cv.put(14, 59, "▀▀▀▀▀▀▀", 12)
    cv.text(16, 18, [("two halves, one ", 8), ("logo", 14), ("  ·  ", 6),
                     ("drawn for the split mind bbs", 8)])
    cv.put(18, 58, "ko!/ravr", 6)
    return cv


def piece_fire():
    rnd = random.Random(451)
    H, W = 25, WIDTH
    heat = [[0.0] * W for _ in range(H + 2)]
    for _ in range(60):
        for c in range(W):
            heat[H + 1][c] = rnd.random() * 1.2 + (0.4 if 14 < c < 65 else 0.0)
            heat[H][c] = rnd.random() * 1.1
        for r in range(H):
            for c in range(W):
                s = (heat[r + 1][c - 1 if c else c] + heat[r + 1][c] * 2
                     + heat[r + 1][(c + 1) % W] + heat[r + 2][c])
                heat[r][c] = max(0.0, s / 5.0 - 0.045)
    ramp = [(" ", 0, 0), ("░", 4, 0), ("▒", 4, 0), ("▓", 4, 0), ("█", 4, 0),
            ("░", 12, 4), ("▒", 12, 4), ("▓", 12, 4), ("█", 12, 4),
            ("▒", 14, 4), ("▓", 14, 4), ("█", 14, 6), ("▓", 15, 6), ("█", 15, 6)]
    cv = Canvas(H)
    for r in range(H):
        for c in range(W):
            v = heat[r][c] * 1.15
            k = min(len(ramp) - 1, int(v * len(ramp)))
            cv.g[r][c] = ramp[k]
    cv.put(2, 3, "f i r e", 12)
    cv.put(3, 3, "burning since '94", 8)
    cv.put(2, 66, "hx/ravr", 8)
    return cv


def sphere(cv, cx, cy, rad, ramp, light=(-0.5, -0.6, 0.62), ring=None):
    lx, ly, lz = light
    n = math.sqrt(lx * lx + ly * ly + lz * lz)
    lx, ly, lz = lx / n, ly / n, lz / n
    for r in range(cv.rows):
        for c in range(cv.cols):
            x = (c + 0.5 - cx) / rad
            y = (r + 0.5 - cy) * 2.0 / rad
            d = x * x + y * y
            if d <= 1.0:
                z = math.sqrt(1.0 - d)
                v = max(0.0, x * lx + y * ly + z * lz)
                cv.g[r][c] = ramp[min(len(ramp) - 1, int(v * len(ramp)))]


def piece_orbit():
    rnd = random.Random(42)
    cv = Canvas(25)
    stars(cv, rnd, 90)
    ramp = [("░", 1, 0), ("▒", 1, 0), ("▓", 1, 0), ("█", 1, 0), ("▒", 9, 1),
            ("▓", 9, 1), ("█", 9, 0), ("▓", 11, 1), ("▒", 11, 3), ("▓", 11, 3),
            ("█", 11, 0), ("▓", 15, 3), ("█", 15, 0)]
    sphere(cv, 40, 12.5, 17, ramp)
    # the ring: an ellipse of half blocks crossing in front of the planet
    for t in range(0, 720):
        a = math.radians(t / 2.0)
        x = 40 + 34 * math.cos(a)
        y = 12.5 + 4.2 * math.sin(a) - 1.4 * math.cos(a)
        r, c = int(y), int(x)
        front = math.sin(a) > -0.05
        if not (0 <= r < 25 and 0 <= c < WIDTH):
            continue
        if not front and cv.g[r][c][0] in "░▒▓█" and cv.g[r][c][1] != 8:
            continue           # hidden behind the planet
        half = "▀" if (y - r) < 0.5 else "▄"
        cv.cell(r, c, half, 7 if front else 8)
    cv.put(1, 2, "o r b i t", 11)
    cv.put(2, 2, "a small planet for", 8)
    cv.put(3, 2, "the long night.", 8)
    cv.put(23, 66, "sk/xenon", 8)
    return cv


def piece_menu():
    """BBS main menu.  Drawn with absolute moves and save/restore."""
    cv = Canvas(23)
    st = [("█", 15, 0, 15), ("█", 7, 0, 15), ("▓", 7, 0, 7), ("█", 8, 0, 7),
          ("▓", 8, 0, 8), ("▒", 8, 0, 8), ("░", 8, 0, 8), ("░", 8, 0, 8)]
    cv.logo(0, 2, "NOCTiS", st)
    cv.put(8, 2, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 8)
    cv.put(1, 74, "main", 7)
    cv.put(2, 74, "menu", 8)
    # box
    cv.put(10, 4, "┌" + "─" * 69 + "┐", 8)
    for r in range(11, 20):
        cv.put(r, 4, "│", 8)
        cv.put(r, 74, "│", 8)
    cv.put(20, 4, "└" + "─" * 69 + "┘", 8)
    cv.put(10, 8, "┤ messages ├", 8)
    cv.put(10, 33, "┤ files ├", 8)
    cv.put(10, 55, "┤ other ├", 8)
    body = ansi(cv)
    items = [
        (12, 8, "m", "essage bases"), (13, 8, "r", "ead new mail"), (14, 8, "p", "ost a message"),
        (15, 8, "o", "neliner wall"), (16, 8, "q", "wk offline"),
        (12, 33, "f", "ile areas"), (13, 33, "n", "ew files"), (14, 33, "d", "ownload"),
        (15, 33, "u", "pload"), (16, 33, "s", "earch"),
        (12, 55, "c", "hat w/ sysop"), (13, 55, "l", "ast callers"), (14, 55, "w", "ho's online"),
        (15, 55, "v", "oting booth"), (16, 55, "g", "oodbye"),
    ]
    # the menu items are laid over the box: save the cursor, jump, restore
    ex = [ESC + "[s"]
    for r, c, k, rest in items:
        ex.append("%s[%d;%dH%s[0;1;30m[%s[1;37m%s%s[1;30m]%s[0;37m%s" % (
            ESC, r + 1 + 1, c + 1, ESC, ESC, k, ESC, ESC, rest))
    ex.append(ESC + "[u")
    # the prompt, placed relative to the end of the drawing
    ex.append(ESC + "[A" + ESC + "[5C" + ESC + "[0;1;30m" + "noctis" + ESC + "[0;37m" +
              " main " + ESC + "[1;30m(" + ESC + "[1;37m?" + ESC + "[1;30m=help) " +
              ESC + "[0;37m: ")
    ex.append("\r\n" + ESC + "[0m")
    # (the clear screen + home at the start of body make row numbers absolute)
    return body[:-len(ESC + "[0m")] + "".join(ex), cv.rows


def piece_newuser():
    cv = Canvas(24)
    cv.put(0, 0, "▄" * WIDTH, 1)
    cv.put(1, 0, "█▓▒░", 1)
    cv.put(1, 75, "░▒▓█", 1)
    st = [("█", 15, 0, 15), ("█", 11, 0, 11), ("▓", 11, 1, 11), ("█", 9, 0, 9),
          ("▓", 9, 1, 9), ("▒", 9, 1, 1), ("░", 9, 1, 1), ("░", 1, 0, 1)]
    cv.logo(2, 24, "NEO", [(a, b, c, d) for a, b, c, d in st], shadow=("░", 1, 0))
    # hand set, smaller: "new member"
    cv.put(11, 23, "n e w   m e m b e r   a p p l i c a t i o n", 11)
    cv.put(12, 23, "─" * 44, 1)
    fields = ["handle", "real name", "voice phone", "city / state",
              "computer & modem", "how did you find us", "groups you draw for"]
    for i, f in enumerate(fields):
        r = 14 + i
        cv.put(r, 10, f.rjust(20), 9)
        cv.put(r, 31, ":", 8)
        cv.put(r, 33, "·" * 34, 1)
    cv.put(22, 10, "handles only, no real names are shown on the board.", 8)
    cv.put(23, 0, "▀" * WIDTH, 1)
    return cv


def piece_info():
    cv = Canvas(40)
    st = [("█", 15, 0, 15), ("█", 14, 0, 14), ("▓", 14, 6, 14), ("█", 6, 0, 6),
          ("▓", 6, 0, 6), ("▒", 6, 0, 6), ("░", 6, 0, 6), ("░", 8, 0, 8)]
    cv.logo(1, 4, "XENON", st, shadow=("░", 8, 0))
    cv.put(1, 64, "info", 14)
    cv.put(2, 64, "file", 6)
    cv.put(3, 64, "#1.95", 8)
    def head(r, s):
        cv.put(r, 4, "▄▄▄ ", 6)
        cv.put(r, 8, s, 14)
        cv.put(r, 9 + len(s), "▄" * (66 - len(s)), 8)
    head(11, "about")
    lines = [
        "xenon is a small ansi and ascii art group, founded in the cold",
        "winter of 1994. we draw logos, menus and pictures for the boards",
        "we love and release a pack every few months.",
    ]
    for i, s in enumerate(lines):
        cv.put(13 + i, 8, s, 7)
    head(17, "members")
    mem = [("sk", "ansi, coding", "leader"), ("crn", "ansi, logos", ""),
           ("vx", "ascii", ""), ("lyra", "ansi", "new"),
           ("oxbow", "courier", "hq sysop"), ("jx", "music", "")]
    for i, (h, w, n) in enumerate(mem):
        r = 19 + i
        cv.put(r, 8, h.ljust(10), 15)
        cv.put(r, 18, "·" * 4, 8)
        cv.put(r, 23, w.ljust(20), 7)
        cv.put(r, 44, n, 6)
    head(26, "boards")
    boards = [("noctis", "world hq", "+1-555-0147"),
              ("the neon lounge", "us hq", "+1-555-0162"),
              ("split mind", "eu hq", "+44-555-0190")]
    for i, (b, k, p) in enumerate(boards):
        r = 28 + i
        cv.put(r, 8, b.ljust(20), 15)
        cv.put(r, 28, k.ljust(12), 6)
        cv.put(r, 40, p, 7)
    head(32, "join")
    cv.put(34, 8, "leave a note to sk on any of our boards with a sample of", 7)
    cv.put(35, 8, "your work. ansi or ascii, all styles welcome.", 7)
    cv.put(38, 4, "▀" * 71, 8)
    cv.put(38, 60, "▀▀▀▀▀▀▀", 6)
    return cv


def piece_scroller():
    rows = 300
    cv = Canvas(rows)
    pal = [(1, 9), (3, 11), (2, 10), (6, 14), (4, 12), (5, 13)]
    for r in range(rows):
        a = r * 0.11
        cx = 39 + 24 * math.sin(a) + 8 * math.sin(a * 2.3)
        wd = 9 + 5 * math.sin(a * 0.7)
        dark, light = pal[(r // 50) % len(pal)]
        for c in range(WIDTH):
            d = abs(c - cx) / wd
            if d < 0.25:
                cv.g[r][c] = ("█", light, 0)
            elif d < 0.5:
                cv.g[r][c] = ("▓", light, dark)
            elif d < 0.75:
                cv.g[r][c] = ("▓", dark, 0)
            elif d < 1.0:
                cv.g[r][c] = ("▒", dark, 0)
            elif d < 1.3:
                cv.g[r][c] = ("░", dark, 0)
            elif d < 1.6:
                cv.g[r][c] = ("░", 8, 0)
        if r % 25 == 0:
            msg = " row %d " % r
            cv.put(r, 2, msg, 15)
    cv.centre(0, " this scroller keeps going for three hundred rows ", 15)
    cv.centre(rows - 1, " the end of the line ", 15)
    return cv


def piece_city():
    rnd = random.Random(88)
    cv = Canvas(25)
    # sky: a gradient of blues, darkest at the top
    for r in range(25):
        ch = " " if r < 6 else "░" if r < 11 else "▒" if r < 15 else "▓"
        for c in range(WIDTH):
            cv.g[r][c] = (ch, 1, 0)
    stars(cv, rnd, 40, rows=range(0, 9), chars="·∙.", cols=(8, 7, 15))
    sphere(cv, 62, 4, 5, [("▒", 7, 0), ("▓", 7, 0), ("█", 7, 0), ("▓", 15, 7), ("█", 15, 0)])
    c = 0
    while c < WIDTH:
        w = rnd.randrange(4, 10)
        h = rnd.randrange(6, 17)
        top = 25 - h
        for r in range(top, 25):
            for k in range(c, min(c + w, WIDTH)):
                lit = (r - top) % 2 == 1 and (k - c) % 2 == 1 and k < c + w - 1 and rnd.random() < 0.45
                cv.g[r][k] = ("▪" if False else ("■" if lit else "█"), 14 if lit else 8, 0)
        cv.put(top - 1, c, "▄" * min(w, WIDTH - c), 8)
        if rnd.random() < 0.3:
            cv.cell(top - 2, c + w // 2, "│", 8)
        c += w + rnd.randrange(0, 2)
    cv.put(1, 2, "metropolis after midnight", 9)
    cv.put(2, 2, "oxbow/xenon", 8)
    return cv


def piece_sunset():
    cv = Canvas(25)
    sky = [("█", 1, 0), ("▓", 5, 1), ("▒", 5, 1), ("▓", 5, 0), ("█", 5, 0), ("▓", 12, 5),
           ("▒", 12, 5), ("▓", 12, 4), ("█", 12, 0), ("▓", 14, 4), ("▒", 14, 4), ("▓", 14, 6)]
    for r in range(13):
        ch, fg, bg = sky[min(r, len(sky) - 1)]
        cv.put(r, 0, ch * WIDTH, fg, bg)
    sphere(cv, 39, 12, 9, [("█", 14, 0), ("▓", 15, 6), ("█", 15, 0)], light=(0, 0, 1))
    for r in range(13, 25):
        cv.put(r, 0, "▀" * WIDTH, 1, 0)
    for r in range(13, 25):
        d = r - 12
        w = max(1, 9 - d // 2)
        for k in range(-w, w + 1):
            c = 39 + k + (1 if r % 2 else -1) * (d % 3)
            if 0 <= c < WIDTH and (k + r) % 3:
                cv.cell(r, c, "▀" if r % 2 else "▄", 14 if abs(k) < w // 2 + 1 else 6, 1)
    for r in range(14, 25, 2):
        cv.put(r, (r * 17) % 60 + 2, "▄▄ ▀", 9, 1)
    cv.put(23, 2, "last light  ·  lyra/xenon", 9, 1)
    return cv


def piece_plasma():
    cv = Canvas(25)
    ramp = [("░", 1, 0), ("▒", 1, 0), ("▓", 1, 0), ("▒", 5, 1), ("▓", 5, 1), ("█", 5, 0),
            ("▓", 13, 5), ("█", 13, 0), ("▓", 15, 5), ("▓", 13, 5), ("█", 5, 0),
            ("▓", 5, 1), ("▒", 5, 1), ("▓", 1, 0), ("▒", 1, 0)]
    for r in range(25):
        for c in range(WIDTH):
            v = (math.sin(c * 0.16) + math.sin(r * 0.33 + c * 0.05)
                 + math.sin(math.hypot(c - 40, (r - 12) * 2) * 0.2) + 3) / 6
            cv.g[r][c] = ramp[int(v * (len(ramp) - 1e-9))]
    cv.put(12, 30, "                   ", 7, 0)
    cv.put(12, 31, "p  l  a  s  m  a", 15)
    return cv


def piece_circuit():
    rnd = random.Random(5)
    cv = Canvas(20)
    for _ in range(26):
        r, c = rnd.randrange(1, 19), rnd.randrange(2, 74)
        fg = rnd.choice((2, 2, 10, 8))
        for _ in range(rnd.randrange(3, 9)):
            if rnd.random() < 0.5:
                n = rnd.randrange(3, 12)
                cv.put(r, c, "─" * n, fg)
                c = min(c + n, 76)
            else:
                n = rnd.randrange(2, 5)
                for k in range(n):
                    cv.cell(min(r + k, 19), c, "│", fg)
                r = min(r + n, 19)
            cv.cell(r, c, "■", 10)
    cv.put(9, 27, "┌───────────────────────┐", 10)
    cv.put(10, 27, "│  c i r c u i t r y   │", 10)
    cv.put(11, 27, "└───────────────────────┘", 10)
    cv.put(10, 30, "c i r c u i t r y", 15)
    return cv


def piece_wall():
    """a oneliner wall; no end-of-file byte and no SAUCE record."""
    cv = Canvas(16)
    cv.put(0, 2, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄", 4)
    cv.put(1, 2, "█▌", 4)
    cv.put(1, 30, "t h e   w a l l", 12)
    cv.put(1, 74, "▐█", 4)
    cv.put(2, 2, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 4)
    lines = [("lyra", "anyone got the new xenon pack yet?"),
             ("oxbow", "uploading it right now, give it ten minutes"),
             ("crn", "my modem died again. third time this month"),
             ("marrow", "board goes down saturday for a new hard drive"),
             ("pnk", "neon lounge is back up! same number"),
             ("vx", "ascii is not dead"),
             ("jx", "who stole my 14.4k"),
             ("sk", "new viewer soon. maybe. probably."),
             ("ko!", "greets to everyone on the wall :)"),
             ("lyra", "see you all at the party")]
    for i, (h, s) in enumerate(lines):
        cv.put(4 + i, 4, h.rjust(8), 12 if i % 2 else 4)
        cv.put(4 + i, 13, "│", 8)
        cv.put(4 + i, 15, s, 7 if i % 2 else 15)
    cv.put(15, 2, "─" * 75, 8)
    return cv


# ---------------------------------------------------------------------------
# plain ascii pieces

def asc_moon():
    ramp = " .,:;-=+*oxX#%@"
    rows = []
    for r in range(24):
        line = []
        for c in range(WIDTH):
            x = (c + 0.5 - 39) / 26.0
            y = (r + 0.5 - 12) * 2.0 / 26.0 * 1.05
            d = x * x + y * y
            if d <= 1.0:
                z = math.sqrt(1 - d)
                v = max(0.0, -0.6 * x - 0.45 * y + 0.66 * z)
                crater = (math.sin(x * 9) * math.sin(y * 7) > 0.75)
                k = int(v * (len(ramp) - 1))
                if crater and k > 3:
                    k -= 3
                line.append(ramp[k] if k else ".")
            else:
                line.append(" ")
        rows.append("".join(line).rstrip())
    rows[1] = rows[1] + " " * max(0, 2 - len(rows[1]))
    rows[22] = ("  moon over the board" + rows[22][21:]).rstrip()
    rows[23] = ("  vx/xenon" + rows[23][10:]).rstrip()
    return rows


def asc_peaks():
    rnd = random.Random(11)
    H = 22
    h = [0] * WIDTH
    for c in range(WIDTH):
        h[c] = (9 + 5 * math.sin(c * 0.09) + 3 * math.sin(c * 0.23 + 1)
                + 1.5 * math.sin(c * 0.61))
    grid = [[" "] * WIDTH for _ in range(H)]
    for c in range(WIDTH):
        top = H - int(h[c])
        for r in range(max(0, top), H):
            depth = r - top
            grid[r][c] = "^" if depth == 0 else "/" if h[c] < h[c - 1 if c else 0] and depth < 3 else \
                "\\" if c + 1 < WIDTH and h[c] < h[c + 1] and depth < 3 else ":" if depth < 5 else "."
        if top < H and top > 0 and h[c] > 14.5:
            grid[top][c] = "*"
    for _ in range(18):
        r, c = rnd.randrange(0, 5), rnd.randrange(WIDTH)
        grid[r][c] = rnd.choice(".'`")
    rows = ["".join(g).rstrip() for g in grid]
    rows.append("")
    rows.append("   t h e   f a r   p e a k s                                   vx/xenon")
    return rows


def asc_logo():
    rows = []
    for ln in word("XENON", 2):
        s = []
        for ch in ln:
            s.append({"█": "$", "▀": "\"", "▄": "_", "▐": "]", "▌": "[", " ": " "}[ch])
        rows.append("  " + "".join(s).rstrip())
    shade = []
    for ln in rows:
        shade.append(ln)
    out = [""] + shade + ["", "  ----------------------------------------------------------------------",
                          "   x e n o n   ascii division            memberlist and rules inside",
                          "  ----------------------------------------------------------------------",
                          "", "   greets: the neon lounge, split mind, noctis, all the late callers", "",
                          "                                                            vx/xenon"]
    return out


def asc_greets():
    rows = [
        "",
        "        _____         _____         _____         _____",
        "       /    /\\       /    /\\       /    /\\       /    /\\",
        "      /____/  \\     /____/  \\     /____/  \\     /____/  \\",
        "      \\    \\  /     \\    \\  /     \\    \\  /     \\    \\  /",
        "       \\____\\/       \\____\\/       \\____\\/       \\____\\/",
        "",
        "                      g  r  e  e  t  i  n  g  s",
        "",
    ]
    names = ["the neon lounge crew", "everyone at split mind", "marrow for the nights on noctis",
             "lyra, welcome aboard", "oxbow the tireless courier", "ko! and ravr",
             "all sysops who kept a node open", "you, for reading this far"]
    for i, n in enumerate(names):
        dots = "." * (40 - len(n))
        rows.append("          %s %s %s" % ("+" if i % 2 else "-", n, dots + " :)"))
    rows += ["", "                                                         sk/xenon 1995"]
    return rows


# ---------------------------------------------------------------------------

PIECES = [
    # name, maker, title, author, group, date, sauce: "c" (with comments) / True / "none" / "raw"
    ("XENON.ANS", piece_xenon, "xenon logo", "sk", "xenon", "19950314", "c",
     ["the first logo of the group, drawn in one evening.",
      "greets to everyone on noctis."]),
    ("NEON.ANS", piece_neon, "the neon lounge", "pnk", "crush", "19950402", True, None),
    ("TECHNO.ANS", piece_techno, "techno night", "jx", "raver", "19950511", True, None),
    ("LOGO-SP.ANS", piece_split, "split mind logo", "ko!", "raver", "19950520", True, None),
    ("FIRE.ANS", piece_fire, "fire", "hx", "raver", "19950601", True, None),
    ("ORBIT.ANS", piece_orbit, "orbit", "sk", "xenon", "19950606", "c",
     ["a planet with rings, lit from the top left.",
      "made with a little pascal program and a lot of",
      "hand touching afterwards."]),
    ("MENU.ANS", piece_menu, "noctis main menu", "crn", "xenon", "19950703", True, None),
    ("NEWUSER.ANS", piece_newuser, "new member application", "crn", "xenon", "19950704", True, None),
    ("INFO.ANS", piece_info, "xenon info file 1.95", "sk", "xenon", "19950710", True, None),
    ("SCROLLER.ANS", piece_scroller, "three hundred rows", "oxbow", "xenon", "19950722", True, None),
    ("CITY.ANS", piece_city, "metropolis after midnight", "oxbow", "xenon", "19950801", True, None),
    ("SUNSET.ANS", piece_sunset, "last light", "lyra", "xenon", "19950815", True, None),
    ("PLASMA.ANS", piece_plasma, "plasma", "jx", "raver", "19950830", True, None),
    ("CIRCUIT.ANS", piece_circuit, None, None, None, None, "none", None),
    ("WALL.ANS", piece_wall, None, None, None, None, "raw", None),
    ("MOON.ASC", asc_moon, "moon over the board", "vx", "xenon", "19950905", True, None),
    ("PEAKS.ASC", asc_peaks, "the far peaks", "vx", "xenon", "19950912", True, None),
    ("XENON.ASC", asc_logo, "xenon ascii logo", "vx", "xenon", "19950920", "c",
     ["ascii division logo. use it with credit."]),
    ("GREETS.ASC", asc_greets, "greetings", "sk", "xenon", "19951001", True, None),
]


def build(name, maker):
    made = maker()
    if name.endswith(".ASC"):
        text = "".join(l + "\r\n" for l in made)
        return text.encode("cp437"), len(made)
    if isinstance(made, tuple):
        text, rows = made
    else:
        text, rows = ansi(made), made.rows
    return text.encode("cp437"), rows


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, maker, title, author, group, date, kind, comments in PIECES:
        body, rows = build(name, maker)
        if kind == "raw":
            data = body
        elif kind == "none":
            data = body + b"\x1a"
        else:
            ftype = 0 if name.endswith(".ASC") else 1
            data = sauce(body, title, author, group, date, ftype, rows,
                         comments if kind == "c" else ())
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)
    return check()


def check():
    bad = 0
    for name, maker, title, author, group, date, kind, comments in PIECES:
        path = os.path.join(OUT, name)
        data = open(path, "rb").read()
        problems = []
        has = len(data) >= 128 and data[-128:-123] == b"SAUCE"
        if kind in ("raw", "none"):
            if has:
                problems.append("unexpected SAUCE")
            if kind == "raw" and b"\x1a" in data:
                problems.append("unexpected 1Ah")
            if kind == "none" and not data.endswith(b"\x1a"):
                problems.append("missing 1Ah")
            body = data.split(b"\x1a")[0]
        else:
            if not has:
                problems.append("no SAUCE")
            rec = data[-128:]
            size = struct.unpack("<I", rec[90:94])[0]
            ncom = rec[104]
            body = data[:size]
            tail = data[size:-128]
            want = 1 + (5 + 64 * ncom if ncom else 0)
            if len(tail) != want or tail[:1] != b"\x1a":
                problems.append("size field %d does not match layout" % size)
            if ncom and tail[1:6] != b"COMNT":
                problems.append("COMNT block missing")
            if rec[5:7] != b"00" or rec[94] != 1:
                problems.append("bad version/datatype")
            if rec[95] != (0 if name.endswith(".ASC") else 1):
                problems.append("bad filetype")
            rows = struct.unpack("<H", rec[98:100])[0]
            if struct.unpack("<H", rec[96:98])[0] != 80:
                problems.append("tinfo1 not 80")
            if kind == "c" and ncom != len(comments):
                problems.append("comment count")
            if b"\x1a" in body:
                problems.append("1Ah inside the art")
        text = body.decode("cp437")
        lines = text.split("\r\n")
        if "\n" in text.replace("\r\n", ""):
            problems.append("bare LF")
        if name.endswith(".ASC") and "\x1b" in text:
            problems.append("escape in ascii file")
        for i, l in enumerate(lines):
            # visible width: drop escape sequences, count cursor-forward
            w, k = 0, 0
            saved = 0
            while k < len(l):
                if l[k] == "\x1b":
                    j = k + 2
                    while j < len(l) and not l[j].isalpha():
                        j += 1
                    if l[j] == "C":
                        w += int(l[k + 2:j] or 1)
                    elif l[j] == "H":
                        w = int((l[k + 2:j].split(";") + ["1"])[1]) - 1
                    elif l[j] == "s":
                        saved = w
                    elif l[j] == "u":
                        w = saved
                    k = j + 1
                else:
                    w += 1
                    k += 1
            if w > 80:
                problems.append("line %d is %d columns" % (i + 1, w))
                break
        print("%-13s %6d bytes  %4d lines  %s" % (
            name, len(data), len(lines) - 1,
            "ok" if not problems else "; ".join(problems)))
        bad += bool(problems)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(check() if "--check" in sys.argv else main())
