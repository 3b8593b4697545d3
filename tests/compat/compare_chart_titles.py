"""The chart titles and axis titles of the paired charts, for
compare_charts.py (the run of compare.py --charts), with its known list and
field grammar.

Our side: the text items of the chart view (0x460 objects, "text_items" of
xlview --json), their text as the view decodes it (a line break U+000A).
Kind 0 is a text at the chart's level (its title, a data label, a free
text); kinds 2, 4, 5 and 6 are the titles of a category axis, a value axis,
a value axis of the second axis group and a series axis.

Fields of a pair (N our chart's number):
    title        Gnumeric's literal chart title (a Title under the Chart)
                 against the text of one kind-0 item of ours; "absent" for
                 no such item
    axis_titles  the multiset of Gnumeric's literal axis titles (Label
                 objects under its axes) against the texts of our axis-title
                 items; the difference lists the titles left on each side
A title Gnumeric gives as a reference (an automatic text, for which we send
no characters) is counted apart and never compared; so is one without a
text.
"""

import collections

AXIS_TITLE_KINDS = (2, 4, 5, 6)
COUNTS = ("titles", "titles_agree", "titles_apart", "axis_titles", "axis_titles_agree",
          "axis_titles_apart", "our_axis_titles")


def literals(names, counts, apart_key):
    """The texts of the literal names; the others counted under apart_key."""
    out = []
    for name in names:
        if name is not None and name["kind"] == "literal":
            out.append(name["text"])
        else:
            counts[apart_key] += 1
    return out


def show(texts):
    return "; ".join('"%s"' % t for t in texts) or "-"


def compare_pair(i, section, theirs):
    """Counts and differences (field, ours, theirs) of one pair."""
    counts, differences = collections.Counter(), []
    items = section["chart"].get("text_items", [])
    chart_level = [item["text"] for item in items if item["kind"] == 0 and item["text"] is not None]
    axis_titles = [item["text"] or "" for item in items if item["kind"] in AXIS_TITLE_KINDS]
    counts["our_axis_titles"] += len(axis_titles)
    for title in literals(theirs.get("titles", []), counts, "titles_apart"):
        counts["titles"] += 1
        if title in chart_level:
            counts["titles_agree"] += 1
        else:
            differences.append(("charts[%d].title" % i, show(chart_level) if chart_level else "absent",
                                '"%s"' % title))
    reader = literals(theirs.get("axis_titles", []), counts, "axis_titles_apart")
    counts["axis_titles"] += len(reader)
    left_ours = list(axis_titles)
    left_theirs = []
    for title in reader:
        if title in left_ours:
            left_ours.remove(title)
            counts["axis_titles_agree"] += 1
        else:
            left_theirs.append(title)
    if left_ours or left_theirs:
        differences.append(("charts[%d].axis_titles" % i, show(left_ours), show(left_theirs)))
    return counts, differences


def summary(counts):
    return ("titles %d/%d (%d apart), axis titles %d/%d (%d apart, %d axis-title items of ours)" %
            (counts["titles_agree"], counts["titles"], counts["titles_apart"],
             counts["axis_titles_agree"], counts["axis_titles"], counts["axis_titles_apart"],
             counts["our_axis_titles"]))
