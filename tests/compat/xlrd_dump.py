#!/usr/bin/python3
"""xlrd_dump.py FILE: what an independent reader (xlrd) makes of FILE, as one
JSON object on stdout, in the normalized shape that compare.py also builds
from the viewer's --json output.

    {
      "reader":   "xlrd 1.2.0",
      "status":   "ok" | "refused",
      "reason":   null | "encrypted" | "damaged" | "unsupported" | "no_workbook"
                  | "not_biff",
      "detail":   null | the reader's message,
      "book":     null | {"biff_version": 21..80 (xlrd's code; 45 = BIFF4 workbook),
                          "globals": bool (the stream starts with workbook globals),
                          "datemode": 0 | 1, "codepage": int | null,
                          "country": the first country of the COUNTRY record
                                     (the user interface's) | null},
      "sheets":   [{"name", "type": "worksheet" | "macro" | "chart" | "module" | "other",
                    "visibility": 0 | 1 | 2, "cells": non-empty cells,
                    "xlrd_name": only for a file without a sheet table}]   every sheet
                  of the sheet table as the reader decoded it, for diagnosis,
      "sections": [{"name", "kind": "worksheet" | "chart", "hidden": bool,
                    "columns": see below, "cells": see below}],
      "first_font_height": null | height in twips of the workbook's first FONT
                  record (xlrd's font_list[0]),
      "columns_detail": null | why the columns could not be read,
      "fonts":    null | [{"index", "name", "height" (twips), "weight", "bold", "italic",
                    "underline_type", "struck_out", "escapement", "outline", "shadow",
                    "colour_index", "colour"}]   xlrd's font_list without the font
                  it makes up at index 4 (the format numbers no font 4); "colour"
                  is colour_index resolved through xlrd's colour_map: [red, green,
                  blue], null where the map holds None (0x7FFF, the system
                  colours), "unmapped" where the map has no such index,
      "formats":  null | [{"index", "source": "record" | "standard"}]   the keys of
                  xlrd's format_map: "record" for a FORMAT record of the file,
                  "standard" for a built-in format xlrd added itself,
      "xf_biff_version": null | the formatted open's biff_version once the
                  sheets are loaded (20: a BIFF2 file without XF records, whose
                  XFs xlrd made up from the cells' attribute bytes),
      "xfs":      null | [{"index", "font_index", "format_key", "hor_align",
                    "vert_align", "text_wrapped", "rotation", "locked", "hidden",
                    "borders": [{"line_style", "colour_index", "colour"}] top,
                    left, bottom, right, "fill_pattern", "pattern_colour_index",
                    "pattern_colour", "background_colour_index",
                    "background_colour"}]   xlrd's xf_list; each "colour" as in
                  "fonts", of the index reduced first as the filter reduces
                  an XF's colour indexes (xf_colour_of)
    }

A worksheet section also has "hyperlinks" and "header_footer" from the
formatted open (null when it failed or the sheet's records cannot be walked):
    "hyperlinks"  [{"row", "column" (frowx, fcolx), "type", "url_or_path",
                  "desc", "textmark", "cell": the record type of the cell at
                  the link's top-left corner (0x0203, 0x027E, 0x00BD, 0x00FD,
                  another cell record's type, or null when no cell is
                  there), "short_path": for a "local file", whether xlrd
                  kept the 8-bit path (it leaves it as bytes, decoded here
                  as code page 1252) rather than the UTF-16 block behind it}],
                  xlrd's hyperlink_list
    "header_footer" {"header", "footer"}: the code string of the sheet's
                  HEADER and FOOTER records (not those of a custom view,
                  between USERSVIEWBEGIN and USERSVIEWEND), decoded with xlrd's own string
                  readers (xlrd 1.2 keeps neither); null for a record that
                  is absent or empty
The cell record types and the two records come from a walk over the
sheet's records in the workbook stream (xlrd's book.mem from the sheet's
position): xlrd does not say which record made a cell.

A worksheet section also has "cell_xfs" (null when the formatted open
failed): [[row, column, xf]] for each non-empty cell of the formatted open,
xf its sheet.cell_xf_index.

"columns" lists the entries of xlrd's colinfo_map of a worksheet section in
column order: [{"column", "hidden": bool, "coldx": the width in 1/256 of a
character or null, "source": "COLINFO" | "COLWIDTH" | null}]. "source" names
the record that gave the width: an entry that a COLINFO record made carries
that record's option bits, one that only a BIFF2 COLWIDTH record touched has a
width but no option bits; an entry that only a BIFF2 COLUMNDEFAULT record made
has neither (coldx null). colinfo_map exists only when xlrd reads formatting,
so the columns come from a second open with formatting_info=True, and so do
"fonts" and "formats"; the rest of the dump comes from the first open. When
that second open fails, "columns" is null in every worksheet section,
"fonts" and "formats" are null and "columns_detail" says why. Chart sections
have no columns ([]).

"sections" is what the filter is expected to show: worksheets holding at least
one non-empty cell (visibility 1 gives "hidden": true, very hidden sheets are
left out), and visible chart sheets. The reader sees neither drawing objects
nor embedded charts, so a sheet whose only content is one of those is not a
section here.

"cells" lists the non-empty cells of a worksheet section as xlrd read them
(the first open, without formatting, so blank cells are not among them), row
by row: [[row, column, kind, value]], rows and columns from 0, kind one of
    "number"   value a float, exactly as xlrd decoded it (NUMBER, RK, MULRK,
               BIFF2 INTEGER, a formula's number); JSON floats read back to
               the same double
    "date"     the same, for a number whose format xlrd takes for a date
    "boolean"  value true or false (BOOLERR, a formula's boolean)
    "error"    value the error code (0x07 #DIV/0!, 0x2A #N/A, ...)
    "text"     value the text as xlrd decoded it ("" for an empty LABEL and
               for a formula whose result is the empty string, which xlrd
               files as empty text); a text cell has a fifth member, its
               source: "SST" for a LABELSST cell (a string of the shared
               string table), "RSTRING" for a text with font runs, "record"
               for any other text held in the cell's own record (LABEL, a
               formula's STRING)
Chart sections have no cells ([]).

The source is known because the texts are marked as xlrd makes them: before
any sheet is loaded each entry of xlrd's shared string table is replaced by an
equal str of the type SharedText, and the two string readers that xlrd's sheet
code calls, of all the cell records, for RSTRING alone (the ones that also
return the position behind the text) are wrapped to return RichText; xlrd
files both into the cell as they stand.

A worksheet section also has, from the formatted open (null when it failed):
    "merged"      [[rlo, rhi, clo, chi]] xlrd's merged_cells as it holds
                  them, in record order: the high row and column exclusive
    "rows"        [[row, height, hidden, has_default_height, height_mismatch]]
                  one per entry of xlrd's rowinfo_map (a ROW record of the
                  sheet), in row order; height in twips, bit 15 of the
                  record's height word taken off (has_default_height); the
                  flags 0 or 1 (BIFF2 ROW records have no hidden or mismatch
                  bit: xlrd leaves them 0)
    "default_row_height" the height word of the sheet's own DEFAULTROWHEIGHT
                  record (0x0225) or null; xlrd does not read the BIFF2 form
                  (0x0025)
    "default_row_hidden" that record's hidden bit (bit 1 of its option
                  word), 0 without the record
    "page_breaks", "print_ranges" (absent when the formatted open or xlrd's
                  names failed) the sheet's page breaks and the ranges of
                  its built-in print names, see xlrd_print.py; the book's
    "print_apart" (absent when none) counts those of sheets that are no
                  section, and the references naming no sheet of the book
compare.py names the members it compares.

Exit status 0 whenever the JSON was written (refusals included); 2 for usage.
"""
import json
import struct
import sys

