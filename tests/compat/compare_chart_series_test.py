#!/usr/bin/python3
"""compare_chart_series_test.py: the reading of Gnumeric's series (the
dump's series_data) and compare_chart_series.py's comparison of a chart's
series values and colours, over series written by hand as the view and the
export give them; neither ssconvert nor a corpus file is needed."""
import os
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import compare_chart_series  # noqa: E402
import gnumeric_dump  # noqa: E402

# A graph as the export writes it: a line plot whose first series has a
# given line colour and the second an automatic one, and a bar plot whose
# series has a solid fill, one with a patterned fill, one without values.
GRAPH = """<GogObject type="GogGraph"><GogObject role="Chart">
  <GogObject role="Plot" type="GogLinePlot">
    <GogObject role="Series">
      <property name="style" type="GogStyle">
        <line auto-dash="0" dash="solid" auto-width="1" auto-color="0" color="FF:99:0:FF"/>
      </property>
      <data><dimension id="-1">"a"</dimension><dimension id="0">Data!$A$2:$A$3</dimension>
        <dimension id="1">Data!$B$2:$B$3</dimension></data>
      <GogObject role="Trend line"/>
    </GogObject>
    <GogObject role="Series">
      <property name="style" type="GogStyle">
        <line auto-dash="1" auto-width="1" auto-color="1" color="0:0:0:FF"/>
      </property>
      <data><dimension id="1">#REF!</dimension></data>
    </GogObject>
  </GogObject>
  <GogObject role="Plot" type="GogBarColPlot">
    <GogObject role="Series">
      <property name="style" type="GogStyle">
        <fill type="pattern" is-auto="0"><pattern type="solid" fore="0:0:0:FF" back="80:0:A:FF"/></fill>
      </property>
      <data><dimension id="1">{1.5;2}</dimension></data>
    </GogObject>
    <GogObject role="Series">
      <property name="style" type="GogStyle">
        <fill type="pattern" is-auto="0"><pattern type="grey50" fore="0:0:0:FF" back="80:0:A:FF"/></fill>
      </property>
    </GogObject>
  </GogObject>
</GogObject></GogObject>"""


def bits(*numbers):
    return tuple(struct.pack("<d", n) for n in numbers)


def ref(section, row, column):
    return {"section": section, "name": None, "row": row, "column": column}


RAW = {"sections": [{"name": "Chart1"}, {"name": "Data"}]}


def chart(*series):
    return {"chart": {"series": [dict({"type": 4, "pen": None, "fill": None}, **s) for s in series]}}


class GnumericSeries(unittest.TestCase):
    def test_series_data_per_series_of_all_plots(self):
        data = gnumeric_dump.series_data_of(ElementTree.fromstring(GRAPH))
        self.assertEqual(data, [
            {"plot": "GogLinePlot", "values": "Data!$B$2:$B$3", "line": "FF:99:00", "fill": None},
            {"plot": "GogLinePlot", "values": "#REF!", "line": None, "fill": None},
            {"plot": "GogBarColPlot", "values": "{1.5;2}", "line": None, "fill": "80:00:0A"},
            {"plot": "GogBarColPlot", "values": None, "line": None, "fill": None}])

    def test_value_dimension_texts(self):
        cases = [
            ("Sheet1!$B$2:$B$4", ("refs", (("Sheet1", 1, 1), ("Sheet1", 2, 1), ("Sheet1", 3, 1)))),
            ("Sheet1!$B$2:$C$3", ("refs", (("Sheet1", 1, 1), ("Sheet1", 1, 2),
                                           ("Sheet1", 2, 1), ("Sheet1", 2, 2)))),
            ("Sheet1!$A$3:$A$2", ("refs", (("Sheet1", 1, 0), ("Sheet1", 2, 0)))),
            ("'It''s, 2'!$AA$1,Data!$B$7", ("refs", (("It's, 2", 0, 26), ("Data", 6, 1)))),
            ("(Data!$A$1:$B$1,Data!$D$1)", ("refs", (("Data", 0, 0), ("Data", 0, 1), ("Data", 0, 3)))),
            ("{1.5;2,-0.1000000000000000055511}", ("numbers", bits(1.5, 2.0, -0.1))),
            ('{"a";1}', ("other", '{"a";1}')),
            ("MyName", ("other", "MyName")),
            ("#REF!", compare_chart_series.LOST),
            (None, compare_chart_series.NONE),
        ]
        for text, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(compare_chart_series.their_values(text), expected)


