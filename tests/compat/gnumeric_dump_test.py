#!/usr/bin/python3
"""gnumeric_dump_test.py: gnumeric_dump.py's reading of an export, over a
small hand-made Gnumeric document (gzip-compressed, as ssconvert writes
it), and its verdicts; ssconvert is not needed."""
import gzip
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gnumeric_dump  # noqa: E402

# Five sheets: a worksheet with every value type, a formula, a shared
# formula, an array formula and a merged range; a hidden worksheet; a very
# hidden one (left out); a chart sheet; an empty worksheet (left out).
DOCUMENT = """<?xml version="1.0" encoding="UTF-8"?>
<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">
  <gnm:SheetNameIndex>
    <gnm:SheetName gnm:Cols="256" gnm:Rows="65536">Values</gnm:SheetName>
    <gnm:SheetName gnm:Cols="256" gnm:Rows="65536">Hidden</gnm:SheetName>
    <gnm:SheetName gnm:Cols="256" gnm:Rows="65536">Very hidden</gnm:SheetName>
    <gnm:SheetName gnm:SheetType="object" gnm:Cols="256" gnm:Rows="65536">Chart</gnm:SheetName>
    <gnm:SheetName gnm:Cols="256" gnm:Rows="65536">Empty</gnm:SheetName>
  </gnm:SheetNameIndex>
  <gnm:Sheets>
    <gnm:Sheet Visibility="GNM_SHEET_VISIBILITY_VISIBLE">
      <gnm:Name>Values</gnm:Name>
      <gnm:Cells>
        <gnm:Cell Row="1" Col="0" ValueType="40">0.1000000000000000055511</gnm:Cell>
        <gnm:Cell Row="0" Col="0" ValueType="30">42</gnm:Cell>
        <gnm:Cell Row="0" Col="1" ValueType="20">TRUE</gnm:Cell>
        <gnm:Cell Row="0" Col="2" ValueType="20">FALSE</gnm:Cell>
        <gnm:Cell Row="0" Col="3" ValueType="50">#DIV/0!</gnm:Cell>
        <gnm:Cell Row="0" Col="4" ValueType="50">#N/A</gnm:Cell>
        <gnm:Cell Row="0" Col="5" ValueType="50">#UNKNOWN!</gnm:Cell>
        <gnm:Cell Row="0" Col="6" ValueType="60">two
lines&#13;</gnm:Cell>
        <gnm:Cell Row="0" Col="7" ValueType="60"></gnm:Cell>
        <gnm:Cell Row="0" Col="8" ValueType="10"></gnm:Cell>
        <gnm:Cell Row="2" Col="0">=A1*2</gnm:Cell>
        <gnm:Cell Row="2" Col="1" ExprID="1">=B1</gnm:Cell>
        <gnm:Cell Row="2" Col="2" ExprID="1"/>
        <gnm:Cell Row="3" Col="0" Rows="2" Cols="2">={1,2;3,4}</gnm:Cell>
      </gnm:Cells>
      <gnm:MergedRegions>
        <gnm:Merge>C10:E12</gnm:Merge>
        <gnm:Merge>AA1:AB1</gnm:Merge>
      </gnm:MergedRegions>
    </gnm:Sheet>
    <gnm:Sheet Visibility="GNM_SHEET_VISIBILITY_HIDDEN">
      <gnm:Name>Hidden</gnm:Name>
      <gnm:Cells><gnm:Cell Row="0" Col="0">=1/0</gnm:Cell></gnm:Cells>
    </gnm:Sheet>
    <gnm:Sheet Visibility="GNM_SHEET_VISIBILITY_VERY_HIDDEN">
      <gnm:Name>Very hidden</gnm:Name>
      <gnm:Cells><gnm:Cell Row="0" Col="0" ValueType="40">1</gnm:Cell></gnm:Cells>
    </gnm:Sheet>
    <gnm:Sheet Visibility="GNM_SHEET_VISIBILITY_VISIBLE">
      <gnm:Name>Chart</gnm:Name>
    </gnm:Sheet>
    <gnm:Sheet Visibility="GNM_SHEET_VISIBILITY_VISIBLE">
      <gnm:Name>Empty</gnm:Name>
      <gnm:Cells><gnm:Cell Row="0" Col="0" ValueType="10"></gnm:Cell></gnm:Cells>
    </gnm:Sheet>
  </gnm:Sheets>
</gnm:Workbook>
"""

