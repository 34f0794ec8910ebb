"""Pictures: fire, a ringed planet, a city at night, a sunset, plasma,
circuitry and a 300-row scroller."""
import math
import random

from .canvas import WIDTH, Canvas, sphere, stars


def fire():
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


def orbit():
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


def city():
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
                cv.g[r][k] = ("■" if lit else "█", 14 if lit else 8, 0)
        cv.put(top - 1, c, "▄" * min(w, WIDTH - c), 8)
        if rnd.random() < 0.3:
            cv.cell(top - 2, c + w // 2, "│", 8)
        c += w + rnd.randrange(0, 2)
    cv.put(1, 2, "metropolis after midnight", 9)
    cv.put(2, 2, "oxbow/xenon", 8)
    return cv


def sunset():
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


def plasma():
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


def circuit():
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


def scroller():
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
