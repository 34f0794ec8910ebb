"""Writes the pack: each file's text, then its 1Ah and SAUCE record through
the stamper; with --cells, beside each file NAME.cells, the page it should
load into (80 cells a row of character and attribute bytes)."""
import argparse
import os

from .catalogue import CATALOGUE
from .sauce import stamp

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main(argv=None):
    parser = argparse.ArgumentParser(prog="make_samples", description="Builds the sample art pack.")
    parser.add_argument("--stamp-sauce", required=True, help="the built stamp_sauce tool")
    parser.add_argument("--out", default=os.path.join(ROOT, "samples"),
                        help="where the pack goes (default: samples/)")
    parser.add_argument("--cells", help="a folder for the pages the files should load into")
    args = parser.parse_args(argv)

    os.makedirs(args.out, exist_ok=True)
    if args.cells:
        os.makedirs(args.cells, exist_ok=True)
    for entry in CATALOGUE:
        canvas, text = entry.drawing()
        body = text.encode("cp437")
        path = os.path.join(args.out, entry.name)
        with open(path, "wb") as f:
            f.write(body + (b"\x1a" if entry.end_mark and not entry.sauce else b""))
        if entry.sauce:
            stamp(args.stamp_sauce, path, entry.sauce, len(body), entry.file_type, canvas.rows)
        if args.cells:
            with open(os.path.join(args.cells, entry.name + ".cells"), "wb") as f:
                f.write(canvas.page_cells())
    return 0
