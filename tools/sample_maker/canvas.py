"""A canvas of cells, each (character, foreground 0-15, background 0-7) in
the PC's colour numbers, and what is drawn on it: text, block-font logos,
stars and lit spheres."""
import math

from .blockfont import word

WIDTH = 79          # keep every line short of the last column
BLANK = (" ", 7, 0)


class Canvas:
    """rows x cols cells in g[row][column], from 0; writes off the canvas are dropped."""

    def __init__(self, rows, cols=WIDTH):
        self.rows, self.cols = rows, cols
        self.g = [[BLANK] * cols for _ in range(rows)]

    @classmethod
    def from_lines(cls, lines):
        """Plain text, one line a row, in the default grey on black."""
        cv = cls(len(lines))
        for r, line in enumerate(lines):
            cv.put(r, 0, line)
        return cv

    def page_cells(self, columns=80):
        """The cells as a text page holds them: character and attribute bytes,
        columns cells a row, background in the attribute's high nibble."""
        out = bytearray()
        for row in self.g:
            row = row + [BLANK] * (columns - len(row))
            for ch, fg, bg in row:
                out += ch.encode("cp437") + bytes([bg << 4 | fg])
        return bytes(out)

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


def stars(cv, rnd, n, rows=None, chars="··∙.*+", cols=(8, 7, 15, 8, 9)):
    """Up to n stars on blank cells of the given rows."""
    rows = rows or range(cv.rows)
    rows = list(rows)
    for _ in range(n):
        r, c = rnd.choice(rows), rnd.randrange(cv.cols)
        if cv.g[r][c] == BLANK:
            cv.cell(r, c, rnd.choice(chars), rnd.choice(cols))


def sphere(cv, cx, cy, rad, ramp, light=(-0.5, -0.6, 0.62)):
    """A lit ball centred at column cx, row cy, its radius rad columns (cells
    are twice as tall as wide), shaded through ramp from dark to lit."""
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
