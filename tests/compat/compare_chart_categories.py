"""The categories and pie legend entries of the paired charts, for
compare_charts.py (the run of compare.py --charts), with its field grammar.

Gnumeric's side is gnumeric_dump.py's "series_dimensions": per Series its
dimension 0 (the categories, or a scatter's X values) as Gnumeric writes it:
cell areas ('Sheet 1'!$A$2:$B$5, several joined by commas, maybe inside
parentheses), #REF!, an array of constants ({"a","b"} or {1,2}), or none.
The Series compared is the one that holds our first series' values when
both sides name them as cells, else Gnumeric's first Series.

Fields of a pair (N our chart's number):
    categories      our category cells against the cells of that Series'
                    dimension 0, in order: item by item, and the levels of
                    multi-level labels (one area on Gnumeric's side, read
                    row by row) in the area's row-by-row order: for a
                    scatter chart (type 6) the cells of our
                    category values (its X values), otherwise those of our
                    category labels. Our label texts (a chart file's label
                    cells) are compared with an array's texts in order. No
                    cell of ours (numbered categories, generated labels)
                    agrees with a dimension that is none or #REF! (a
                    reference into another workbook or a deleted sheet
                    sends no cell). Label texts of ours where Gnumeric has
                    #REF! (the link was lost, the chart's cache keeps the
                    texts) are not comparable: counted apart, never a
                    difference. Compared only for a chart whose category
                    object holds a value item: one without (no series sent
                    a count of values) has nothing to label.
    pie_legend      of a pie or doughnut (type 7, 9) with a legend: the
                    cells of our legend entries in order (the category
                    labels), flattened, against the cells of the pie
                    Series' dimension 0, cell for cell; under the same rule
                    for generated labels, #REF! and none, and the same
                    condition.
Both differences show the cells as [sheet, row, column], those left on each
side, or the kinds when they differ.
"""

import collections
import re

import compare_legends

SCATTER, PIE_TYPES = 6, (7, 9)
PIE_PLOTS = ("GogPiePlot", "GogRingPlot")
AREA = re.compile(r"^(?:'((?:[^']|'')*)'|([^'!]+))!\$?([A-Z]+)\$?([0-9]+)(?::\$?([A-Z]+)\$?([0-9]+))?$")
COUNTS = ("categories", "categories_agree", "categories_not_comparable",
          "categories_not_counted", "pie_legends", "pie_legends_agree")


def column_of(letters):
    column = 0
    for letter in letters:
        column = column * 26 + ord(letter) - ord("A") + 1
    return column - 1


def split_outside_quotes(text, separator):
    parts, current, quoted, depth = [], "", False, 0
    for ch in text:
        if ch == "'" or ch == '"':
            quoted = not quoted
        elif not quoted and ch == "{":
            depth += 1
        elif not quoted and ch == "}":
            depth -= 1
        if ch == separator and not quoted and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += ch
    parts.append(current)
    return parts


def their_dimension(text):
    """("none",), ("error",), ("array", [texts]), ("cells", [(sheet, row,
    column), ...]) or ("other", text) of a dimension's text."""
    if text is None or text == "":
        return ("none",)
    if "#REF!" in text:
        return ("error",)
    if text.startswith("{") and text.endswith("}"):
        items = [item.strip() for item in split_outside_quotes(text[1:-1], ",")]
        items = [item for part in items for item in split_outside_quotes(part, ";")]
        return ("array", [i[1:-1].replace('""', '"') if i.startswith('"') else i for i in items])
    if text.startswith("(") and text.endswith(")"):
        text = text[1:-1]
    cells = []
    for part in split_outside_quotes(text, ","):
        match = AREA.match(part.strip())
        if not match:
            return ("other", text)
        sheet = match.group(1).replace("''", "'") if match.group(1) is not None else match.group(2)
        first_row, first_column = int(match.group(4)) - 1, column_of(match.group(3))
        last_row = int(match.group(6)) - 1 if match.group(6) else first_row
        last_column = column_of(match.group(5)) if match.group(5) else first_column
        for row in range(first_row, last_row + 1):
            for column in range(first_column, last_column + 1):
                cells.append((sheet, row, column))
    return ("cells", cells)


def ref_cells(raw, refs):
    return [(compare_legends.section_name(raw, r["section"]), r["row"], r["column"]) for r in refs]


def item_cells(raw, item):
    return [cell for level in item["levels"] for cell in ref_cells(raw, level)]


def our_items(raw, items):
    """("cells", [...]), ("texts", [...]) or ("none",) of category items.
    The cells in item order; labels of several levels, which Gnumeric
    gives as one area read row by row, in that area's order."""
    cells = [cell for item in items for cell in item_cells(raw, item)]
    if any(len(item["levels"]) > 1 for item in items):
        cells.sort(key=lambda cell: (cell[1], cell[2]))
    if cells:
        return ("cells", cells)
    texts = [item["text"] for item in items if item.get("text") is not None]
    if texts and not all(t == str(k + 1) for k, t in enumerate(texts)):
        return ("texts", texts)
    return ("none",)


