"""The series values and series colours of the paired charts, for
compare_charts.py (the run of compare.py --charts), with its known list and
field grammar.

Our series are the 0x470 objects of the view without the pie pseudo-series
(0x472 type 257 or 258); Gnumeric's are the Series of all its plots
(gnumeric_dump.py's "series_data"). Gnumeric groups series by plot, so
their order is not compared: the series pair by their values.

A chart whose series all pair as our numbers against Gnumeric's #REF! is
counted apart (not comparable), not among the charts that agree: the
charts figure counts only charts whose values were compared.

Fields of a pair (N our chart's number, K a series' place among ours):
    series_values   the multiset of the series' value lists. A list of ours
                    is its cell references as [section name, row, column]
                    (a section number no section had is "#n"), its numbers
                    (from the value cache or a chart file's data sheet), or
                    "none" when it has neither; Gnumeric's value dimension
                    (id 1) is expanded to cells ("Sheet!$B$2:$B$6", several
                    ranges joined by commas, quoted sheet names, an area row
                    by row as the link formula reads it), its array to
                    numbers, and #REF! (or no dimension) is "none". Numbers
                    are compared bit for bit after both sides are read as
                    doubles. The difference lists the lists left on each
                    side.
    series[K].line  of a series that pairs with a Gnumeric line or scatter
                    series whose line colour is not automatic: the colour of
                    our line pen (0x47A, its fourth word's low 24 bits
                    0xBBGGRR) as RR:GG:BB against Gnumeric's line colour
    series[K].fill  of a series that pairs with a Gnumeric bar, area, pie or
                    ring series whose fill is not automatic and solid: the
                    colour of our fill (0x47B, its second word) against the
                    fill's "back" colour (Gnumeric writes a solid colour as
                    its back colour)
"""

import collections
import re
import struct

import compare_legends

PIE_PSEUDO_SERIES = (257, 258)
LINE_PLOTS = ("GogLinePlot", "GogXYPlot")
FILL_PLOTS = ("GogBarColPlot", "GogAreaPlot", "GogPiePlot", "GogRingPlot")
NONE, LOST = ("none",), ("#REF!",)
RANGE = re.compile(r"^(?:'((?:[^']|'')*)'|([^'!:(),]+))!\$?([A-Z]+)\$?([0-9]+)(?::\$?([A-Z]+)\$?([0-9]+))?$")
SHOWN_LENGTH = 240


def column_number(letters):
    number = 0
    for letter in letters:
        number = number * 26 + ord(letter) - ord("A") + 1
    return number - 1


def double_bits(text):
    """The double's bits of a number as text, or None for anything else."""
    try:
        return struct.pack("<d", float(text))
    except ValueError:
        return None


def split_top_level(text, separators):
    """text split at the separators outside double or single quotes."""
    parts, current, quote = [], "", None
    for char in text:
        if quote:
            quote = None if char == quote else quote
        elif char in "\"'":
            quote = char
        elif char in separators:
            parts.append(current)
            current = ""
            continue
        current += char
    return parts + [current]


def expand_ranges(text):
    """The cells of a list of ranges, ((sheet, row, column), ...) row by row
    within a range, or None when a part is no range of one sheet."""
    if text.startswith("(") and text.endswith(")"):
        text = text[1:-1]
    cells = []
    for part in split_top_level(text, ","):
        match = RANGE.match(part.strip())
        if not match:
            return None
        sheet = match.group(1).replace("''", "'") if match.group(1) is not None else match.group(2)
        r0, c0 = int(match.group(4)) - 1, column_number(match.group(3))
        r1, c1 = (int(match.group(6)) - 1, column_number(match.group(5))) if match.group(5) else (r0, c0)
        cells += [(sheet, row, column) for row in range(min(r0, r1), max(r0, r1) + 1)
                  for column in range(min(c0, c1), max(c0, c1) + 1)]
    return tuple(cells)


def their_values(text):
    """Gnumeric's value dimension as ("refs", cells), ("numbers", bits),
    LOST for #REF!, NONE for no dimension, or ("other", text)."""
    if text == "#REF!":
        return LOST
    if not text:
        return NONE
    if text.startswith("{") and text.endswith("}"):
        items = split_top_level(text[1:-1], ",;")
        bits = tuple(double_bits(item.strip()) for item in items)
        return ("numbers", bits) if all(b is not None for b in bits) else ("other", text)
    cells = expand_ranges(text)
    return ("refs", cells) if cells else ("other", text)


def our_values(raw, series):
    """Our value list as ("refs", cells), ("numbers", bits), NONE, or
    ("other", text) for a list that mixes references and numbers."""
    values = series.get("values") or []
    if not values:
        return NONE
    if all(isinstance(v, dict) for v in values):
        return ("refs", tuple((compare_legends.section_name(raw, v["section"]), v["row"], v["column"])
                              for v in values))
    if all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in values):
        return ("numbers", tuple(struct.pack("<d", float(v)) for v in values))
    return ("other", " ".join(str(v) for v in values))