import xlrd
import xlrd.biffh
import xlrd.book
import xlrd.sheet

import xlrd_print

BOUNDSHEET_TYPES = {0x00: "worksheet", 0x01: "macro", 0x02: "chart", 0x06: "module"}
CELL_KINDS = {xlrd.XL_CELL_NUMBER: "number", xlrd.XL_CELL_DATE: "date",
              xlrd.XL_CELL_BOOLEAN: "boolean", xlrd.XL_CELL_ERROR: "error",
              xlrd.XL_CELL_TEXT: "text"}
BOUNDSHEET_TRACE = "BOUNDSHEET: inx="


class SharedText(str):
    """A string of the shared string table, as a LABELSST cell holds it."""


class RichText(str):
    """The text of an RSTRING record."""


def rich_text_reader(read):
    """read (a string reader returning (text, position)) returning RichText."""
    def marked(*args, **kwargs):
        text, position = read(*args, **kwargs)
        return RichText(text), position
    return marked


# Of the cell records only RSTRING is read by these two (xlrd reads the authors
# of notes and the texts of text boxes with them too, which are no cells).
xlrd.sheet.unpack_string_update_pos = rich_text_reader(xlrd.sheet.unpack_string_update_pos)
xlrd.sheet.unpack_unicode_update_pos = rich_text_reader(xlrd.sheet.unpack_unicode_update_pos)


