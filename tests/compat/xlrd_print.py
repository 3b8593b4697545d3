"""The page breaks and print ranges of a workbook as xlrd gives them, for
xlrd_dump.py: print_facts(book) -> {xlrd sheet index: {"page_breaks",
"print_ranges"}} for every worksheet of a formatted open (breaks need
formatting_info).

    "page_breaks"  [{"kind": "horizontal" | "vertical", "index", "first", "last"}]
                   the sheet's horizontal_page_breaks, then its
                   vertical_page_breaks, each (index, start, end) as xlrd
                   holds it (a BIFF5 break spans 0-255 or 0-65535)
    "print_ranges" [{"titles": bool, "rows": [lo, hi], "columns": [lo, hi]}]
                   the Ref3D results of the built-in names Print_Area
                   (titles false) and Print_Titles (true), in name order and
                   within a name in formula order, of the references whose
                   sheet range holds the sheet; hi exclusive, as xlrd's;
                   "row_limit" the exclusive row bound of a whole column
                   (16384 in BIFF5, whose row fields have 14 bits; 65536)
"""
import xlrd

PRINT_NAMES = {"Print_Area": False, "Print_Titles": True}
BIFF5_ROW_LIMIT = 0x4000
BIFF8_ROW_LIMIT = 0x10000


def breaks_of(sheet):
    return ([{"kind": "horizontal", "index": b[0], "first": b[1], "last": b[2]}
             for b in sheet.horizontal_page_breaks] +
            [{"kind": "vertical", "index": b[0], "first": b[1], "last": b[2]}
             for b in sheet.vertical_page_breaks])


def ranges_by_sheet(book):
    """{xlrd sheet index: [range]} from the built-in print names; the
    references that name no sheet of the workbook (xlrd's negative sheet
    indexes: another workbook, a deleted sheet) under None, counted."""
    ranges = {None: 0}
    row_limit = BIFF5_ROW_LIMIT if book.biff_version < 80 else BIFF8_ROW_LIMIT
    for name in book.name_obj_list:
        if not name.builtin or name.name not in PRINT_NAMES or name.result is None:
            continue
        if name.result.kind != xlrd.oREF:
            continue  # an error or another kind of result: no reference to show
        for ref in name.result.value:
            sheet_lo, sheet_hi, row_lo, row_hi, column_lo, column_hi = ref.coords
            if sheet_lo < 0:
                ranges[None] += 1
                continue
            for index in range(max(sheet_lo, 0), sheet_hi):
                ranges.setdefault(index, []).append(
                    {"titles": PRINT_NAMES[name.name], "rows": [row_lo, row_hi],
                     "columns": [column_lo, column_hi], "row_limit": row_limit})
    return ranges


def print_facts(book, indexes, result):
    """The facts of the worksheets at xlrd sheet indexes `indexes`; the
    ranges that name no sheet are counted in the result's "print_apart"."""
    ranges = ranges_by_sheet(book)
    if ranges[None]:
        apart = result.setdefault("print_apart", {"page_breaks": 0, "print_ranges": 0})
        apart["print_ranges_no_sheet"] = ranges[None]
    return {index: {"page_breaks": breaks_of(book.sheet_by_index(index)),
                    "print_ranges": ranges.get(index, [])} for index in indexes}


def count_apart(result, facts):
    """Adds the breaks and ranges of a sheet that is no section to the
    result's "print_apart" counts: they have no section to be compared in."""
    if not facts or not (facts["page_breaks"] or facts["print_ranges"]):
        return
    apart = result.setdefault("print_apart", {"page_breaks": 0, "print_ranges": 0})
    apart["page_breaks"] += len(facts["page_breaks"])
    apart["print_ranges"] += len(facts["print_ranges"])
