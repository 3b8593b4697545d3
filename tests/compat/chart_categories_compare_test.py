#!/usr/bin/python3
"""chart_categories_compare_test.py: compare_chart_categories.py's reading of
Gnumeric's series dimensions and its comparison of one chart's categories
and pie legend, over charts written by hand as the view and the export give
them; neither ssconvert nor a corpus file is needed."""
import os
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_chart_categories as cats  # noqa: E402

RAW = {"sections": [{"name": "Chart1"}, {"name": "Data sheet"}]}


def ref(row, column, section=1):
    return {"section": section, "name": None, "row": row, "column": column}


def item(levels=(), text=None, number=None):
    return {"number": number, "format": None, "text": text, "levels": [list(l) for l in levels]}


def chart(chart_type, values, labels, legend=None):
    return {"chart": {"type": chart_type, "categories": {"values": values, "labels": labels},
                      "legend": legend, "series": []}}


def theirs(*dimensions, plot="GogBarColPlot"):
    return {"series_dimensions": [{"plot": plot, "categories": d, "values": None}
                                  for d in dimensions]}


class DimensionTextTest(unittest.TestCase):
    def test_kinds(self):
        cases = [
            ("Sheet1!$A$2:$B$3", ("cells", [("Sheet1", 1, 0), ("Sheet1", 1, 1), ("Sheet1", 2, 0),
                                            ("Sheet1", 2, 1)])),
            ("'Data sheet'!$C$5", ("cells", [("Data sheet", 4, 2)])),
            ("'It''s'!$AA$1", ("cells", [("It's", 0, 26)])),
            ("(Sheet1!$A$1,Sheet1!$A$3)", ("cells", [("Sheet1", 0, 0), ("Sheet1", 2, 0)])),
            ('{"a,b","c"}', ("array", ["a,b", "c"])),
            ("{1,2;3}", ("array", ["1", "2", "3"])),
            ("#REF!", ("error",)),
            ("Sheet1!#REF!", ("error",)),
            (None, ("none",)),
            ("SUM(1)", ("other", "SUM(1)")),
        ]
        for text, expected in cases:
            self.assertEqual(cats.their_dimension(text), expected, text)


class ComparePairTest(unittest.TestCase):
    def compare(self, ours, reader):
        counts, differences = cats.compare_pair(0, RAW, ours, reader)
        return counts, [d[0] for d in differences]

    def test_categories(self):
        numbers = [item(number=0), item(number=1)]
        two_levels = [item([[ref(1, 1)], [ref(1, 0)]]), item([[ref(2, 1)], [ref(2, 0)]])]
        cases = [
            # Levels flattened in the order of Gnumeric's area, row by row.
            ("levels", chart(1, numbers, two_levels), theirs("'Data sheet'!$A$2:$B$3"), True),
            ("other_cells", chart(1, numbers, two_levels), theirs("'Data sheet'!$A$2:$A$3"), False),
            # Cells of one level, item by item in order.
            ("in_order", chart(1, numbers, [item([[ref(1, 0)]]), item([[ref(2, 0)]])]),
             theirs("'Data sheet'!$A$2:$A$3"), True),
            ("items_reordered", chart(1, numbers, [item([[ref(2, 0)]]), item([[ref(1, 0)]])]),
             theirs("'Data sheet'!$A$2:$A$3"), False),
            # Generated labels name no cell: none and #REF! agree, cells do not.
            ("generated_none", chart(1, numbers, [item(text="1"), item(text="2")]), theirs(None),
             True),
            ("generated_ref_error", chart(1, numbers, [item(text="1")]), theirs("#REF!"), True),
            ("generated_cells", chart(1, numbers, [item(text="1")]), theirs("Sheet1!$A$1"), False),
            # Label texts against an array, in order.
            ("texts", chart(1, numbers, [item(text="North"), item(text="South")]),
             theirs('{"North","South"}'), True),
            ("texts_reordered", chart(1, numbers, [item(text="South"), item(text="North")]),
             theirs('{"North","South"}'), False),
            # A scatter compares its X values, not its labels.
            ("scatter", chart(6, [item([[ref(1, 0)]]), item([[ref(2, 0)]])], []),
             theirs("'Data sheet'!$A$2:$A$3", plot="GogXYPlot"), True),
        ]
        for name, ours, reader, agrees in cases:
            counts, fields = self.compare(ours, reader)
            self.assertEqual(counts["categories"], 1, name)
            self.assertEqual(counts["categories_agree"], 1 if agrees else 0, name)
            self.assertEqual(fields, [] if agrees else ["charts[0].categories"], name)

    def test_series_holding_our_first_values(self):
        # Gnumeric's first Series (a bar plot) is not ours: ours holds the
        # values in row 16, so its categories are those of the XY Series.
        ours = chart(4, [item(number=0)], [item([[ref(9, 2)]])])
        ours["chart"]["series"] = [{"id": 0, "values": [{"refs": [ref(15, 2)]}]}]
        reader = {"series_dimensions": [
            {"plot": "GogBarColPlot", "categories": "'Data sheet'!$C$4", "values": "'Data sheet'!$C$15"},
            {"plot": "GogXYPlot", "categories": "'Data sheet'!$C$10", "values": "'Data sheet'!$C$16"}]}
        counts, fields = self.compare(ours, reader)
        self.assertEqual((counts["categories_agree"], fields), (1, []))
        ours["chart"]["series"] = []
        counts, fields = self.compare(ours, reader)
        self.assertEqual(fields, ["charts[0].categories"], "without our values: the first Series")

    def test_cached_texts_against_a_lost_link_are_not_comparable(self):
        ours = chart(1, [item(number=0)], [item(text="North"), item(text="South")])
        counts, fields = self.compare(ours, theirs("#REF!"))
        self.assertEqual((counts["categories"], counts["categories_agree"],
                          counts["categories_not_comparable"], fields), (1, 0, 1, []))

    def test_chart_without_category_count_is_not_compared(self):
        counts, fields = self.compare(chart(1, [], []), theirs("Sheet1!$A$1:$A$4"))
        self.assertEqual((counts["categories"], counts["categories_not_counted"], fields), (0, 1, []))

    def test_pie_legend_cell_for_cell(self):
        legend = {"entries": [{"refs": [ref(1, 0)]}, {"refs": [ref(2, 0)]}]}
        reversed_legend = {"entries": [{"refs": [ref(2, 0)]}, {"refs": [ref(1, 0)]}]}
        labels = [item([[ref(1, 0)]]), item([[ref(2, 0)]])]
        pie = theirs("'Data sheet'!$A$2:$A$3", plot="GogPiePlot")
        counts, fields = self.compare(chart(7, [item(number=0)], labels, legend), pie)
        self.assertEqual((counts["pie_legends"], counts["pie_legends_agree"], fields), (1, 1, []))
        counts, fields = self.compare(chart(7, [item(number=0)], labels, reversed_legend), pie)
        self.assertEqual((counts["pie_legends_agree"], fields), (0, ["charts[0].pie_legend"]))


if __name__ == "__main__":
    unittest.main()
