#!/usr/bin/python3
"""compare_objects_test.py: compare_objects.py's comparison of one section's
drawing objects with Gnumeric's, over objects written by hand as the view
and the export give them; neither ssconvert nor a corpus file is needed."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_objects  # noqa: E402

FONT = 200
# The column announcement's width for a COLINFO entry, kept apart from the
# font formula (200 x 2207 x 58 / 25600 = 1000) so that the test shows
# which of the two the size counts.
TABLE_WIDTH = 900


def expected_width(entry, font):
    return TABLE_WIDTH


def expected_row_height(row, rows, default, flags):
    return None


def sizes():
    reader = {"columns": [{"column": 1, "coldx": 2207}], "rows": [], "default_row_height": 255}
    return compare_objects.sheet_sizes(reader, FONT, None, 5, expected_width,
                                       expected_row_height)


def anchor(column, row):
    return {"column": column, "row": row, "dx": 0, "dy": 0}


def chart(placed, width=0, height=0):
    return {"id": 0, "paired": placed, "kind": "chart",
            "from": anchor(1, 0) if placed else None, "to": anchor(3, 2) if placed else None,
            "width": width, "height": height, "reference": 1, "data_format": 0}


GNUMERIC_CHART = {"kind": "chart", "from": (1, 0), "to": (3, 2), "offsets": [0.0] * 4}


def references(o):
    return 1, 0


class CompareSheet(unittest.TestCase):
    def test_cases(self):
        # (name, our object, differences expected)
        cases = [
            # Column 1 within the announced columns counts its table width
            # (900), column 2 the default 1012; rows 0 and 1 the default 255.
            ("placed_and_agreeing", chart(True, TABLE_WIDTH + 1012, 2 * 255), []),
            ("first_column_by_the_font_formula", chart(True, 1000 + 1012, 2 * 255),
             [("sections[0].objects[0].width", "2012", "1912")]),
            # A graphic without a placement: reported, not a crash.
            ("not_placed", chart(False),
             [("sections[0].objects[0]", "not placed", "1,0 to 3,2")]),
        ]
        for name, ours, expected in cases:
            with self.subTest(name):
                compared, agreeing, found = compare_objects.compare_sheet(
                    0, [ours], [GNUMERIC_CHART], sizes(), references)
                self.assertEqual(found, expected)
                self.assertEqual((compared, agreeing), (1, 0 if expected else 1))


if __name__ == "__main__":
    unittest.main()