def our_entries(raw, legend):
    """Our legend entries (compare_legends.our_entries) as our_items gives them."""
    entries = compare_legends.our_entries(raw, legend)
    cells = [cell for kind, value in entries if kind == "refs" for cell in value]
    if cells:
        return ("cells", cells)
    texts = [value for kind, value in entries if kind == "text"]
    if texts and not all(t == str(k + 1) for k, t in enumerate(texts)):
        return ("texts", texts)
    return ("none",)


def refs_within(value):
    """Every cell reference ({"section", "row", "column"}) inside a view value."""
    if isinstance(value, dict):
        if {"section", "row", "column"} <= value.keys():
            return [value]
        return [r for v in value.values() for r in refs_within(v)]
    if isinstance(value, list):
        return [r for v in value for r in refs_within(v)]
    return []


def our_first_values(raw, chart):
    """The cells of our first series' values, when the view shows them."""
    series = chart.get("series") or []
    cells = ref_cells(raw, refs_within(series[0].get("values"))) if series else []
    return cells or None


def their_series(raw, chart, theirs, plots=None):
    """The Gnumeric Series our first series pairs with, or None."""
    dimensions = [d for d in theirs.get("series_dimensions", [])
                  if plots is None or d["plot"] in plots]
    if not dimensions:
        return None
    mine = our_first_values(raw, chart)
    if mine is not None:
        for d in dimensions:
            values = their_dimension(d["values"])
            if values[0] == "cells" and sorted(values[1]) == sorted(mine):
                return d
    return dimensions[0]


def show(side):
    if side[0] == "cells":
        return " ".join("[%s, %d, %d]" % cell for cell in side[1])
    if side[0] in ("texts", "array"):
        return "; ".join('"%s"' % t for t in side[1])
    return side[0] if side[0] != "other" else side[1]


def agree(mine, reader, ordered):
    """Whether our side agrees with Gnumeric's; else the two shown."""
    if mine[0] == "none" and reader[0] in ("none", "error"):
        return True, None
    if mine[0] == "cells" and reader[0] == "cells":
        a, b = (mine[1], reader[1]) if ordered else (sorted(mine[1]), sorted(reader[1]))
        if a == b:
            return True, None
        left_mine = collections.Counter(mine[1]) - collections.Counter(reader[1])
        left_reader = collections.Counter(reader[1]) - collections.Counter(mine[1])
        if not left_mine and not left_reader:
            return False, ("cells in another order: " + show(mine), show(reader))
        return False, (show(("cells", sorted(left_mine.elements()))) or "-",
                       show(("cells", sorted(left_reader.elements()))) or "-")
    if mine[0] == "texts" and reader[0] == "array" and mine[1] == reader[1]:
        return True, None
    return False, (show(mine), show(reader))


def compare_pair(i, raw, section, theirs):
    """Counts and differences (field, ours, theirs) of one pair."""
    counts, differences = collections.Counter(), []
    chart = section["chart"]
    categories = chart.get("categories")
    if categories is None:
        return counts, differences
    if not categories["values"]:
        counts["categories_not_counted"] += 1
        return counts, differences
    scatter = chart["type"] == SCATTER
    mine = our_items(raw, categories["values"] if scatter else categories["labels"])
    paired = their_series(raw, chart, theirs)
    reader = their_dimension(paired["categories"]) if paired else ("none",)
    counts["categories"] += 1
    same, shown = agree(mine, reader, ordered=True)
    if mine[0] == "texts" and reader[0] == "error":
        counts["categories_not_comparable"] += 1
    elif same:
        counts["categories_agree"] += 1
    else:
        differences.append(("charts[%d].categories" % i,) + shown)
    legend = chart.get("legend")
    if legend is not None and chart["type"] in PIE_TYPES:
        paired = their_series(raw, chart, theirs, PIE_PLOTS)
        reader = their_dimension(paired["categories"]) if paired else ("none",)
        counts["pie_legends"] += 1
        same, shown = agree(our_entries(raw, legend), reader, ordered=True)
        if same:
            counts["pie_legends_agree"] += 1
        else:
            differences.append(("charts[%d].pie_legend" % i,) + shown)
    return counts, differences


def summary(counts):
    return ("categories %d/%d (%d not comparable, %d without a category count), "
            "pie legends %d/%d" %
            (counts["categories_agree"], counts["categories"], counts["categories_not_comparable"],
             counts["categories_not_counted"], counts["pie_legends_agree"], counts["pie_legends"]))