def show(value):
    """A value list, short: runs of cells as [S, r, c]..[S, r, c]."""
    kind = value[0]
    if kind in ("none", "#REF!"):
        return kind
    if kind == "other":
        text = value[1]
    elif kind == "numbers":
        numbers = [repr(struct.unpack("<d", b)[0]) for b in value[1]]
        text = "%d numbers (%s)" % (len(numbers), " ".join(numbers))
    else:
        runs, start, previous = [], None, None
        for cell in value[1]:
            follows = previous is not None and cell[0] == previous[0] and (
                (cell[1] == previous[1] + 1 and cell[2] == previous[2]) or
                (cell[1] == previous[1] and cell[2] == previous[2] + 1))
            if not follows:
                if start is not None:
                    runs.append((start, previous))
                start = cell
            previous = cell
        runs.append((start, previous))
        text = " ".join("[%s, %d, %d]" % a if a == b else "[%s, %d, %d]..[%s, %d, %d]" % (a + b)
                        for a, b in runs)
    return text if len(text) <= SHOWN_LENGTH else text[:SHOWN_LENGTH - 3] + "..."


def colour_of(words, index):
    """RR:GG:BB of a colour word (0xBBGGRR in its low 24 bits) of a pen or
    fill, "absent" when the series sent none."""
    if not words or len(words) <= index:
        return "absent"
    word = words[index] & 0xFFFFFF
    return "%02X:%02X:%02X" % (word & 0xFF, (word >> 8) & 0xFF, word >> 16)


def take(theirs, left, wanted):
    """The first place left whose value is wanted (removed), or None."""
    j = next((j for j in left if wanted(theirs[j])), None)
    if j is not None:
        left.remove(j)
    return j


def pair_series(mine, theirs):
    """The pairs (our place, their place, how) and the places left on each
    side. Equal values pair first ("equal"), then our numbers with a
    #REF! ("not comparable": the reference is lost, the file keeps the
    values cached in the chart), then a list of ours without values with a
    #REF! ("equal" too: neither side has a reference)."""
    pairs, left_theirs, left_ours = [], list(range(len(theirs))), list(range(len(mine)))
    rules = (("equal", lambda value: lambda other: other == value),
             ("not comparable", lambda value: lambda other: value[0] == "numbers" and other == LOST),
             ("equal", lambda value: lambda other: value == NONE and other == LOST))
    for how, rule in rules:
        for k in list(left_ours):
            j = take(theirs, left_theirs, rule(mine[k]))
            if j is not None:
                pairs.append((k, j, how))
                left_ours.remove(k)
    return pairs, left_ours, left_theirs


def compare_pair(i, raw, section, theirs):
    """Counts and differences (field, ours, theirs) of one pair."""
    counts, differences = collections.Counter(), []
    series = [s for s in section["chart"]["series"] if s["type"] not in PIE_PSEUDO_SERIES]
    data = theirs.get("series_data", [])
    mine = [our_values(raw, s) for s in series]
    reader = [their_values(d["values"]) for d in data]
    pairs, left_ours, left_theirs = pair_series(mine, reader)
    counts["charts"] += 1
    counts["series"] += max(len(mine), len(reader))
    counts["series_agree"] += sum(1 for _, _, how in pairs if how == "equal")
    counts["series_not_comparable"] += sum(1 for _, _, how in pairs if how != "equal")
    if left_ours or left_theirs:
        differences.append(("charts[%d].series_values" % i,
                            "; ".join(show(mine[k]) for k in left_ours) or "-",
                            "; ".join(show(reader[j]) for j in left_theirs) or "-"))
    elif pairs and all(how == "not comparable" for _, _, how in pairs):
        # Only our cached numbers against Gnumeric's lost references: the
        # chart shows nothing of the values' cells to agree on.
        counts["charts_not_comparable"] += 1
    else:
        counts["charts_agree"] += 1
    for k, j, how in pairs:
        if how != "equal" or mine[k] == NONE:
            continue  # which series is which is known only from their values
        for field, plots, words, index in (("line", LINE_PLOTS, "pen", 3), ("fill", FILL_PLOTS, "fill", 1)):
            if data[j]["plot"] not in plots or data[j][field] is None:
                continue
            counts["formats"] += 1
            ours = colour_of(series[k].get(words), index)
            if ours == data[j][field]:
                counts["formats_agree"] += 1
            else:
                differences.append(("charts[%d].series[%d].%s" % (i, k, field), ours, data[j][field]))
    return counts, differences


def summary(counts):
    compared = counts["charts"] - counts["charts_not_comparable"]
    return ("series values: charts %d/%d (%d not comparable), series %d/%d (%d not comparable); "
            "series colours %d/%d" %
            (counts["charts_agree"], compared, counts["charts_not_comparable"],
             counts["series_agree"], counts["series"], counts["series_not_comparable"],
             counts["formats_agree"], counts["formats"]))