LONE_SHEET = """<?xml version="1.0" encoding="UTF-8"?>
<gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">
  <gnm:Sheets><gnm:Sheet Visibility="GNM_SHEET_VISIBILITY_VISIBLE"><gnm:Name>Worksheet</gnm:Name>
    <gnm:Cells><gnm:Cell Row="0" Col="0" ValueType="60">x</gnm:Cell></gnm:Cells>
  </gnm:Sheet></gnm:Sheets>
</gnm:Workbook>
"""


def read(document, bare_worksheet=False):
    """The sections gnumeric_dump.py reads from document written as
    ssconvert writes it."""
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "export.gnumeric")
        with open(path, "wb") as f:
            f.write(gzip.compress(document.encode("utf-8")))
        return gnumeric_dump.read_export(path, bare_worksheet)


class ReadExport(unittest.TestCase):
    def setUp(self):
        self.sections = read(DOCUMENT)

    def test_sections_are_the_shown_sheets_in_order(self):
        self.assertEqual([(s["name"], s["kind"], s["hidden"]) for s in self.sections],
                         [("Values", "worksheet", False), ("Hidden", "worksheet", True),
                          ("Chart", "chart", False)])

    def test_value_cells_row_by_row_with_kinds_as_xlrd_dump_has_them(self):
        self.assertEqual(self.sections[0]["cells"], [
            [0, 0, "number", 42.0],
            [0, 1, "boolean", True],
            [0, 2, "boolean", False],
            [0, 3, "error", 0x07],
            [0, 4, "error", 0x2A],
            [0, 5, "error", "#UNKNOWN!"],
            [0, 6, "text", "two\nlines\r"],
            [0, 7, "text", ""],
            [1, 0, "number", 0.1],
        ])

    def test_formulas_have_no_value_and_cover_array_extents(self):
        self.assertEqual(self.sections[0]["formula_cells"], [
            [2, 0, "=A1*2"], [2, 1, "=B1"], [2, 2, ""],
            [3, 0, "={1,2;3,4}"], [3, 1, ""], [4, 0, ""], [4, 1, ""],
        ])
        self.assertEqual(self.sections[1]["cells"], [])
        self.assertEqual(self.sections[1]["formula_cells"], [[0, 0, "=1/0"]])

    def test_merged_ranges_with_exclusive_high_bounds(self):
        self.assertEqual(self.sections[0]["merged"], [[9, 12, 2, 5], [0, 1, 26, 28]])

    def test_lone_sheet_of_a_bare_stream_has_no_name(self):
        self.assertEqual(read(LONE_SHEET, bare_worksheet=True)[0]["name"], "")
        self.assertEqual(read(LONE_SHEET, bare_worksheet=False)[0]["name"], "Worksheet")


class Verdicts(unittest.TestCase):
    def test_bare_worksheet_streams(self):
        cases = [
            ("BIFF2 worksheet", bytes.fromhex("0900 0400 0200 1000"), True),
            ("BIFF4 worksheet", bytes.fromhex("0904 0600 0000 1000"), True),
            ("BIFF4 workbook", bytes.fromhex("0904 0600 0000 0001"), False),
            ("BIFF5 worksheet", bytes.fromhex("0908 0600 0000 1000"), True),
            ("BIFF5 globals", bytes.fromhex("0908 0800 0005 0500"), False),
            ("compound file", bytes.fromhex("d0cf 11e0 a1b1 1ae1"), False),
            ("too short", bytes.fromhex("0900 04"), False),
        ]
        for name, head, expected in cases:
            with self.subTest(name):
                self.assertEqual(gnumeric_dump.is_bare_worksheet(head), expected)

    def test_refusal_reasons(self):
        cases = [
            ("E No password supplied", "encrypted"),
            ('E Unsupported file format for file "x.xls"', "damaged"),
            ("Loading file:///x.xls failed", "damaged"),
        ]
        for message, reason in cases:
            with self.subTest(message):
                self.assertEqual(gnumeric_dump.refusal(message), reason)

    def test_failure_message_is_the_last_error_line(self):
        stderr = b"(ssconvert:1): WARNING **: noise\nE Unsupported file format\n\n"
        self.assertEqual(gnumeric_dump.failure_message(stderr), "E Unsupported file format")


if __name__ == "__main__":
    unittest.main()
