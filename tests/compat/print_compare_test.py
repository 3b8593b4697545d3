#!/usr/bin/python3
"""print_compare_test.py: how the corpus comparison turns xlrd's print ranges
into what the filter sends (compare_print.their_range), and how a file whose
names or breaks xlrd failed on is counted (compare_print.file_counts and
summary), on hand-made reader facts. Needs no corpus, viewer or xlrd.

Exit status 0 when every case holds, 1 otherwise.
"""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import compare_print  # noqa: E402

WHOLE = 0xFFFFFFFF


class TheirRange(unittest.TestCase):
    # (case, xlrd's rows, columns and row_limit (None: not given), our last row, last column)
    CASES = [
        ("biff8 whole column", [0, 65536], [1, 3], 65536, WHOLE, 2),
        ("biff8 last row kept", [0, 100], [0, 256], 65536, 99, WHOLE),
        ("biff5 whole column", [0, 16384], [0, 1], 16384, WHOLE, 0),
        ("biff5 a row of 16383 rows", [0, 16383], [0, 1], 16384, 16382, 0),
        ("no limit given reads as biff8", [0, 65536], [0, 1], None, WHOLE, 0),
    ]

    def test_last_row_and_column(self):
        for name, rows, columns, limit, last_row, last_column in self.CASES:
            with self.subTest(name):
                reader = {"titles": False, "rows": rows, "columns": columns}
                if limit is not None:
                    reader["row_limit"] = limit
                ours = compare_print.their_range(reader, 2)
                self.assertEqual((ours["sheet"], ours["last_sheet"]), (2, 2))
                self.assertEqual((ours["first_row"], ours["last_row"]), (rows[0], last_row))
                self.assertEqual(ours["last_column"], last_column)


class NotCompared(unittest.TestCase):
    def test_a_failed_reading_is_counted_in_the_summary(self):
        failed = compare_print.file_counts({"print_not_compared": "XLRDError: bad name"})
        fine = compare_print.file_counts({})
        self.assertEqual((failed["print_not_compared"], fine["print_not_compared"]), (1, 0))
        line = compare_print.summary([{"print_counts": failed}, {"print_counts": fine}])
        self.assertIn("1 files whose names or breaks xlrd failed on, not compared", line)


if __name__ == "__main__":
    sys.exit(0 if unittest.main(exit=False).result.wasSuccessful() else 1)