class NullLog:
    """A log that drops everything xlrd writes to it."""

    def write(self, text):
        pass

    def flush(self):
        pass


def open_formatted(path, encoding):
    """The book again, with formatting (colinfo_map, font_list)."""
    return xlrd.open_workbook(path, logfile=NullLog(), verbosity=0, encoding_override=encoding,
                              formatting_info=True, on_demand=True)


def columns_of(sheet):
    """The sheet's colinfo_map in the shape of "columns"."""
    columns = []
    for column in sorted(sheet.colinfo_map):
        info = sheet.colinfo_map[column]
        made = vars(info)  # xlrd sets instance attributes only for what a record gave
        source = "COLINFO" if "hidden" in made else "COLWIDTH" if "width" in made else None
        columns.append({"column": column, "hidden": bool(info.hidden),
                        "coldx": info.width if source else None, "source": source})
    return columns


def open_book(path, boundsheets, encoding=None):
    """Opens path with xlrd; each sheet-table entry xlrd decodes is appended to
    boundsheets as (name, type code, visibility). xlrd keeps only worksheets
    in its sheet list but traces every entry at verbosity 2, so its trace call
    in the globals reader is caught here."""
    original = xlrd.book.fprintf

    def catch(log, fmt, *args):
        if fmt.startswith(BOUNDSHEET_TRACE) and len(args) == 5:
            _, visibility, name, _, sheet_type = args
            boundsheets.append((name, sheet_type, visibility))

    xlrd.book.fprintf = catch
    try:
        book = xlrd.open_workbook(path, logfile=NullLog(), verbosity=2, encoding_override=encoding,
                                  formatting_info=False, on_demand=True)
    finally:
        xlrd.book.fprintf = original
    book.verbosity = 0  # sheets loaded from now on trace nothing
    if book._sharedstrings:
        # Sheets are loaded on demand, after this: their LABELSST cells take
        # these marked strings.
        book._sharedstrings = [SharedText(s) for s in book._sharedstrings]
    return book


# The code page the filter reads 8-bit texts in when no CODEPAGE record
# names one.
DEFAULT_CODE_PAGE = "cp1252"


# xlrd's font_list holds a made-up font at this index (no FONT record is
# numbered 4).
MADE_UP_FONT = 4


# Entry 56 of the built-in workbook palette: 003366 in xlrd's table, 003396
# in the filter's, which keeps the value the palette has always had in the
# files' own program. Without a PALETTE record the filter's value is the one
# to expect.
BUILT_IN_56 = 56
BUILT_IN_56_XLRD, BUILT_IN_56_FILTER = [0x00, 0x33, 0x66], [0x00, 0x33, 0x96]


def colour_of(book, index):
    """A colour index through xlrd's colour_map, in the shape of "colour"."""
    if index not in book.colour_map:
        return "unmapped"
    rgb = book.colour_map[index]
    if rgb is None:
        return None
    if index == BUILT_IN_56 and list(rgb) == BUILT_IN_56_XLRD and not book.palette_record:
        return BUILT_IN_56_FILTER
    return list(rgb)


# The filter's palette: the built-in one of 64 entries, or one of 8 fixed
# colours followed by the PALETTE record's.
BUILT_IN_PALETTE_SIZE = 64
FIXED_COLOURS = 8


def xf_colour_of(book, index):
    """The colour of an XF's fill or border colour index: the filter reduces
    an index at or beyond its palette modulo the palette's size (so the
    system colours 64 and 65 of the built-in palette become entries 0 and 1,
    black and white, and an index past a short PALETTE record wraps into
    it); xlrd keeps its default entries past a short record and has no RGB
    for the system colours. The reduced index is resolved as colour_of."""
    size = FIXED_COLOURS + len(book.palette_record) if book.palette_record else BUILT_IN_PALETTE_SIZE
    return colour_of(book, index % size)


def fonts_of(book):
    """xlrd's font_list in the shape of "fonts"."""
    return [{"index": font.font_index, "name": font.name, "height": font.height,
             "weight": font.weight, "bold": bool(font.bold), "italic": bool(font.italic),
             "underline_type": font.underline_type, "struck_out": bool(font.struck_out),
             "escapement": font.escapement, "outline": bool(font.outline),
             "shadow": bool(font.shadow), "colour_index": font.colour_index,
             "colour": colour_of(book, font.colour_index)}
            for font in book.font_list if font.font_index != MADE_UP_FONT]


