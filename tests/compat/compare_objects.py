"""compare_objects.py: the drawing objects of BIFF2 to BIFF5 sheets (embedded
charts and pictures) compared with Gnumeric's. compare.py calls
object_differences for every file it compares.

Which files: a record walk over the file's workbook stream (python3-olefile
opens a compound file; any other file is the stream itself) lists the OBJ
records (0x005D) of its worksheets. An OBJ in the BIFF2 to BIFF5 layout
(u32 count, u16 type, u16 id, u16 flags, ...) of type 5 (chart) or 8
(picture) without flag 0x0100 (hidden) is an object the filter is to send.
A BIFF8 workbook's OBJ records normally begin with the common-data
sub-record (0x0015); one that does not is read in the older layout too, so
that a BIFF8 file with such records is compared (the filter's BIFF8 reader
finds no sub-record there and sends nothing: a known difference). A file
with objects to send is converted by Gnumeric once (gnumeric_dump's
conversion); a BIFF2 to BIFF5 file without them must send none, which
needs no conversion. BIFF8 objects in their own layout are not compared
here (Gnumeric writes their anchors in another form).

Per worksheet section, paired with Gnumeric's sheet of the same name (a
lone sheet of a BIFF2 to BIFF4 file with the lone one Gnumeric names
"Worksheet"), in order, with Gnumeric's SheetObjectGraph (chart) and
SheetObjectImage (picture) elements (Gnumeric's other objects are not
ours to send); ours are the view's objects that carry a graphic of kind
chart or picture. Fields (sections[i].objects...):
  objects            the kinds in order, when the lists differ in count or
                     kind (nothing else is compared then)
  [k]                "not placed" for an object of ours with a graphic
                     and no placement (nothing of its anchors or size is
                     compared then)
  [k].from, [k].to   the anchor cells, exactly (ObjectBound "I7:O21")
  [k].from.dy ...    each offset against Gnumeric's fraction (ObjectOffset:
                     dx1/1024, dy1/256, dx2/1024, dy2/256 to three digits)
                     applied to the width or height the filter uses for
                     that cell: the fraction times 256 rounds back to the
                     record's dy exactly, so dy is (dy x height) >> 8 to the
                     twip; the fraction times 1024 may be one off the
                     record's dx, so dx is compared within one 1024th of the
                     column's width (and one twip of rounding)
  [k].width, .height the object's size against the harness's own sum over
                     the columns (rows) from the first anchor cell to the
                     second: (width of c1 - dx1) + the columns between +
                     dx2, or dx2 - dx1 in one column (0 when that is
                     negative), with the view's dx values; columns between
                     are those below 257
  [k].reference      a chart's: the section it names must be the chart
                     section that arrives for it (the embedded charts come
                     after the sheet directory's sections, in the order of
                     their objects); a picture's: the header offset of the
                     IMDATA record right behind its OBJ in the record walk
  [k].data_format    5012 for an IMDATA of format 9, else 0
The widths and heights the filter uses, derived here from xlrd's records
(the reader's dump, "columns", "rows", "default_row_height",
"first_font_height") and the sheet's defaults:
  a column the section announced (0 to the view's last column), for the
      object's size, the first anchor's column among them: the width the
      column announcement is to have (compare.py's expected_width: COLINFO
      coldx / 2.32, COLWIDTH the font formula), as the filter's column
      table holds it and counts it for the size
  any other column, and every anchor offset's column: xlrd's COLINFO or
      COLWIDTH entry with first font height x coldx x 58 / 25600 (COLINFO
      too); without an entry the sheet's default: its STANDARDWIDTH
      ((width - 68) x first font height x 58 / 25600, from the record walk)
      or 1012 twips; without a first font every record width is that
      default
  a row: compare.py's expected_row_height of xlrd's ROW entry, else the
      sheet's DEFAULTROWHEIGHT, else 255
Counts: objects compared (pairs of the same kind) and agreeing (no
difference). Anything the comparison cannot do (a conversion that fails,
an unreadable export) is one difference "objects" with the reason.
"""
import os
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gnumeric_dump  # noqa: E402  (beside this file)

