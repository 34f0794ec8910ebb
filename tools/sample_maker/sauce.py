"""The SAUCE trailer, written by the project's own stamper so its layout is
kept in one place (viewer/sauce_record.h)."""
import subprocess

CHARACTER = 1          # data type: text art
ASCII, ANSI = 0, 1     # file types of the character data type
COLUMNS = 80


class Sauce:
    """What a sample's record says of it: 8-digit date, comment lines of up to 64."""

    def __init__(self, title, author, group, date, comments=()):
        self.title, self.author, self.group, self.date = title, author, group, date
        self.comments = list(comments)


def stamp(stamp_sauce, path, sauce, body_bytes, file_type, rows):
    """Appends 1Ah, the comment block and the record to the file at path, whose
    first body_bytes bytes are the art of rows lines."""
    fields = ["--title", sauce.title, "--author", sauce.author, "--group", sauce.group,
              "--date", sauce.date, "--size", str(body_bytes),
              "--datatype", str(CHARACTER), "--filetype", str(file_type),
              "--tinfo", "%d,%d,0,0" % (COLUMNS, rows)]
    for line in sauce.comments:
        fields += ["--comment", line]
    # Text goes over as code page 437 bytes, exactly as it is stored.
    subprocess.run([stamp_sauce] + [f.encode("cp437") for f in fields] + [path], check=True)
