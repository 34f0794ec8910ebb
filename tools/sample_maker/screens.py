"""Bulletin board screens: the main menu, the new member form, the group's
info file and the oneliner wall."""
from .ansi import ESC, encode
from .canvas import WIDTH, Canvas


def menu():
    """The board's main menu: the box is encoded from the canvas, the items and
    the prompt are laid over it with absolute moves and save/restore. Returns
    the canvas with everything drawn, and the text."""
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
    body = encode(cv)
    # The items are laid over the box: save the cursor, jump, restore.
    items = [
        (13, 8, "m", "essage bases"), (14, 8, "r", "ead new mail"), (15, 8, "p", "ost a message"),
        (16, 8, "o", "neliner wall"), (17, 8, "q", "wk offline"),
        (13, 33, "f", "ile areas"), (14, 33, "n", "ew files"), (15, 33, "d", "ownload"),
        (16, 33, "u", "pload"), (17, 33, "s", "earch"),
        (13, 55, "c", "hat w/ sysop"), (14, 55, "l", "ast callers"), (15, 55, "w", "ho's online"),
        (16, 55, "v", "oting booth"), (17, 55, "g", "oodbye"),
    ]
    ex = [ESC + "[s"]
    for r, c, k, rest in items:
        # clear screen and home at the start of the body make positions absolute
        ex.append("%s[%d;%dH%s[0;1;30m[%s[1;37m%s%s[1;30m]%s[0;37m%s" % (
            ESC, r + 1, c + 1, ESC, ESC, k, ESC, ESC, rest))
        cv.text(r, c, [("[", 8), (k, 15), ("]", 8), (rest, 7)])
    ex.append(ESC + "[u")
    # The prompt, placed relative to the end of the drawing: up one, right five.
    ex.append(ESC + "[A" + ESC + "[5C" + ESC + "[0;1;30m" + "noctis" + ESC + "[0;37m" +
              " main " + ESC + "[1;30m(" + ESC + "[1;37m?" + ESC + "[1;30m=help) " +
              ESC + "[0;37m: ")
    cv.text(cv.rows - 1, 5, [("noctis", 8), (" main ", 7), ("(", 8), ("?", 15), ("=help) ", 8),
                             (": ", 7)])
    ex.append("\r\n" + ESC + "[0m")
    return cv, body[:-len(ESC + "[0m")] + "".join(ex)


def newuser():
    cv = Canvas(24)
    cv.put(0, 0, "▄" * WIDTH, 1)
    cv.put(1, 0, "█▓▒░", 1)
    cv.put(1, 75, "░▒▓█", 1)
    st = [("█", 15, 0, 15), ("█", 11, 0, 11), ("▓", 11, 1, 11), ("█", 9, 0, 9),
          ("▓", 9, 1, 9), ("▒", 9, 1, 1), ("░", 9, 1, 1), ("░", 1, 0, 1)]
    cv.logo(2, 24, "NEO", st, shadow=("░", 1, 0))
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


def info():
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


def wall():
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
