#!/usr/bin/env python3
"""Writes a copy of a TrueType font under another family name.

The icon font is bundled under a family of its own, so the text layout never
picks another installed copy of the same family (a WOFF2 one costs a
decompression at start-up) in place of the bundled file.
"""
import sys

from fontTools.ttLib import TTFont


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: rename_font_family.py SOURCE.ttf TARGET.ttf FAMILY")
    source, target, family = sys.argv[1:]
    font = TTFont(source)
    postscript = family.replace(" ", "") + "-Regular"
    for record in font["name"].names:
        if record.nameID in (1, 4, 16):
            record.string = family
        elif record.nameID == 3:
            record.string = postscript
        elif record.nameID == 6:
            record.string = postscript
    font.save(target)


if __name__ == "__main__":
    main()
