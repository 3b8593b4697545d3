"""Page breaks and print ranges, for compare.py: per pair of sections, ours
against xlrd's (xlrd_print.py), in order.

Our side is the view's "page_breaks" ({kind, position, first, last}, every
horizontal break before every vertical one, in record order) and
"print_ranges" ({titles, sheet, last_sheet, first_row, last_row,
first_column, last_column}, in name order and formula order). The reader's
side turns xlrd's values into what the filter is to send:
    a break (index, start, end)   position index - 1 (0xFFFFFFFF for index
                                  0), first start, last end; xlrd gives a
                                  BIFF5 break as (index, 0, 255) or
                                  (index, 0, 65535), the span the filter
                                  sends for it
    a range (Ref3D)               first row and column its low ends, last
                                  row and column its high ends less one,
                                  the last row of a whole column (65535, in
                                  BIFF5 16383: the reader's "row_limit" less
                                  one) and column 255 as 0xFFFFFFFF (whole
                                  columns and whole rows); titles from the name;
                                  both sheet words the section's place in
                                  our section list
The fields are "sections[i].page_breaks[n]" and "sections[i].print_ranges[n]"
(n from 0 in the order sent; "absent" for a break or range one side lacks).
A section the reader gives no such facts for (its formatted open or names
failed, or it is a chart) is not compared; a file whose names or breaks the
reader failed on ("print_not_compared") is counted in the summary line. Breaks and ranges on sheets that
are not sections, and references xlrd resolves to no sheet of the book
(another workbook, a deleted sheet), are counted apart (the reader's
"print_apart").
"""

WHOLE = 0xFFFFFFFF
WHOLE_COLUMNS_ROW_LIMIT = 65536  # xlrd's exclusive bound of a BIFF8 whole column
WHOLE_ROWS_COLUMN = 255


def our_fields(raw_section):
    """The members of a viewer section that this comparison reads."""
    return {"page_breaks": raw_section.get("page_breaks", []),
            "print_ranges": raw_section.get("print_ranges", [])}


def break_text(b):
    return "%s %d %d-%d" % (b["kind"], b["position"], b["first"], b["last"])


def their_break(b):
    return {"kind": b["kind"], "position": (b["index"] - 1) & WHOLE, "first": b["first"],
            "last": b["last"]}


def whole(value, limit):
    return WHOLE if value == limit else value


def range_text(r):
    return "%s sheet %d/%d rows %d-%d columns %d-%d" % (
        "titles" if r["titles"] else "area", r["sheet"], r["last_sheet"], r["first_row"],
        r["last_row"], r["first_column"], r["last_column"])


def their_range(r, section):
    return {"titles": r["titles"], "sheet": section, "last_sheet": section,
            "first_row": r["rows"][0],
            "last_row": whole(r["rows"][1] - 1, r.get("row_limit", WHOLE_COLUMNS_ROW_LIMIT) - 1),
            "first_column": r["columns"][0],
            "last_column": whole(r["columns"][1] - 1, WHOLE_ROWS_COLUMN)}


def in_order(field, ours, theirs, text):
    """(field[n], ours, theirs) of every place where the two lists part."""
    for n in range(max(len(ours), len(theirs))):
        mine = text(ours[n]) if n < len(ours) else "absent"
        reader = text(theirs[n]) if n < len(theirs) else "absent"
        if mine != reader:
            yield "%s[%d]" % (field, n), mine, reader


def differences(i, ours, theirs, counts):
    """The differences of our section i and its partner; counts gets the
    breaks and ranges of the reader's that were compared."""
    if "page_breaks" in theirs:
        expected = [their_break(b) for b in theirs["page_breaks"]]
        counts["page_breaks"] += len(expected)
        yield from in_order("sections[%d].page_breaks" % i, ours["page_breaks"], expected,
                            break_text)
    if "print_ranges" in theirs:
        expected = [their_range(r, i) for r in theirs["print_ranges"]]
        counts["print_ranges"] += len(expected)
        yield from in_order("sections[%d].print_ranges" % i, ours["print_ranges"], expected,
                            range_text)


def file_counts(theirs):
    """A fresh count of one file: compared and, from the reader, apart."""
    apart = theirs.get("print_apart") or {}
    return {"page_breaks": 0, "print_ranges": 0,
            "page_breaks_apart": apart.get("page_breaks", 0),
            "print_ranges_apart": apart.get("print_ranges", 0),
            "print_ranges_no_sheet": apart.get("print_ranges_no_sheet", 0),
            "print_not_compared": 1 if theirs.get("print_not_compared") else 0}


def summary(results):
    """The summary line's part for these fields."""
    total = lambda key: sum(r.get("print_counts", {}).get(key, 0) for r in results)
    return ("; page breaks: %d compared, %d on sheets that are no section; print ranges: %d "
            "compared, %d on sheets that are no section, %d naming no sheet of the book; "
            "%d files whose names or breaks xlrd failed on, not compared" %
            (total("page_breaks"), total("page_breaks_apart"), total("print_ranges"),
             total("print_ranges_apart"), total("print_ranges_no_sheet"),
             total("print_not_compared")))