def formats_of(book):
    """xlrd's format_map keys in the shape of "formats"."""
    from_records = {f.format_key for f in book.format_list}
    return [{"index": key, "source": "record" if key in from_records else "standard"}
            for key in sorted(book.format_map)]


# The sides of a frame in the order the host reads them.
BORDER_SIDES = ("top", "left", "bottom", "right")


def xfs_of(book):
    """xlrd's xf_list in the shape of "xfs"."""
    xfs = []
    for xf in book.xf_list:
        border, background = xf.border, xf.background
        xfs.append({
            "index": xf.xf_index, "font_index": xf.font_index, "format_key": xf.format_key,
            "hor_align": xf.alignment.hor_align, "vert_align": xf.alignment.vert_align,
            "text_wrapped": bool(xf.alignment.text_wrapped), "rotation": xf.alignment.rotation,
            "locked": bool(xf.protection.cell_locked), "hidden": bool(xf.protection.formula_hidden),
            "borders": [{"line_style": getattr(border, side + "_line_style"),
                         "colour_index": getattr(border, side + "_colour_index"),
                         "colour": xf_colour_of(book, getattr(border, side + "_colour_index"))}
                        for side in BORDER_SIDES],
            "fill_pattern": background.fill_pattern,
            "pattern_colour_index": background.pattern_colour_index,
            "pattern_colour": xf_colour_of(book, background.pattern_colour_index),
            "background_colour_index": background.background_colour_index,
            "background_colour": xf_colour_of(book, background.background_colour_index)})
    return xfs


def rows_of(sheet):
    """The sheet's rowinfo_map in the shape of "rows"."""
    return [[row, info.height, int(bool(info.hidden)), int(bool(info.has_default_height)),
             int(bool(info.height_mismatch))]
            for row, info in sorted(sheet.rowinfo_map.items())]


def cell_xfs_of(sheet):
    """The XF index of each non-empty cell of a formatted sheet."""
    empty = (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK)
    return [[row, column, sheet.cell_xf_index(row, column)]
            for row in range(sheet.nrows)
            for column, kind in enumerate(sheet.row_types(row)) if kind not in empty]


# Cell records the walk names by position, and the records of a page header
# and footer.
CELL_RECORDS = (0x0006, 0x0201, 0x0203, 0x0204, 0x0205, 0x027E, 0x00BD, 0x00BE, 0x00D6, 0x00FD,
                0x0406)
MULRK, MULBLANK = 0x00BD, 0x00BE
HEADER, FOOTER = 0x0014, 0x0015
# A custom view's settings, its own HEADER and FOOTER among them, stand
# between these two records; they are not the sheet's.
USERSVIEWBEGIN, USERSVIEWEND = 0x01AA, 0x01AB
BOF_RECORDS = (0x0009, 0x0209, 0x0409, 0x0809)
EOF_RECORD = 0x000A


def sheet_records(book, index):
    """(type, data) of each record of worksheet `index`'s own substream (not
    of a chart substream inside it), from its BOF to its EOF."""
    mem, pos, depth = book.mem, book._sh_abs_posn[index], 0
    while pos + 4 <= len(mem):
        kind, length = struct.unpack("<HH", mem[pos:pos + 4])
        data = mem[pos + 4:pos + 4 + length]
        pos += 4 + length
        if kind in BOF_RECORDS:
            depth += 1
        elif kind == EOF_RECORD:
            depth -= 1
            if depth <= 0:
                return
        elif depth == 1:
            yield kind, data


def walk_sheet(book, index):
    """({(row, column): record type of the cell there}, {"header", "footer"})."""
    cells, strings = {}, {"header": None, "footer": None}
    in_view = False
    for kind, data in sheet_records(book, index):
        if kind in (USERSVIEWBEGIN, USERSVIEWEND):
            in_view = kind == USERSVIEWBEGIN
        elif kind in (MULRK, MULBLANK) and len(data) >= 6:
            row, first = struct.unpack("<HH", data[:4])
            last = struct.unpack("<H", data[-2:])[0]
            for column in range(first, last + 1):
                cells.setdefault((row, column), kind)
        elif kind in CELL_RECORDS and len(data) >= 4:
            cells.setdefault(struct.unpack("<HH", data[:4]), kind)
        elif kind in (HEADER, FOOTER) and data and not in_view:
            if book.biff_version >= 80:
                text = xlrd.biffh.unpack_unicode(data, 0, lenlen=2)
            else:
                text = xlrd.biffh.unpack_string(data, 0, book.encoding or "cp1252", lenlen=1)
            strings["header" if kind == HEADER else "footer"] = text or None
    return cells, strings


