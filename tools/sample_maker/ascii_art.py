"""Plain ASCII pieces, lines of text without escapes: the moon, the far
peaks, the ascii division logo and the greetings."""
import math
import random

from .blockfont import word
from .canvas import WIDTH


def moon():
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
    rows[22] = ("  moon over the board" + rows[22][21:]).rstrip()
    rows[23] = ("  vx/xenon" + rows[23][10:]).rstrip()
    return rows


def peaks():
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


def logo():
    rows = []
    for ln in word("XENON", 2):
        s = []
        for ch in ln:
            s.append({"█": "$", "▀": "\"", "▄": "_", "▐": "]", "▌": "[", " ": " "}[ch])
        rows.append("  " + "".join(s).rstrip())
    out = [""] + rows + ["", "  ----------------------------------------------------------------------",
                          "   x e n o n   ascii division            memberlist and rules inside",
                          "  ----------------------------------------------------------------------",
                          "", "   greets: the neon lounge, split mind, noctis, all the late callers", "",
                          "                                                            vx/xenon"]
    return out


def greets():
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
