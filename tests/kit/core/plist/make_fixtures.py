#!/usr/bin/env python3
# Writes the property lists tst_Plist reads, with Python's plistlib as the writer, so the reader
# is checked against files it did not make itself. Run from this folder; the outputs are committed.
import datetime
import plistlib

def utc(*args):
    return datetime.datetime(*args)

common = {
    "before1932": utc(1900, 1, 1, 0, 0, 0),
    "after2069": utc(2100, 6, 1, 12, 30, 15),
    "firstYear": utc(1, 1, 1, 0, 0, 0),
    "lastYear": utc(9999, 12, 31, 23, 59, 59),
    "reference": utc(2001, 1, 1, 0, 0, 0),
    "int63": 2**63,
    "intMax": 2**64 - 1,
    "int63Less1": 2**63 - 1,
    "intMin": -2**63,
    "minusOne": -1,
    "bom": "\ufeff开头",
    "\ufeffbomKey": "key with a leading BOM",
}

# The XML form has no fractions of a second, and no NUL characters at all.
fractions = {
    "fractionBefore2001": utc(1999, 12, 31, 23, 59, 58, 500000),
    "fractionLongAgo": utc(1950, 6, 15, 8, 0, 0, 250000),
    "fractionAfter2001": utc(2013, 12, 30, 12, 0, 0, 750000),
}

nuls = {
    "asciiNul": "a\x00b",
    "k\x00ey": "ascii key with a NUL",
    "utf16Nul": "张\x00三",
}

with open("written-by-plistlib.xml.plist", "wb") as f:
    plistlib.dump(common, f, fmt=plistlib.FMT_XML)

with open("written-by-plistlib.binary.plist", "wb") as f:
    plistlib.dump({**common, **fractions}, f, fmt=plistlib.FMT_BINARY)

with open("written-by-plistlib.nul.plist", "wb") as f:
    plistlib.dump(nuls, f, fmt=plistlib.FMT_BINARY)