def text_of(value):
    if isinstance(value, bytes):
        return value.decode("cp1252", "replace")
    return value


def hyperlinks_of(sheet, cells):
    return [{"row": h.frowx, "column": h.fcolx, "type": h.type, "url_or_path": text_of(h.url_or_path),
             "desc": text_of(h.desc), "textmark": text_of(h.textmark), "cell": cells.get((h.frowx, h.fcolx)),
             "short_path": isinstance(h.url_or_path, bytes)}
            for h in sheet.hyperlink_list]


def refusal(error):
    """The normalized reason for an exception raised while reading."""
    text = str(error)
    if isinstance(error, xlrd.XLRDError):
        if "encrypted" in text:
            return "encrypted"
        if "Can't find workbook" in text:
            return "no_workbook"
        if text.startswith("Unsupported format") or "not supported" in text:
            return "unsupported"
    return "damaged"


def non_empty_cells(sheet):
    empty = (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK)
    return sum(1 for r in range(sheet.nrows) for t in sheet.row_types(r) if t not in empty)


def cells_of(sheet):
    """The sheet's non-empty cells in the shape of "cells"."""
    cells = []
    for row in range(sheet.nrows):
        for column, (kind_code, value) in enumerate(zip(sheet.row_types(row), sheet.row_values(row))):
            kind = CELL_KINDS.get(kind_code)
            if kind is None:
                continue  # empty or blank
            if kind in ("number", "date"):
                value = float(value)  # a BIFF2 INTEGER comes as an int
            elif kind == "boolean":
                value = bool(value)
            elif kind == "text":
                source = "SST" if isinstance(value, SharedText) else \
                    "RSTRING" if isinstance(value, RichText) else "record"
                cells.append([row, column, kind, str(value), source])
                continue
            cells.append([row, column, kind, value])
    return cells


