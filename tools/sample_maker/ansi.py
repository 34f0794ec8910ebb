"""The ANSI writer: a canvas of cells as the escape sequences a 1995 viewer
reads (SGR colours, cursor-forward for runs of blanks, CR LF line ends)."""

ESC = "\x1b"

# SGR colour n for each PC colour 0-7: the PC's attribute has blue in bit 0,
# SGR counts red as 1 (30 + n foreground, 40 + n background).
SGR_COLOUR = [0, 4, 2, 6, 1, 5, 3, 7]


def sgr(cur, fg, bg):
    """The escape sequence taking the attribute state cur = (fg, bg) to (fg, bg),
    both in PC colour numbers; bold gives the bright foregrounds 8-15."""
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
        p.append(str(30 + SGR_COLOUR[fg & 7]))
    if bg != cbg:
        p.append(str(40 + SGR_COLOUR[bg]))
    return ESC + "[" + ";".join(p) + "m"


def encode(canvas):
    """The canvas as ANSI text (a str of code page 437 glyphs): reset, clear
    and home, then each row ended by CR LF. Trailing blanks on black are left
    out and runs of three or more become a cursor move."""
    out = [ESC + "[0m", ESC + "[2J" + ESC + "[1;1H"]
    cur = (7, 0)
    for row in canvas.g:
        n = len(row)
        while n and row[n - 1][0] == " " and row[n - 1][2] == 0:
            n -= 1
        c = 0
        line = []
        while c < n:
            ch, fg, bg = row[c]
            if ch == " " and bg == 0:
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