try:
    import olefile
except ImportError:  # reported per file when a compound file needs it
    olefile = None

GNM = gnumeric_dump.GNM
BOF_IDS = (0x0009, 0x0209, 0x0409, 0x0809)
EOF_ID, OBJ_ID, IMDATA_ID, BOUNDSHEET_ID = 0x000A, 0x005D, 0x007F, 0x0085
STANDARDWIDTH_ID, FONT_IDS = 0x0099, (0x0031, 0x0231)
WORKSHEET_TYPE, CHART_TYPE = 0x0010, 0x0020
OBJ_CHART, OBJ_PICTURE, OBJ_HIDDEN = 5, 8, 0x0100
OBJ_FIXED_PART = 41          # an OBJ too short for its anchor and pen is not sent
BIFF8_COMMON_DATA = 0x0015   # the first sub-record of a BIFF8 OBJ
IMDATA_BITMAP, BITMAP_FORMAT = 9, 5012
DEFAULT_COLUMN_WIDTH, DEFAULT_ROW_HEIGHT = 1012, 255
STANDARDWIDTH_PADDING = 68
WIDTH_SCALE, WIDTH_DIVISOR = 58, 25600
MAX_TABLE_COLUMN = 256
KINDS = {GNM + "SheetObjectGraph": "chart", GNM + "SheetObjectImage": "picture"}
CELL = re.compile(r"^([A-Z]+)([0-9]+)$")