def dump(path, encoding=None):
    """The dump of path; encoding: the code page xlrd is to read 8-bit texts
    in, None for xlrd's own choice from the CODEPAGE record."""
    result = {"reader": "xlrd " + xlrd.__VERSION__, "status": "ok", "reason": None,
              "detail": None, "encoding": encoding, "book": None, "sheets": [], "sections": [],
              "first_font_height": None, "columns_detail": None, "fonts": None, "formats": None,
              "xf_biff_version": None, "xfs": None}
    with open(path, "rb") as f:
        magic = f.read(4)
    if magic == b"PK\x03\x04":
        # xlrd 1.2 also opens XML workbooks; they are not BIFF files.
        result.update(status="refused", reason="not_biff", detail="a ZIP container")
        return result
    boundsheets = []
    columns_by_sheet = []  # (sheet entry, xlrd's worksheet index)
    cells = {}  # id of a sheet entry: its cells
    try:
        book = open_book(path, boundsheets, encoding)
        result["book"] = {"biff_version": book.biff_version,
                          "globals": book.biff_version >= 45,
                          "datemode": book.datemode, "codepage": book.codepage,
                          "country": book.countries[0] if book.countries != (0, 0) else None}
        worksheets = iter(range(book.nsheets))
        if book.biff_version < 45:
            # A single-worksheet file (BIFF2-4) has no sheet table and holds no
            # sheet name: xlrd makes up "Sheet 1" (fake_globals_get_sheet), the
            # filter sends no name. The section's name is therefore empty; the
            # made-up one stays in "sheets" as "xlrd_name".
            boundsheets = [("", 0, 0, book.sheet_names()[0])]
        for name, sheet_type, visibility, *made_up in boundsheets:
            entry = {"name": name, "type": BOUNDSHEET_TYPES.get(sheet_type, "other"),
                     "visibility": visibility, "cells": 0}
            if made_up:
                entry["xlrd_name"] = made_up[0]
            if sheet_type == 0:
                index = next(worksheets)
                sheet = book.sheet_by_index(index)
                entry["cells"] = non_empty_cells(sheet)
                cells[id(entry)] = cells_of(sheet)
                columns_by_sheet.append((entry, index))
            result["sheets"].append(entry)
    except Exception as error:  # xlrd reports damage by raising anything
        if isinstance(error, UnicodeDecodeError) and encoding is None and \
                (result["book"] is None or result["book"]["codepage"] is None):
            # A BIFF2-5 file without a CODEPAGE record: xlrd takes its 8-bit
            # texts for ASCII and fails on the first byte above 0x7F; the
            # filter reads them in its default set, code page 1252.
            return dump(path, DEFAULT_CODE_PAGE)
        result.update(status="refused", reason=refusal(error),
                      detail="%s: %s" % (type(error).__name__, error), sheets=[])
        return result
    columns = {}  # id of a sheet entry: its columns, None when unread
    cell_xfs = {}  # id of a sheet entry: its cells' XF indexes, None when unread
    links, header_footer = {}, {}  # id of a sheet entry: its links, its header and footer
    row_facts = {}  # id of a sheet entry: merged, rows, default_row_height, default_row_hidden
    print_facts = {}  # id of a sheet entry: page_breaks, print_ranges (xlrd_print.py)
    try:
        formatted = open_formatted(path, encoding)
        if formatted.font_list:
            result["first_font_height"] = formatted.font_list[0].height
        for entry, index in columns_by_sheet:
            sheet = formatted.sheet_by_index(index)
            columns[id(entry)] = columns_of(sheet)
            cell_xfs[id(entry)] = cell_xfs_of(sheet)
            row_facts[id(entry)] = {
                "merged": [list(r) for r in sheet.merged_cells], "rows": rows_of(sheet),
                "default_row_height": sheet.default_row_height,
                "default_row_hidden": int(bool(getattr(sheet, "default_row_hidden", 0)))}
            try:
                walked, strings = walk_sheet(formatted, index)
                links[id(entry)] = hyperlinks_of(sheet, walked)
                header_footer[id(entry)] = strings
            except Exception:  # a stream the walk cannot follow: nothing compared
                pass
        # A BIFF2-4 worksheet file holds its fonts and formats in the sheet
        # itself: xlrd reads them when it loads the sheet (above).
        result["fonts"] = fonts_of(formatted)
        result["formats"] = formats_of(formatted)
        result["xf_biff_version"] = formatted.biff_version
        result["xfs"] = xfs_of(formatted)
        # Page breaks and print ranges (xlrd_print.py).
        try:
            facts = xlrd_print.print_facts(formatted, [index for _, index in columns_by_sheet],
                                           result)
            print_facts = {id(entry): facts[index] for entry, index in columns_by_sheet}
        except Exception as error:  # names or breaks xlrd cannot give: counted, not compared
            print_facts = {}
            result["print_not_compared"] = "%s: %s" % (type(error).__name__, error)
    except Exception as error:  # xlrd reports damage by raising anything
        columns = {id(entry): None for entry, _ in columns_by_sheet}
        cell_xfs, links, header_footer, row_facts, print_facts = {}, {}, {}, {}, {}
        result["print_not_compared"] = "%s: %s" % (type(error).__name__, error)
        result.update(first_font_height=None, fonts=None, formats=None, xf_biff_version=None, xfs=None,
                      columns_detail="%s: %s" % (type(error).__name__, error))
    for entry in result["sheets"]:
        shown = (entry["type"] == "worksheet" and entry["visibility"] in (0, 1) and entry["cells"] > 0) \
            or (entry["type"] == "chart" and entry["visibility"] == 0)
        if shown:
            facts = row_facts.get(id(entry)) if entry["type"] == "worksheet" else None
            facts = facts or {"merged": None, "rows": None, "default_row_height": None,
                              "default_row_hidden": 0}
            result["sections"].append({
                **facts,
                "name": entry["name"],
                "kind": "chart" if entry["type"] == "chart" else "worksheet",
                "hidden": entry["visibility"] == 1,
                "columns": columns.get(id(entry), []) if entry["type"] == "worksheet" else [],
                "cells": cells.get(id(entry), []),
                "cell_xfs": cell_xfs.get(id(entry)) if entry["type"] == "worksheet" else [],
                "hyperlinks": links.get(id(entry)),
                "header_footer": header_footer.get(id(entry)),
                **print_facts.get(id(entry), {})})
        else:
            xlrd_print.count_apart(result, print_facts.get(id(entry)))
    return result


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: xlrd_dump.py FILE\n")
        return 2
    sys.stdout.write(json.dumps(dump(argv[1]), ensure_ascii=False) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
