"""The content kinds the corpus comparisons report on, one file's standing
in each, and the one summary over both runs (compat_summary.py).

A difference belongs to the kind of the comparison that found it:
    cells          a cell's value (compare.is_cell)
    other fields   the verdict, sections, columns, styles and the rest of
                   the workbook comparison
    page setup     page breaks and print ranges (compare_print.py)
    properties     document properties and charsets (compare_props.py)
    BIFF5 objects  drawing objects of BIFF2 to BIFF5 sheets (compare_objects.py)
    pictures       BIFF8 pictures, their bytes and the BLIP store
    BIFF8 anchors  BIFF8 drawing objects: counts and anchors
    charts         the charts run (compare_charts.py)

Per file and kind: the items compared (None where the comparison counts
none), the differences known and unknown, and the first difference's field.
A file's standing in a kind: "refused" (refused by both), "differ-unknown",
"differ-known", "agree" (compared, no difference) or "absent" (nothing of
the kind compared)."""

KINDS = ("cells", "other fields", "page setup", "properties", "BIFF5 objects", "pictures",
         "BIFF8 anchors", "charts")
WORKBOOK_KINDS = KINDS[:-1]  # the kinds of compare.py's run

# compare.py's per-file counts that measure each kind's items.
ITEM_COUNTS = {"cells": ("cells_compared",), "page setup": ("page_breaks", "print_ranges"),
               "properties": ("props_compared",), "BIFF5 objects": ("objects_compared",),
               "pictures": ("pictures_compared", "blips_compared"),
               "BIFF8 anchors": ("picture_objects_compared", "anchors8_compared")}


def workbook_kind(source, field, is_cell):
    """The kind of a difference compare.py found; source names the
    comparison: "workbook", "properties", "objects" or "pictures"."""
    if source == "properties":
        return "properties"
    if source == "objects":
        return "BIFF5 objects"
    if source == "pictures":
        drawing = field == "objects" or ".objects" in field or field.endswith(".picture_count")
        return "BIFF8 anchors" if drawing else "pictures"
    if is_cell(field):
        return "cells"
    if ".page_breaks" in field or ".print_ranges" in field:
        return "page setup"
    return "other fields"


def items_of(result, kind):
    """The items of the kind compare.py compared in one file, or None."""
    keys = ITEM_COUNTS.get(kind)
    if keys is None:
        return None
    counts = dict(result, **result.get("print_counts", {}))
    return sum(counts.get(key, 0) for key in keys)


def standing(entry, refused):
    """One file's standing in one kind (the header); refused: both sides
    refused the file, which counts only where nothing was compared."""
    if entry["unknown"]:
        return "differ-unknown"
    if entry["known"]:
        return "differ-known"
    if entry["compared"]:
        return "agree"
    return "refused" if refused else "absent"


def entry(items, differences, compared=None):
    """A file's record for one kind from its differences [(field, known)]
    in the order found; compared: whether anything of the kind was compared
    (default: items were, or something differs)."""
    first = differences[0] if differences else None
    return {"items": items, "known": sum(1 for _, known in differences if known),
            "unknown": sum(1 for _, known in differences if not known),
            "first": None if first is None else first[0], "first_known": bool(first and first[1]),
            "compared": bool(differences) or bool(items) if compared is None else compared}


def first_text(kind_entry, refused):
    """A cell of the per-file table."""
    state = standing(kind_entry, refused)
    if state in ("agree", "absent", "refused"):
        return {"agree": "=", "absent": "-", "refused": "refused"}[state]
    return "%s [%s]" % (kind_entry["first"], "known" if kind_entry["first_known"] else "UNKNOWN")