def stream_of(path):
    """The workbook stream's bytes, or None with the reason."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\xd0\xcf\x11\xe0"):
        return data, None
    if olefile is None:
        return None, "python3-olefile is missing"
    try:
        with olefile.OleFileIO(data) as ole:
            # A file with both streams is read from Workbook, as the filter does.
            names = {entry[0].lower(): entry for entry in ole.listdir() if len(entry) == 1}
            for name in ("workbook", "book"):
                if name in names:
                    return ole.openstream(names[name]).read(), None
    except (OSError, ValueError) as error:
        return None, "compound file: %s" % error
    return None, "no workbook stream"


def records(stream):
    """(offset, id, data) of every record, to the end or the first that
    runs past it."""
    at = 0
    while at + 4 <= len(stream):
        rid, length = struct.unpack_from("<HH", stream, at)
        if at + 4 + length > len(stream):
            return
        yield at, rid, stream[at + 4:at + 4 + length]
        at += 4 + length


def walk(stream):
    """What the record walk finds: {"biff": 2 to 8 or None, "font": the first
    FONT's height or None, "sheets": {name: {"standard_width",
    "objects": [{"kind", "imdata", "format", "offset"}]}}} by BOUNDSHEET name
    (a file without a sheet table has one sheet, named "")."""
    found = {"biff": None, "font": None, "sheets": {}}
    names, stack, sheet = {}, [], None
    listed = list(records(stream))
    for n, (offset, rid, data) in enumerate(listed):
        if rid in BOF_IDS:
            kind = struct.unpack_from("<H", data, 2)[0] if len(data) >= 4 else 0
            if found["biff"] is None:
                version = struct.unpack_from("<H", data, 0)[0] if len(data) >= 2 else 0
                found["biff"] = {0x0009: 2, 0x0209: 3, 0x0409: 4}.get(
                    rid, 8 if version == 0x0600 else 5)
            stack.append(kind)
            if len(stack) in (1, 2) and kind == WORKSHEET_TYPE and (len(stack) == 1 or stack[0] != WORKSHEET_TYPE):
                name = names.get(offset, "" if not names else None)
                sheet = found["sheets"].setdefault(name, {"standard_width": None, "objects": []})
            continue
        if rid == EOF_ID:
            if stack:
                if stack.pop() == WORKSHEET_TYPE:
                    sheet = None
            continue
        if rid in FONT_IDS and found["font"] is None and len(data) >= 2:
            found["font"] = struct.unpack_from("<H", data, 0)[0]
        if rid == BOUNDSHEET_ID and len(data) >= 7:
            names[struct.unpack_from("<I", data, 0)[0]] = sheet_name(data, found["biff"])
        if sheet is None or not stack or stack[-1] != WORKSHEET_TYPE:
            continue
        if rid == STANDARDWIDTH_ID and len(data) >= 2:
            sheet["standard_width"] = struct.unpack_from("<H", data, 0)[0]
        if rid == OBJ_ID:
            obj = shown_object(data, found["biff"])
            if obj is not None:
                obj["offset"] = offset
                following = listed[n + 1] if n + 1 < len(listed) else None
                if obj["kind"] == "picture" and following and following[1] == IMDATA_ID \
                        and len(following[2]) >= 2:
                    obj["imdata"] = following[0]
                    obj["format"] = struct.unpack_from("<H", following[2], 0)[0]
                sheet["objects"].append(obj)
    return found


def sheet_name(data, biff):
    """The name of a BOUNDSHEET record (BIFF5: u8 length, 8-bit characters;
    BIFF8: u8 count, option byte, characters)."""
    count = data[6]
    if biff == 8:
        wide = len(data) > 7 and data[7] & 1
        text = data[8:8 + count * (2 if wide else 1)]
        return text.decode("utf-16-le" if wide else "latin-1", "replace")
    return data[7:7 + count].decode("cp1252", "replace")


def shown_object(data, biff):
    """{"kind", "imdata": None, "format": None, "layout8": bool} of an OBJ the
    filter is to send as a chart or picture in the older layout, else None."""
    if biff == 8 and len(data) >= 2 and struct.unpack_from("<H", data, 0)[0] == BIFF8_COMMON_DATA:
        return None
    if len(data) < OBJ_FIXED_PART:
        return None
    kind, _, flags = struct.unpack_from("<HHH", data, 4)
    if flags & OBJ_HIDDEN or kind not in (OBJ_CHART, OBJ_PICTURE):
        return None
    return {"kind": "chart" if kind == OBJ_CHART else "picture", "imdata": None, "format": None,
            "layout8": biff == 8}


def cell_of(ref):
    """(column, row) from 0 of an A1 reference."""
    match = CELL.match(ref.replace("$", ""))
    column = 0
    for letter in match.group(1):
        column = column * 26 + ord(letter) - ord("A") + 1
    return column - 1, int(match.group(2)) - 1


def gnumeric_objects(document):
    """{sheet name: [{"kind", "from": (c, r), "to": (c, r), "offsets": 4
    floats}]} of an export's chart and picture objects, in document order."""
    root = ElementTree.fromstring(document)
    sheets = {}
    for sheet in root.iter(GNM + "Sheet"):
        objects = []
        for element in sheet.iter():
            kind = KINDS.get(element.tag)
            if kind is None:
                continue
            first, _, last = element.get("ObjectBound", "A1:A1").partition(":")
            offsets = [float(v) for v in element.get("ObjectOffset", "0 0 0 0").split()]
            objects.append({"kind": kind, "from": cell_of(first), "to": cell_of(last or first),
                            "offsets": (offsets + [0.0] * 4)[:4]})
        sheets[sheet.findtext(GNM + "Name", "")] = objects
    return sheets


def sheet_sizes(reader_section, font, standard_width, last_column, expected_width,
                expected_row_height):
    """What the widths and heights of one sheet are derived from (see the
    header); read by record_width, table_width and row_height."""
    default_width = DEFAULT_COLUMN_WIDTH
    if standard_width is not None and font:
        default_width = max(standard_width - STANDARDWIDTH_PADDING, 0) * font \
            * WIDTH_SCALE // WIDTH_DIVISOR
    return {"columns": {c["column"]: c for c in (reader_section.get("columns") or [])},
            "rows": {info[0]: info for info in (reader_section.get("rows") or [])},
            "default_row": reader_section.get("default_row_height") or DEFAULT_ROW_HEIGHT,
            "font": font, "default_width": default_width, "last_column": last_column,
            "expected_width": expected_width, "expected_row_height": expected_row_height}


