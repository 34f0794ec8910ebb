#!/usr/bin/env python3
"""Rebuilds the sample art pack (the sample_maker package beside this file):
    python3 tools/make_samples.py --stamp-sauce BUILD/tools/stamp_sauce [--out DIR] [--cells DIR]
or, from a build folder, cmake --build . --target samples."""
import sys

sys.dont_write_bytecode = True  # leave no caches in the source tree

from sample_maker.main import main  # noqa: E402  (after the line above on purpose)

if __name__ == "__main__":
    sys.exit(main())
