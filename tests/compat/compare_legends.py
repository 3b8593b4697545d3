"""The legends and pie slices of the paired charts, for compare_charts.py
(the run of compare.py --charts), with its known list and field grammar.

Fields of a pair (N our chart's number):
    legend          "present" or "absent": our legend object (0x420)
                    against a Legend object in Gnumeric's chart
    legend_entries  of a chart of ours that has a legend and is no pie or
                    doughnut (type 7, 9): our entry count (0x425) against
                    the number of Gnumeric's Series (all plots)
    legend_names    the same legends' entries as a multiset (Gnumeric
                    groups series by plot, so order is not compared); an
                    entry of ours pairs with a Series of Gnumeric's:
                      our cell references (shown as [section name, row,
                      column]; a section number no section had is "#n")
                      with Gnumeric's reference to one cell, cell for cell;
                      our text (a SERIESTEXT name) with Gnumeric's literal
                      name, or with the text of the cell Gnumeric's name
                      refers to, as the same Gnumeric file holds it;
                      our generated "Series n" or "Linear (Series n)" with
                      a Series that has no name.
                    A text of ours where Gnumeric's name is #REF! (the
                    reference was lost, the file keeps the cached name) is
                    not comparable: counted apart, never a difference. The
                    difference lists the entries left on each side.
    slices[I]       of a pie: the brush colour of our slice I (0x102 in
                    pseudo-series 258, its low 24 bits 0xBBGGRR) as
                    RR:GG:BB against the fill of Gnumeric's Point of index I
                    whose fill is given and solid (its "back" colour).
"""

import collections
import re

PIE_TYPES = (7, 9)
GENERATED = re.compile(r"^(Series[0-9]+|Linear \(Series[0-9]+\))$")
COUNTS = ("legends", "legends_agree", "entries", "entries_agree", "names", "names_agree",
          "names_not_comparable", "slices", "slices_agree")


def section_name(raw, number):
    sections = raw.get("sections", [])
    return sections[number]["name"] if number < len(sections) else "#%d" % number


def our_entries(raw, legend):
    """("refs", ((name, row, column), ...)) or ("text", text) per entry."""
    out = []
    for entry in legend["entries"]:
        if "refs" in entry:
            out.append(("refs", tuple((section_name(raw, r["section"]), r["row"], r["column"])
                                      for r in entry["refs"])))
        else:
            out.append(("text", entry["text"]))
    return out


def show(item):
    if item is None:
        return "(no name)"
    if isinstance(item, dict):
        if item["kind"] == "ref":
            return "[%s, %d, %d]" % (item["sheet"], item["row"], item["column"])
        return item.get("text", "#REF!") if item["kind"] != "error" else "#REF!"
    kind, value = item
    if kind == "refs":
        return " ".join("[%s, %d, %d]" % ref for ref in value)
    return '"%s"' % value


def take(theirs, matches):
    for k, name in enumerate(theirs):
        if matches(name):
            return theirs.pop(k)
    return False


def match_names(ours, theirs):
    """(agreeing, not comparable, ours left, theirs left)."""
    ours, theirs = list(ours), list(theirs)
    agree = 0
    rules = (
        lambda item: (lambda n: item[0] == "refs" and len(item[1]) == 1 and n is not None and
                      n["kind"] == "ref" and (n["sheet"], n["row"], n["column"]) == item[1][0]),
        lambda item: (lambda n: item[0] == "text" and n is not None and
                      n["kind"] in ("literal", "ref") and n.get("text") == item[1]),
        lambda item: (lambda n: item[0] == "text" and n is None and GENERATED.match(item[1])),
    )
    for rule in rules:
        left = []
        for item in ours:
            if take(theirs, rule(item)) is not False:
                agree += 1
            else:
                left.append(item)
        ours = left
    not_comparable, left = 0, []
    for item in ours:
        if item[0] == "text" and take(theirs, lambda n: n is not None and n["kind"] == "error") is not False:
            not_comparable += 1
        else:
            left.append(item)
    return agree, not_comparable, left, theirs


def slice_colour(slice_record):
    if slice_record is None or slice_record.get("brush") is None:
        return "absent"
    word = slice_record["brush"][1] & 0xFFFFFF
    return "%02X:%02X:%02X" % (word & 0xFF, (word >> 8) & 0xFF, word >> 16)


def compare_pair(i, raw, section, theirs):
    """Counts and differences (field, ours, theirs) of one pair."""
    counts, differences = collections.Counter(), []
    chart = section["chart"]
    legend = chart.get("legend")
    ours_present = "present" if legend is not None else "absent"
    theirs_present = "present" if theirs.get("legend") else "absent"
    counts["legends"] += 1
    if ours_present == theirs_present:
        counts["legends_agree"] += 1
    else:
        differences.append(("charts[%d].legend" % i, ours_present, theirs_present))
    if legend is not None and chart["type"] not in PIE_TYPES:
        counts["entries"] += 1
        mine, reader = str(legend["entry_count"]), str(theirs["series"])
        if mine == reader:
            counts["entries_agree"] += 1
        else:
            differences.append(("charts[%d].legend_entries" % i, mine, reader))
        entries = our_entries(raw, legend)
        agree, not_comparable, left_ours, left_theirs = match_names(entries, theirs["series_names"])
        counts["names"] += len(entries)
        counts["names_agree"] += agree
        counts["names_not_comparable"] += not_comparable
        if left_ours or left_theirs:
            differences.append(("charts[%d].legend_names" % i,
                                "; ".join(show(e) for e in left_ours) or "-",
                                "; ".join(show(n) for n in left_theirs) or "-"))
    slices = chart.get("slices", [])
    for point in theirs.get("slices", []):
        index = point["index"]
        counts["slices"] += 1
        mine = slice_colour(slices[index] if index < len(slices) else None)
        reader = ":".join("%02X" % int(part, 16) for part in point["back"].split(":"))
        if mine == reader:
            counts["slices_agree"] += 1
        else:
            differences.append(("charts[%d].slices[%d]" % (i, index), mine, reader))
    return counts, differences


def summary(counts):
    return ("legends %d/%d, legend entries %d/%d, names %d/%d (%d not comparable), "
            "slices %d/%d" % (counts["legends_agree"], counts["legends"], counts["entries_agree"],
                              counts["entries"], counts["names_agree"], counts["names"],
                              counts["names_not_comparable"], counts["slices_agree"],
                              counts["slices"]))