def record_width(sizes, column):
    """The width the anchors read from the column records."""
    entry = sizes["columns"].get(column)
    if entry is None or entry["coldx"] is None or not sizes["font"]:
        return sizes["default_width"]
    return entry["coldx"] * sizes["font"] * WIDTH_SCALE // WIDTH_DIVISOR


def table_width(sizes, column):
    """The width the object's size counts for a column."""
    if column > min(sizes["last_column"], MAX_TABLE_COLUMN):
        return record_width(sizes, column)
    entry = sizes["columns"].get(column)
    width = None if entry is None or entry["coldx"] is None else \
        sizes["expected_width"](entry, sizes["font"])
    return sizes["default_width"] if width is None else width


def row_height(sizes, row):
    height = sizes["expected_row_height"](row, sizes["rows"], sizes["default_row"], 0)
    return sizes["default_row"] if height is None else height


def size_differences(field, ours, sizes):
    """Width and height of one of our objects against the harness's sums."""
    a, b = ours["from"], ours["to"]
    if a["column"] == b["column"]:
        width = max(b["dx"] - a["dx"], 0)
    else:
        width = table_width(sizes, a["column"]) - a["dx"] + b["dx"] + sum(
            table_width(sizes, c) for c in range(a["column"] + 1, min(b["column"], MAX_TABLE_COLUMN + 1)))
        width = max(width, 0)
    if a["row"] == b["row"]:
        height = max(b["dy"] - a["dy"], 0)
    else:
        height = max(row_height(sizes, a["row"]) - a["dy"] + b["dy"] + sum(
            row_height(sizes, r) for r in range(a["row"] + 1, b["row"])), 0)
    if ours["width"] != width:
        yield field + ".width", str(ours["width"]), str(width)
    if ours["height"] != height:
        yield field + ".height", str(ours["height"]), str(height)


def offset_differences(field, ours, theirs, sizes, chart):
    """The four offsets of one object against Gnumeric's fractions."""
    for end, index in (("from", 0), ("to", 2)):
        point = ours[end]
        width = record_width(sizes, point["column"])
        fraction = theirs["offsets"][index]
        expected_dx = fraction * width
        if abs(point["dx"] - expected_dx) > width / 1024 + 1:
            yield "%s.%s.dx" % (field, end), str(point["dx"]), "%.1f" % expected_dx
        height = row_height(sizes, point["row"])
        expected_dy = (round(theirs["offsets"][index + 1] * 256) * height) >> 8
        if end == "to" and chart and ours["from"]["row"] == point["row"]:
            expected_dy = height  # a chart within one row reaches its bottom
        if point["dy"] != expected_dy:
            yield "%s.%s.dy" % (field, end), str(point["dy"]), str(expected_dy)


def cells_text(c, r):
    return "%d,%d" % (c, r)


def compare_sheet(i, ours, theirs, sizes, references):
    """(compared, agreeing, differences) of one section's objects."""
    mine = [o for o in ours if o["kind"] in ("chart", "picture")]
    if [o["kind"] for o in mine] != [o["kind"] for o in theirs]:
        return 0, 0, [("sections[%d].objects" % i, " ".join(o["kind"] for o in mine) or "none",
                       " ".join(o["kind"] for o in theirs) or "none")]
    compared = agreeing = 0
    found = []
    for k, (o, t) in enumerate(zip(mine, theirs)):
        field = "sections[%d].objects[%d]" % (i, k)
        these = []
        placed = o["from"] is not None and o["to"] is not None
        if not placed:
            these.append((field, "not placed", "%s to %s" % (cells_text(*t["from"]),
                                                             cells_text(*t["to"]))))
        for end in ("from", "to") if placed else ():
            cell = (o[end]["column"], o[end]["row"])
            if cell != t[end]:
                these.append(("%s.%s" % (field, end), cells_text(*cell), cells_text(*t[end])))
        if placed and not these:
            these += offset_differences(field, o, t, sizes, o["kind"] == "chart")
            these += size_differences(field, o, sizes)
        expected_reference, expected_format = references(o)
        if o["reference"] != expected_reference:
            these.append((field + ".reference", str(o["reference"]), str(expected_reference)))
        if o["data_format"] != expected_format:
            these.append((field + ".data_format", str(o["data_format"]), str(expected_format)))
        compared += 1
        agreeing += 0 if these else 1
        found += these
    return compared, agreeing, found