class Comparison(unittest.TestCase):
    def compare(self, ours, theirs):
        return compare_chart_series.compare_pair(2, RAW, chart(*ours), {"series_data": theirs})

    def test_values_pair_in_any_order_with_sections_named_from_the_view(self):
        ours = [{"values": [0.1, 2.0]}, {"values": [ref(1, 1, 1), ref(1, 2, 1)]}]
        theirs = [{"plot": "GogLinePlot", "values": "Data!$B$2:$B$3", "line": None, "fill": None},
                  {"plot": "GogLinePlot", "values": "{0.1000000000000000055511;2}", "line": None,
                   "fill": None}]
        counts, differences = self.compare(ours, theirs)
        self.assertEqual(differences, [])
        self.assertEqual((counts["charts_agree"], counts["series_agree"]), (1, 2))

    def test_numbers_must_agree_bit_for_bit(self):
        theirs = [{"plot": "GogLinePlot", "values": "{0.1}", "line": None, "fill": None}]
        counts, differences = self.compare([{"values": [0.1 + 2 ** -56 * 2]}], theirs)
        self.assertEqual(counts["charts_agree"], 0)
        self.assertEqual([d[0] for d in differences], ["charts[2].series_values"])

    def test_lost_references(self):
        """A #REF! of Gnumeric's pairs with our cached numbers (not
        comparable) before it pairs with a series of ours without values;
        what is left on either side is the difference."""
        lost = {"plot": "GogLinePlot", "values": "#REF!", "line": "00:00:00", "fill": None}
        counts, differences = self.compare([{"values": []}, {"values": [1.0]}], [lost])
        self.assertEqual((counts["series_agree"], counts["series_not_comparable"]), (0, 1))
        self.assertEqual(differences, [("charts[2].series_values", "none", "-")])
        counts, differences = self.compare([{"values": []}], [lost])
        self.assertEqual((counts["series_agree"], counts["formats"], differences), (1, 0, []))

    def test_charts_of_lost_references_only_are_not_counted_as_agreeing(self):
        """A chart agrees when at least one of its pairs was compared and
        none is left; one whose only pairs are our numbers against #REF!
        is not comparable, and the summary's charts figure leaves it out."""
        lost = {"plot": "GogLinePlot", "values": "#REF!", "line": None, "fill": None}
        cells = {"plot": "GogLinePlot", "values": "Data!$B$2", "line": None, "fill": None}
        cases = [
            ("numbers against #REF! only", [{"values": [1.0]}, {"values": [2.0]}], [lost, lost],
             (0, 1)),
            ("numbers against #REF! and cells that agree",
             [{"values": [1.0]}, {"values": [ref(1, 1, 1)]}], [lost, cells], (1, 0)),
            ("no values against #REF!", [{"values": []}], [lost], (1, 0)),
            ("numbers against #REF!, one left over", [{"values": [1.0]}, {"values": [2.0]}],
             [lost], (0, 0)),
        ]
        for name, ours, theirs, expected in cases:
            with self.subTest(name):
                counts, _ = self.compare(ours, theirs)
                self.assertEqual((counts["charts_agree"], counts["charts_not_comparable"]), expected)
        counts, _ = self.compare([{"values": [1.0]}], [lost])
        counts += self.compare([{"values": [ref(1, 1, 1)]}], [cells])[0]
        self.assertTrue(compare_chart_series.summary(counts).startswith(
            "series values: charts 1/1 (1 not comparable), series 1/2 (1 not comparable)"),
            compare_chart_series.summary(counts))

    def test_given_colours_of_paired_series(self):
        ours = [{"values": [ref(1, 0, 0)], "pen": [0, 1, 1, 0x020099FF], "fill": [0, 0x02FFFFFF, 0]},
                {"values": [ref(1, 0, 1)], "pen": [0, 1, 1, 0], "fill": [3, 0x020A0080, 12]},
                {"values": [ref(1, 0, 2)], "fill": None},
                {"values": [ref(1, 0, 3)], "pen": [0, 1, 1, 0x0000FF]}]
        theirs = [{"plot": "GogBarColPlot", "values": "Data!$B$1", "line": "00:00:00", "fill": "80:00:0A"},
                  {"plot": "GogXYPlot", "values": "Data!$A$1", "line": "FF:99:00", "fill": "00:00:00"},
                  {"plot": "GogAreaPlot", "values": "Data!$C$1", "line": None, "fill": "FF:FF:FF"},
                  {"plot": "GogLinePlot", "values": "Data!$D$1", "line": None, "fill": None}]
        counts, differences = self.compare(ours, theirs)
        self.assertEqual((counts["formats"], counts["formats_agree"]), (3, 2))
        self.assertEqual(differences, [("charts[2].series[2].fill", "absent", "FF:FF:FF")])


if __name__ == "__main__":
    unittest.main()
