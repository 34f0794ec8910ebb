"""Every file of the pack: its name, what draws it and what its SAUCE record
says. CIRCUIT.ANS ends in 1Ah without a record; WALL.ANS has neither."""
from . import ascii_art, logos, scenes, screens
from .ansi import encode
from .canvas import Canvas
from .sauce import ANSI, ASCII, Sauce


class Entry:
    def __init__(self, name, draw, sauce=None, end_mark=True):
        self.name, self.draw, self.sauce, self.end_mark = name, draw, sauce, end_mark

    @property
    def file_type(self):
        return ASCII if self.name.endswith(".ASC") else ANSI

    def drawing(self):
        """The canvas of what the file shows, and the file's text."""
        made = self.draw()
        if self.file_type == ASCII:
            return Canvas.from_lines(made), "".join(line + "\r\n" for line in made)
        if isinstance(made, tuple):
            return made
        return made, encode(made)


CATALOGUE = [
    Entry("XENON.ANS", logos.xenon,
          Sauce("xenon logo", "sk", "xenon", "19950314",
                ["the first logo of the group, drawn in one evening.",
                 "greets to everyone on noctis."])),
    Entry("NEON.ANS", logos.neon, Sauce("the neon lounge", "pnk", "crush", "19950402")),
    Entry("TECHNO.ANS", logos.techno, Sauce("techno night", "jx", "raver", "19950511")),
    Entry("LOGO-SP.ANS", logos.split, Sauce("split mind logo", "ko!", "raver", "19950520")),
    Entry("FIRE.ANS", scenes.fire, Sauce("fire", "hx", "raver", "19950601")),
    Entry("ORBIT.ANS", scenes.orbit,
          Sauce("orbit", "sk", "xenon", "19950606",
                ["a planet with rings, lit from the top left.",
                 "made with a little pascal program and a lot of",
                 "hand touching afterwards."])),
    Entry("MENU.ANS", screens.menu, Sauce("noctis main menu", "crn", "xenon", "19950703")),
    Entry("NEWUSER.ANS", screens.newuser,
          Sauce("new member application", "crn", "xenon", "19950704")),
    Entry("INFO.ANS", screens.info, Sauce("xenon info file 1.95", "sk", "xenon", "19950710")),
    Entry("SCROLLER.ANS", scenes.scroller,
          Sauce("three hundred rows", "oxbow", "xenon", "19950722")),
    Entry("CITY.ANS", scenes.city, Sauce("metropolis after midnight", "oxbow", "xenon", "19950801")),
    Entry("SUNSET.ANS", scenes.sunset, Sauce("last light", "lyra", "xenon", "19950815")),
    Entry("PLASMA.ANS", scenes.plasma, Sauce("plasma", "jx", "raver", "19950830")),
    Entry("CIRCUIT.ANS", scenes.circuit),
    Entry("WALL.ANS", screens.wall, end_mark=False),
    Entry("MOON.ASC", ascii_art.moon, Sauce("moon over the board", "vx", "xenon", "19950905")),
    Entry("PEAKS.ASC", ascii_art.peaks, Sauce("the far peaks", "vx", "xenon", "19950912")),
    Entry("XENON.ASC", ascii_art.logo,
          Sauce("xenon ascii logo", "vx", "xenon", "19950920",
                ["ascii division logo. use it with credit."])),
    Entry("GREETS.ASC", ascii_art.greets, Sauce("greetings", "sk", "xenon", "19951001")),
]
