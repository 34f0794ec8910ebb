"""Group logos in the block font: xenon, the neon lounge, techno night and
the split mind logo."""
import math
import random

from .blockfont import word
from .canvas import BLANK, WIDTH, Canvas, stars


def xenon():
    rnd = random.Random(1995)
    cv = Canvas(25)
    stars(cv, rnd, 70)
    st = [("█", 15, 0, 15), ("█", 11, 0, 15), ("▓", 11, 3, 11), ("█", 3, 0, 11),
          ("▓", 3, 1, 3), ("▒", 3, 1, 3), ("▓", 1, 0, 1), ("█", 1, 0, 1)]
    cv.logo(4, 6, "XENON", st, shadow=("░", 8, 0))
    cv.put(13, 6, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 1)
    cv.put(13, 6, "▀▀▀▀▀▀▀▀▀▀▀▀", 9)
    cv.put(13, 30, "▀▀▀▀▀▀", 11)
    cv.text(15, 9, [("the noble gas of the ", 8), ("ansi", 11), (" scene", 8),
                    ("  ·  ", 1), ("memberlist & logos inside", 3)])
    cv.put(16, 63, "crn/mrz", 8)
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


def neon():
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


def techno():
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


def split():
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
