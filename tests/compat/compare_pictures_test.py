#!/usr/bin/python3
"""compare_pictures_test.py: the record walks of compare_pictures.py over
records written by hand: which BLIP store entries hold a BLIP (the
entries the tool's answers are paired with POI's pictures by), and the
rows of sheets the reader leaves out; neither POI nor the corpus is
needed."""
import os
import struct
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_pictures  # noqa: E402


def record(rid, data):
    return struct.pack("<HH", rid, len(data)) + data


def draw(version_instance, kind, data):
    return struct.pack("<HHI", version_instance, kind, len(data)) + data


def fbse(blip=None, name=b""):
    """An FBSE: 36 fixed bytes (name length at 33), the name, the BLIP."""
    fixed = bytearray(36)
    fixed[33] = len(name)
    return draw(0x0002, 0xF007, bytes(fixed) + name + (blip or b""))


PNG = draw(0x6E00, 0xF01E, bytes(17) + b"picture")


def group(entries, cut=None):
    """The MSODRAWINGGROUP record of a DggContainer holding a group atom and
    the store of `entries`, cut into CONTINUE records every `cut` bytes."""
    store = draw(0x000F | len(entries) << 4, 0xF001, b"".join(entries))
    data = draw(0x000F, 0xF000, draw(0x0000, 0xF006, bytes(16)) + store)
    cut = cut or len(data)
    pieces = [data[i:i + cut] for i in range(0, len(data), cut)]
    return record(0x00EB, pieces[0]) + b"".join(record(0x003C, p) for p in pieces[1:])


class StoreEntries(unittest.TestCase):
    def test_entries(self):
        cases = [
            ("a picture", [fbse(PNG)], None, [True]),
            ("an empty entry between two pictures", [fbse(PNG), fbse(), fbse(PNG)], None,
             [True, False, True]),
            ("a named entry", [fbse(PNG, b"ab")], None, [True]),
            ("an entry whose bytes behind the fixed part are no BLIP",
             [fbse(draw(0, 0xF00B, b"")), fbse(PNG)], None, [False, True]),
            ("entries cut into CONTINUE records", [fbse(PNG), fbse(), fbse(PNG)], 30,
             [True, False, True]),
        ]
        for name, entries, cut, expected in cases:
            with self.subTest(name):
                stream = record(0x0809, bytes(16)) + group(entries, cut) + record(0x000A, b"")
                self.assertEqual(compare_pictures.store_entries(stream), expected)

    def test_a_record_behind_the_group_ends_it(self):
        stream = group([fbse(PNG)]) + record(0x00FC, bytes(8)) + record(0x003C, fbse(PNG))
        self.assertEqual(compare_pictures.store_entries(stream), [True])


class SheetRows(unittest.TestCase):
    def test_rows_and_default_of_each_sheet(self):
        def boundsheet(offset, name):
            return record(0x0085, struct.pack("<IHBB", offset, 0, len(name), 0) + name)

        def row(number, height, options):
            return record(0x0208, struct.pack("<HHHHHHHH", number, 0, 1, height, 0, 0,
                                              options, 15))

        globals_bof = record(0x0809, struct.pack("<HH", 0x0600, 0x0005) + bytes(12))
        eof = record(0x000A, b"")
        sheet = (record(0x0809, struct.pack("<HH", 0x0600, 0x0010) + bytes(12)) +
                 record(0x0225, struct.pack("<HH", 0, 300)) + row(2, 500, 0) +
                 row(3, 0x8000 | 255, 0x0020) + eof)
        names = boundsheet(0, b"One") + boundsheet(0, b"Two")
        first = len(globals_bof) + len(names) + len(eof)
        names = boundsheet(first, b"One") + boundsheet(first + len(sheet), b"Two")
        stream = globals_bof + names + eof + sheet + sheet.replace(b"\x2c\x01", b"\x40\x01")
        self.assertEqual(compare_pictures.sheet_rows(stream, 8), {
            "One": {"default_row_height": 300, "rows": [[2, 500, 0, 0, 0], [3, 255, 1, 0, 0]]},
            "Two": {"default_row_height": 320, "rows": [[2, 500, 0, 0, 0], [3, 255, 1, 0, 0]]},
        })


if __name__ == "__main__":
    unittest.main()