def object_differences(path, ours, theirs, pairs, expected_width, expected_row_height):
    """(objects compared, agreeing, [(field, ours, theirs)]) of one file; ours
    and theirs compare.py's views (ours with the view's "objects" and
    "columns" per section), pairs its section pairs. The two functions are
    compare.py's width and row-height rules."""
    if ours.get("status") != "ok":
        return 0, 0, []
    stream, failure = stream_of(path)
    if stream is None:
        return 0, 0, [("objects", "not compared", failure)]
    found = walk(stream)
    sections = ours["sections"]
    wanted = [o for s in found["sheets"].values() for o in s["objects"]]
    if not wanted:
        if found["biff"] == 8:
            return 0, 0, []  # BIFF8 objects are not compared here
        sent = [(i, len(s["objects"])) for i, s in enumerate(sections) if s["objects"]]
        return 0, 0, [("sections[%d].objects" % i, "%d objects" % n, "none")
                      for i, n in sent]
    document, message = gnumeric_dump.export_document(path)
    if document is None:
        return 0, 0, [("objects", "not compared", "gnumeric refused the file: %s" % message)]
    try:
        gnumeric = gnumeric_objects(document)
    except (ElementTree.ParseError, AttributeError, ValueError) as error:
        return 0, 0, [("objects", "not compared", "unreadable export: %s" % error)]

    # The embedded charts arrive after the sheet directory's sections, in
    # the order of their objects.
    charts = [o for s in sections for o in s["objects"] if o["kind"] == "chart"]
    first_embedded = len(sections) - len(charts)
    chart_number = {id(o): first_embedded + n for n, o in enumerate(charts)}
    pictures = iter([o for o in wanted if o["kind"] == "picture"])
    picture_of = {}
    for s in sections:
        for o in s["objects"]:
            if o["kind"] == "picture":
                picture_of[id(o)] = next(pictures, None)

    def references(o):
        if o["kind"] == "chart":
            n = chart_number[id(o)]
            return (n if 0 <= n < len(sections) and sections[n]["kind"] == "chart" else None), 0
        walked = picture_of.get(id(o))
        if walked is None or walked["imdata"] is None:
            return None, 0
        return walked["imdata"], BITMAP_FORMAT if walked["format"] == IMDATA_BITMAP else 0

    lone = len(gnumeric) == 1 and sum(1 for s in sections if s["kind"] == "worksheet") == 1
    compared = agreeing = 0
    differences = []
    for i, s in enumerate(sections):
        if s["kind"] != "worksheet":
            continue
        name = next(iter(gnumeric)) if lone else s["name"]
        theirs_objects = gnumeric.get(name, [])
        j = pairs.get(i)
        reader_section = theirs["sections"][j] if j is not None else {}
        walked = found["sheets"].get(s["name"], found["sheets"].get("", {}))
        sizes = sheet_sizes(reader_section, theirs.get("first_font_height") or found["font"],
                      walked.get("standard_width"), len(s["columns"]) - 1, expected_width,
                      expected_row_height)
        c, a, d = compare_sheet(i, s["objects"], theirs_objects, sizes, references)
        compared += c
        agreeing += a
        differences += d
    return compared, agreeing, differences
