#!/usr/bin/python3
"""The one compatibility summary (compat_summary.py) over hand-made results
of both runs: which kind each difference lands in (compare.kinds_of), the
per-kind counts, the per-file table's first differences, and the exit
status. Needs neither the corpus nor any reader."""

import io
import json
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare  # noqa: E402
import compat_summary  # noqa: E402

KNOWN, UNKNOWN = "a reviewed reason", None


def result(name, differences=(), verdicts=("ok", "ok"), **counts):
    """A marked result of compare.py: differences [(source, field, reason)]."""
    r = {"file": name, "class": "differ" if differences else "agree", "verdicts": list(verdicts),
         "differences": [(field, "a", "b", reason) for _, field, reason in differences],
         "sources": [source for source, _, _ in differences], **counts}
    if verdicts[0] != "ok":
        r["class"] = "refused"
    r["kinds"] = compare.kinds_of(r)
    return r


def chart_file(name, paired, differences):
    from content_kinds import entry
    return {"file": name, "failure": None, "charts": entry(paired, differences)}


class KindsOfDifferences(unittest.TestCase):
    def test_each_comparison_lands_in_its_kind(self):
        cases = [  # (source, field, kind)
            ("workbook", "sections[0].cells[3,4]", "cells"),
            ("workbook", "sections[0].cells[3,4].xf", "other fields"),
            ("workbook", "status", "other fields"),
            ("workbook", "sections[1].page_breaks", "page setup"),
            ("workbook", "sections[1].print_ranges", "page setup"),
            ("properties", "properties[summary.title]", "properties"),
            ("objects", "sections[0].objects[2].from", "BIFF5 objects"),
            ("pictures", "blips[3].bytes", "pictures"),
            ("pictures", "sections[0].pictures[1,2:3,4]", "pictures"),
            ("pictures", "sections[0].objects[1].to", "BIFF8 anchors"),
            ("pictures", "sections[0].picture_count", "BIFF8 anchors"),
        ]
        for source, field, kind in cases:
            with self.subTest(field=field, source=source):
                kinds = result("f.xls", [(source, field, UNKNOWN)])["kinds"]
                self.assertEqual([k for k, e in kinds.items() if e["unknown"]], [kind])
                self.assertEqual(kinds[kind]["first"], field)


class Summary(unittest.TestCase):
    def run_summary(self, workbook, charts):
        with tempfile.TemporaryDirectory() as folder:
            for name, results in (("results.json", workbook), ("charts_results.json", charts)):
                if results is not None:
                    with open(os.path.join(folder, name), "w") as f:
                        json.dump({"summary": "the run's own line", "problems": 0,
                                   "results": results}, f)
            out = io.StringIO()
            with redirect_stdout(out):
                status = compat_summary.main(["compat_summary.py", folder])
            per_file = {}
            if os.path.exists(os.path.join(folder, "per_file.txt")):
                with open(os.path.join(folder, "per_file.txt")) as f:
                    lines = f.read().splitlines()
                for line in lines[2:]:
                    per_file[line.split()[0]] = line
        return status, out.getvalue(), per_file

    def workbook(self, cell_reason):
        return [
            result("agree.xls", cells_compared=10),
            result("differ.xls", [("workbook", "fonts[1].bold", KNOWN),
                                  ("workbook", "sections[0].cells[0,1]", cell_reason),
                                  ("workbook", "sections[0].cells[0,2]", KNOWN)],
                   cells_compared=6),
            result("refused.xls", verdicts=("refused:encrypted", "refused:encrypted")),
        ]

    def row(self, text, kind):
        line = next(l for l in text.splitlines() if l.startswith(kind + "  "))
        return line[len(kind):].split()

    def test_counts_per_kind_and_first_differences(self):
        charts = [chart_file("differ.xls", 2, [("charts[0].type", True)])]
        status, text, per_file = self.run_summary(self.workbook(UNKNOWN), charts)
        self.assertEqual(status, 1)  # an unknown difference
        # files compared, agree, differ known, differ unknown, refused, items
        self.assertEqual(self.row(text, "cells"), ["2", "1", "0", "1", "1", "16"])
        self.assertEqual(self.row(text, "other fields"), ["2", "1", "1", "0", "1", "-"])
        self.assertEqual(self.row(text, "charts"), ["1", "0", "1", "0", "0", "2"])
        self.assertIn("the run's own line", text)
        self.assertIn("differences: 3 known, 1 unknown", text)
        self.assertIn("sections[0].cells[0,1] [UNKNOWN]", per_file["differ.xls"])
        self.assertIn("fonts[1].bold [known]", per_file["differ.xls"])
        self.assertIn("charts[0].type [known]", per_file["differ.xls"])
        self.assertIn("refused", per_file["refused.xls"])

    def test_only_known_differences_pass(self):
        status, text, _ = self.run_summary(self.workbook(KNOWN), [])
        self.assertEqual(status, 0)
        self.assertEqual(self.row(text, "cells"), ["2", "1", "1", "0", "1", "16"])

    def test_runs_that_left_no_results(self):
        self.assertEqual(self.run_summary(None, None)[0], compat_summary.SKIP)
        saved = os.environ.pop("CI", None)
        try:
            for ci, expected in ((None, 0), ("true", 1)):  # CI must run every comparison
                with self.subTest(ci=ci):
                    if ci:
                        os.environ["CI"] = ci
                    status, text, _ = self.run_summary(self.workbook(KNOWN), None)
                    self.assertEqual(status, expected)
                    self.assertIn("not run: charts_results.json", text)
                    self.assertEqual(self.row(text, "charts"), ["not", "run"])
        finally:
            os.environ.pop("CI", None)
            if saved is not None:
                os.environ["CI"] = saved


if __name__ == "__main__":
    unittest.main()
