#!/usr/bin/python3
"""gnumeric_dump.py FILE: what a second independent reader (Gnumeric's
ssconvert) makes of FILE, as one JSON object on stdout, in the normalized
shape of xlrd_dump.py, limited to what Gnumeric gives reliably. compare.py
runs it for the files xlrd refuses.

    {
      "reader":   "gnumeric " + ssconvert's version,
      "status":   "ok" | "refused",
      "reason":   null | "encrypted" | "damaged",
      "detail":   null | ssconvert's message,
      "compared_fields": the members below that are worth comparing,
      "sections": [{"name", "kind": "worksheet" | "chart", "hidden": bool,
                    "cells": [[row, column, kind, value]],
                    "formula_cells": [[row, column, expression]],
                    "merged": [[rlo, rhi, clo, chi]]}]
    }

How it reads: ssconvert exports FILE to the Gnumeric file format
(Gnumeric_XmlIO:sax, gzip-compressed XML) in a fresh temporary directory,
which is then read with the standard library. ssconvert runs without a
shell, with HOME and the XDG directories in that temporary directory, no
DISPLAY, GSETTINGS_BACKEND=memory (no settings written anywhere) and the C
locale (messages and the made-up sheet name in English). The time-out is a
far backstop against a hung converter, not a verdict on the file.

Verdict: "refused" when ssconvert exits non-zero or dies of a signal on
FILE: "encrypted" when it asks for a password (it opens files encrypted
with the default password itself), "damaged" for everything else it cannot
open (it calls a file whose compound-file structure it cannot follow an
"Unsupported file format"; xlrd calls those damaged). The reason is a hint:
compared_fields leaves it out.

Sections, in the workbook's sheet order (Gnumeric keeps the sheet table's
order): worksheets holding at least one non-empty cell (a value or a
formula) whose visibility is visible or hidden ("hidden": true), and
visible chart sheets (Gnumeric's "object" sheets), as xlrd_dump.py chooses
them. Very hidden sheets and macro sheets ("xlm") are left out. A file
holding a single worksheet without a sheet table (a bare BIFF stream, not
in a compound file, that starts with a worksheet's BOF: every BIFF2-4
worksheet file) gets the name Gnumeric makes up ("Worksheet"); the
section's name is then "", as xlrd_dump.py and the filter have it. A
compound file whose stream holds a lone worksheet keeps the made-up name.

Cells, row by row as Gnumeric writes them; Gnumeric's value types:
    10 empty      left out
    20 boolean    "boolean", true or false
    30 integer    "number", the value as a double
    40 float      "number"; Gnumeric writes enough digits (21) that the text
                  reads back to the same double
    50 error      "error", the code xlrd uses (ERROR_CODES); a name outside
                  the table stays as its text
    60 string     "text", without the fifth member (the text's source):
                  Gnumeric does not say which record held it
Gnumeric drops two things on reading that xlrd keeps: a cell whose text is
empty (an empty LABEL or shared string) is no cell at all, and carriage
returns are gone from texts ("abc\r\ndef" becomes "abc\ndef"). compare.py
should take an empty text of ours where Gnumeric has no cell as agreeing,
and compare texts without carriage returns.
Dates are "number": Gnumeric keeps the number format in style regions, not
with the value, and its format strings are its own rendering of the
file's; deciding "date" as xlrd does would not be the same decision.
compare.py should take the reader's number for a number or a date.

Formulas: the Gnumeric file format stores a formula's expression and not
its cached value (Gnumeric recalculates on load), so a formula cell has no
value to compare. It is listed in "formula_cells" with its expression
("=..." as Gnumeric renders it, "" for a cell that only refers to a shared
expression by ExprID) and is not among "cells"; an array formula is
written once at its top-left cell with its extent, and every cell of the
extent is listed. compare.py should compare no value at these positions.

Merged: [[rlo, rhi, clo, chi]], the high row and column exclusive as
xlrd's merged_cells, in Gnumeric's order (not the file's record order).
Gnumeric drops ranges it cannot keep (overlapping ones), so a missing
range may be Gnumeric's.

Charts (gnumeric_dump.py --charts FILE [--export PATH]): instead of the
sections, what Gnumeric makes of the file's charts, for compare_charts.py:

    {"reader", "status", "reason", "detail",
     "charts": [{"sheet": the sheet's name,
                 "placement": "chart sheet" | "embedded chart",
                 "plots": [{"type": the plot's class (GogBarColPlot, ...),
                            "stacking": its "type" property (stacked,
                                        as_percentage, ...) or null,
                            "horizontal": its "horizontal" property is TRUE}],
                 "series": the Series objects of all its plots,
                 "legend": the chart has a Legend object,
                 "series_names": per Series of all plots, its name
                                 (series_name), a reference's "text" the
                                 referenced cell's text as the file holds it,
                 "slices": the given solid fills of the first pie or ring
                           series' Points [{"index", "back": "RR:GG:BB"}],
                 "series_data": per Series of all plots (series_data_of)
                                {"plot": its plot's class, "values": the
                                 text of its value dimension or null,
                                 "line": its line colour "RR:GG:BB" or null
                                 when automatic, "fill": its solid fill's
                                 "back" colour or null when automatic or
                                 not solid}},
                 "titles": the chart's Title objects, "axis_titles": the
                           Label objects of its axes, each as a series
                           name is given (null without a text),
                 "series_dimensions": per Series of all plots, {"plot": the
                           plot's class, "categories": the text of its
                           dimension 0 (categories, or a scatter's X
                           values), "values": of its dimension 1; null when
                           the Series has none}}]}

Each SheetObjectGraph is one chart: those of a chart sheet (Gnumeric's
"object" sheets) are its chart, those of a worksheet its embedded charts,
sheet by sheet in sheet order and within a sheet in Gnumeric's object order
(the file's order). A trend line hangs under its series and is no series.
--export keeps the converted file at PATH (in the build tree) instead of a
temporary directory.

Exit status 0 whenever the JSON was written (refusals included); 1 when
ssconvert is missing, times out, or leaves no export behind after
succeeding; 2 for usage.
"""
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import reader_cache  # beside this file

SSCONVERT = "ssconvert"
EXPORTER = "Gnumeric_XmlIO:sax"
TIMEOUT_SECONDS = 600  # a backstop only: the corpus files convert in well under a second
GNM = "{http://www.gnumeric.org/v10.dtd}"
COMPARED_FIELDS = ["status", "sections.name", "sections.kind", "sections.hidden",
                   "sections.cells", "sections.merged"]

# Gnumeric's value types of a cell without an expression.
EMPTY, BOOLEAN, INTEGER, FLOAT, ERROR, STRING = "10", "20", "30", "40", "50", "60"
ERROR_CODES = {"#NULL!": 0x00, "#DIV/0!": 0x07, "#VALUE!": 0x0F, "#REF!": 0x17,
               "#NAME?": 0x1D, "#NUM!": 0x24, "#N/A": 0x2A}
VISIBLE, HIDDEN = "GNM_SHEET_VISIBILITY_VISIBLE", "GNM_SHEET_VISIBILITY_HIDDEN"
# Sheet types of SheetNameIndex's gnm:SheetType; a data sheet has none.
SHEET_KINDS = {None: "worksheet", "object": "chart", "xlm": "macro"}

# A file that is a bare BIFF stream (no compound file) starting with the BOF
# of a worksheet holds one sheet and no sheet table: BOF record ids of BIFF2,
# 3, 4 and 5-8, and the BOF types of workbook globals (BIFF4 and BIFF5-8).
BOF_IDS = (0x0009, 0x0209, 0x0409, 0x0809)
GLOBALS_TYPES = {0x0409: 0x0100, 0x0809: 0x0005}
COMPOUND_FILE_MAGIC = b"\xd0\xcf\x11\xe0"


def is_bare_worksheet(head):
    """Whether a file starting with the 8 bytes head is a bare BIFF stream
    holding one worksheet without a sheet table."""
    if len(head) < 8 or head.startswith(COMPOUND_FILE_MAGIC):
        return False
    record_id = int.from_bytes(head[0:2], "little")
    sheet_type = int.from_bytes(head[6:8], "little")
    return record_id in BOF_IDS and GLOBALS_TYPES.get(record_id) != sheet_type


def refusal(message):
    """The normalized reason for ssconvert's failure to open a file."""
    return "encrypted" if "password" in message.lower() else "damaged"


CELL_REF = re.compile(r"^\$?([A-Z]+)\$?([0-9]+)$")


def cell_position(ref):
    """(row, column) from 0 of an A1 reference."""
    match = CELL_REF.match(ref)
    column = 0
    for letter in match.group(1):
        column = column * 26 + ord(letter) - ord("A") + 1
    return int(match.group(2)) - 1, column - 1


def merged_of(sheet):
    merged = []
    for merge in sheet.iter(GNM + "Merge"):
        first, _, last = (merge.text or "").partition(":")
        (rlo, clo), (rhi, chi) = cell_position(first), cell_position(last or first)
        merged.append([rlo, rhi + 1, clo, chi + 1])
    return merged


def value_of(kind, text):
    """The normalized [kind, value] of a cell value, None for an empty one."""
    if kind == BOOLEAN:
        return ["boolean", text.upper() == "TRUE"]
    if kind in (INTEGER, FLOAT):
        return ["number", float(text)]
    if kind == ERROR:
        return ["error", ERROR_CODES.get(text, text)]
    if kind == STRING:
        return ["text", text]
    return None  # EMPTY; the range and array types belong to expressions only


def cells_of(sheet):
    """The sheet's value cells and formula cells."""
    cells, formulas = [], []
    for cell in sheet.iter(GNM + "Cell"):
        row, column = int(cell.get("Row")), int(cell.get("Col"))
        text = cell.text or ""
        kind = cell.get("ValueType")
        if kind is None:
            rows, columns = int(cell.get("Rows", "1")), int(cell.get("Cols", "1"))
            formulas.extend([row + r, column + c, text if (r, c) == (0, 0) else ""]
                            for r in range(rows) for c in range(columns))
            continue
        value = value_of(kind, text)
        if value is not None:
            cells.append([row, column] + value)
    cells.sort(key=lambda c: (c[0], c[1]))
    formulas.sort(key=lambda c: (c[0], c[1]))
    return cells, formulas


def sections_of(document, bare_worksheet):
    """The sections of an exported workbook (the XML document's bytes)."""
    root = ElementTree.fromstring(document)
    kinds = [SHEET_KINDS.get(entry.get(GNM + "SheetType"), "other")
             for entry in root.iter(GNM + "SheetName")]
    sheets = list(root.iter(GNM + "Sheet"))
    sections = []
    for index, sheet in enumerate(sheets):
        kind = kinds[index] if index < len(kinds) else "worksheet"
        visibility = sheet.get("Visibility", VISIBLE)
        cells, formulas = cells_of(sheet)
        shown = (kind == "worksheet" and visibility in (VISIBLE, HIDDEN) and (cells or formulas)) \
            or (kind == "chart" and visibility == VISIBLE)
        if not shown:
            continue
        name = "" if bare_worksheet and len(sheets) == 1 else sheet.findtext(GNM + "Name", "")
        sections.append({"name": name, "kind": kind, "hidden": visibility == HIDDEN,
                         "cells": cells if kind == "worksheet" else [],
                         "formula_cells": formulas if kind == "worksheet" else [],
                         "merged": merged_of(sheet) if kind == "worksheet" else []})
    return sections


PLOT_ROLE, SERIES_ROLE = "Plot", "Series"


def chart_of(graph, sheet_name, placement):
    """One SheetObjectGraph as a chart of the --charts shape."""
    plots, series = [], 0
    for plot in graph.iter("GogObject"):
        if plot.get("role") != PLOT_ROLE:
            continue
        properties = {p.get("name"): (p.text or "").strip() for p in plot.findall("property")}
        plots.append({"type": plot.get("type"), "stacking": properties.get("type"),
                      "horizontal": properties.get("horizontal", "").upper() == "TRUE"})
        series += sum(1 for child in plot.findall("GogObject") if child.get("role") == SERIES_ROLE)
    return {"sheet": sheet_name, "placement": placement, "plots": plots, "series": series,
            "legend": any(o.get("role") == LEGEND_ROLE for o in graph.iter("GogObject")),
            "series_names": series_names_of(graph), "slices": slices_of(graph),
            "series_data": series_data_of(graph),
            "series_dimensions": series_dimensions_of(graph),
            "titles": titles_of(graph, CHART_ROLE, TITLE_ROLE),
            "axis_titles": titles_of(graph, AXIS_ROLES, LABEL_ROLE)}


# Chart and axis titles (compare_chart_titles.py).
CHART_ROLE, TITLE_ROLE, LABEL_ROLE = ("Chart",), "Title", "Label"
AXIS_ROLES = ("X-Axis", "Y-Axis", "Z-Axis", "Circular-Axis", "Radial-Axis", "Pseudo-3D-Axis")


def titles_of(graph, owner_roles, role):
    """The titles (role Title under the Chart, Label under an axis) as
    scalar_of gives them; None for one without its text dimension."""
    out = []
    for owner in graph.iter("GogObject"):
        if owner.get("role") not in owner_roles:
            continue
        for title in owner.findall("GogObject"):
            if title.get("role") != role:
                continue
            dimension = next((d for d in title.iter("dimension") if d.get("id") == "0"), None)
            out.append(scalar_of(dimension) if dimension is not None else None)
    return out


# Legend, series names and pie slices (compare_charts.py's legend fields).
LEGEND_ROLE, POINT_ROLE = "Legend", "Point"
PIE_PLOTS = ("GogPiePlot", "GogRingPlot")
NAME_REF = re.compile(r"^(?:'((?:[^']|'')*)'|([^'!]+))!\$?([A-Z]+)\$?([0-9]+)$")


def series_name(series):
    """A Series' name: {"kind": "literal", "text"}, {"kind": "ref", "sheet",
    "row", "column"} (one cell, from 0), {"kind": "error"} (#REF!),
    {"kind": "other", "text"}, or None when it has none."""
    for dimension in series.iter("dimension"):
        if dimension.get("id") == "-1":
            return scalar_of(dimension)
    return None


def scalar_of(dimension):
    """A scalar dimension (a name or a title) as series_name gives it."""
    text = (dimension.text or "").strip()
    if text.startswith('"') and text.endswith('"') and len(text) >= 2:
        return {"kind": "literal", "text": text[1:-1].replace('""', '"')}
    if text == "#REF!":
        return {"kind": "error"}
    match = NAME_REF.match(text)
    if match:
        sheet = match.group(1).replace("''", "'") if match.group(1) is not None else match.group(2)
        row, column = cell_position(match.group(3) + match.group(4))
        return {"kind": "ref", "sheet": sheet, "row": row, "column": column}
    return {"kind": "other", "text": text}


def series_names_of(graph):
    """The names of the Series of all plots, in plot order."""
    return [series_name(series) for plot in graph.iter("GogObject") if plot.get("role") == PLOT_ROLE
            for series in plot.findall("GogObject") if series.get("role") == SERIES_ROLE]


# Series dimensions (compare_chart_categories.py's fields).
def series_dimensions_of(graph):
    """Per Series of all plots, in plot order: its plot's class and the
    texts of its dimensions 0 and 1 (None for one it lacks)."""
    out = []
    for plot in graph.iter("GogObject"):
        if plot.get("role") != PLOT_ROLE:
            continue
        for series in plot.findall("GogObject"):
            if series.get("role") != SERIES_ROLE:
                continue
            texts = {d.get("id"): (d.text or "").strip() for d in series.findall("data/dimension")}
            out.append({"plot": plot.get("type"), "categories": texts.get("0"),
                        "values": texts.get("1")})
    return out


def slices_of(graph):
    """The Points of the first series of a pie or ring plot whose fill is
    given (not automatic) and solid: [{"index", "back": "RR:GG:BB"}]."""
    for plot in graph.iter("GogObject"):
        if plot.get("role") != PLOT_ROLE or plot.get("type") not in PIE_PLOTS:
            continue
        for series in plot.findall("GogObject"):
            if series.get("role") != SERIES_ROLE:
                continue
            slices = []
            for point in series.findall("GogObject"):
                if point.get("role") != POINT_ROLE:
                    continue
                index = point.findtext("property[@name='index']")
                fill = point.find("property[@name='style']/fill")
                pattern = fill.find("pattern") if fill is not None else None
                if (index is None or fill is None or pattern is None or fill.get("is-auto") != "0"
                        or pattern.get("type") != "solid"):
                    continue
                slices.append({"index": int(index), "back": ":".join(pattern.get("back", "").split(":")[:3])})
            return slices
        return []
    return []


# Series values and colours (compare_chart_series.py). The value dimension
# is the one of id 1 in every plot class the corpus has (the Y values of a
# scatter plot, the values of the others); its text is left as Gnumeric
# writes it (ranges, an array in braces, #REF!).
VALUES_DIMENSION = "1"


def rgb_of(colour):
    return ":".join("%02X" % int(part, 16) for part in colour.split(":")[:3])


def series_data_of(graph):
    """Per Series of all plots, in plot order: its plot, value text and
    the line and fill colours Gnumeric gives as not automatic."""
    out = []
    for plot in graph.iter("GogObject"):
        if plot.get("role") != PLOT_ROLE:
            continue
        for series in plot.findall("GogObject"):
            if series.get("role") != SERIES_ROLE:
                continue
            values = None
            for dimension in series.findall("data/dimension"):
                if dimension.get("id") == VALUES_DIMENSION:
                    values = (dimension.text or "").strip()
            line = series.find("property[@name='style']/line")
            fill = series.find("property[@name='style']/fill")
            pattern = fill.find("pattern") if fill is not None else None
            out.append({
                "plot": plot.get("type"), "values": values,
                "line": rgb_of(line.get("color", "0:0:0")) if line is not None and
                line.get("auto-color") == "0" else None,
                "fill": rgb_of(pattern.get("back", "0:0:0")) if pattern is not None and
                fill.get("is-auto") == "0" and pattern.get("type") == "solid" else None})
    return out


def cell_texts_of(root):
    """{sheet name: {(row, column): the cell's text as the file holds it}}."""
    texts = {}
    for sheet in root.iter(GNM + "Sheet"):
        cells = {}
        for cell in sheet.iter(GNM + "Cell"):
            if cell.get("ValueType") is not None:
                cells[(int(cell.get("Row")), int(cell.get("Col")))] = cell.text or ""
        texts[sheet.findtext(GNM + "Name", "")] = cells
    return texts


def charts_of(document):
    """The charts of an exported workbook (the XML document's bytes)."""
    root = ElementTree.fromstring(document)
    kinds = [SHEET_KINDS.get(entry.get(GNM + "SheetType"), "other")
             for entry in root.iter(GNM + "SheetName")]
    charts = []
    for index, sheet in enumerate(root.iter(GNM + "Sheet")):
        kind = kinds[index] if index < len(kinds) else "worksheet"
        placement = "chart sheet" if kind == "chart" else "embedded chart"
        name = sheet.findtext(GNM + "Name", "")
        charts += [chart_of(graph, name, placement) for graph in sheet.iter(GNM + "SheetObjectGraph")]
    texts = cell_texts_of(root)
    for chart in charts:
        for name in chart["series_names"]:
            if name and name["kind"] == "ref":
                name["text"] = texts.get(name["sheet"], {}).get((name["row"], name["column"]))
    return charts


def read_export(path, bare_worksheet, charts=False):
    """The sections (or the charts) of the export at path, gzip-compressed or not."""
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\x1f\x8b"):
        data = gzip.decompress(data)
    return charts_of(data) if charts else sections_of(data, bare_worksheet)


def ssconvert_environment(home):
    """An environment that keeps ssconvert out of the user's home and off
    any display or settings daemon."""
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
            "XDG_CONFIG_HOME": home, "XDG_CACHE_HOME": home, "XDG_DATA_HOME": home,
            "XDG_RUNTIME_DIR": home, "GSETTINGS_BACKEND": "memory", "LC_ALL": "C.UTF-8"}


def run_ssconvert(argv, home):
    return subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True,
                          env=ssconvert_environment(home), cwd=home,
                          timeout=TIMEOUT_SECONDS, check=False)


def version_of(home):
    """ssconvert's version, asked of it once per installed binary when a
    reader cache is named (reader_cache.py)."""
    def ask():
        run = run_ssconvert([SSCONVERT, "--version"], home)
        match = re.search(r"version '([^']+)'", run.stdout.decode("utf-8", "replace"))
        return match.group(1) if match else "unknown"
    return reader_cache.tool_version(reader_cache.folder(), "ssconvert", shutil.which(SSCONVERT), ask)


def failure_message(stderr):
    """ssconvert's own account of its failure: its last error line."""
    lines = [line.strip() for line in stderr.decode("utf-8", "replace").splitlines() if line.strip()]
    errors = [line for line in lines if line.startswith("E ") or "failed" in line]
    return (errors or lines or ["no message"])[-1]


# A cached conversion (reader_cache.py): the export's bytes behind
# EXPORTED, or ssconvert's refusal message behind REFUSED. One export serves
# the cells, the charts and the drawing objects of the file.
EXPORTED, REFUSED = b"E", b"R"


def convert(path, home, export=None):
    """Exports path with ssconvert to export (default: export.gnumeric in
    home): (the export's path, None), or (None, ssconvert's message) when it
    refused the file. Raises RuntimeError when it succeeded without writing
    the export. With a reader cache named, a file converted before (same
    bytes, same ssconvert) is not converted again."""
    path = os.path.abspath(path)  # never taken for an option or a URI
    export = os.path.abspath(export) if export else os.path.join(home, "export.gnumeric")
    if os.path.exists(export):
        os.unlink(export)
    cache = reader_cache.folder()
    key = reader_cache.digest("ssconvert", version_of(home), EXPORTER,
                              reader_cache.file_digest(path)) if cache else None
    kept = reader_cache.get(cache, "gnumeric", key)
    if kept is not None and kept[:1] == REFUSED:
        return None, kept[1:].decode("utf-8", "replace")
    if kept is not None and kept[:1] == EXPORTED:
        with open(export, "wb") as f:
            f.write(kept[1:])
        return export, None
    run = run_ssconvert([SSCONVERT, "-T", EXPORTER, path, export], home)
    if run.returncode != 0:
        message = failure_message(run.stderr)
        if run.returncode < 0:
            message = "ssconvert died of signal %d: %s" % (-run.returncode, message)
        reader_cache.put(cache, "gnumeric", key, REFUSED + message.encode("utf-8"))
        return None, message
    if not os.path.exists(export):
        raise RuntimeError("ssconvert succeeded but wrote no export: " + failure_message(run.stderr))
    with open(export, "rb") as f:
        reader_cache.put(cache, "gnumeric", key, EXPORTED + f.read())
    return export, None


def export_document(path):
    """The XML document Gnumeric writes for path (bytes, decompressed), or
    None with ssconvert's message when it refuses the file: for the other
    comparisons that read more of Gnumeric's export than the cells."""
    with tempfile.TemporaryDirectory(prefix="gnumeric_dump.") as home:
        export, message = convert(path, home)
        if export is None:
            return None, message
        with open(export, "rb") as f:
            data = f.read()
    return (gzip.decompress(data) if data.startswith(b"\x1f\x8b") else data), None


def dump(path, charts=False, export=None):
    path = os.path.abspath(path)  # never taken for an option or a URI
    with open(path, "rb") as f:
        bare_worksheet = is_bare_worksheet(f.read(8))
    with tempfile.TemporaryDirectory(prefix="gnumeric_dump.") as home:
        result = {"reader": "gnumeric " + version_of(home), "status": "ok", "reason": None,
                  "detail": None}
        result.update({"charts": []} if charts else
                      {"compared_fields": COMPARED_FIELDS, "sections": []})
        export, message = convert(path, home, export)
        if export is None:
            result.update(status="refused", reason=refusal(message), detail=message)
            return result
        result["charts" if charts else "sections"] = read_export(export, bare_worksheet, charts)
    return result


def main(argv):
    args = argv[1:]
    charts = args[:1] == ["--charts"]
    args = args[1:] if charts else args
    export = None
    if charts and len(args) == 3 and args[1] == "--export":
        export = args[2]
        args = args[:1]
    if len(args) != 1:
        sys.stderr.write("usage: gnumeric_dump.py [--charts] FILE [--export PATH]\n")
        return 2
    argv = [argv[0]] + args
    try:
        result = dump(argv[1], charts, export)
    except (OSError, RuntimeError, ElementTree.ParseError, subprocess.TimeoutExpired) as error:
        sys.stderr.write("gnumeric_dump.py: %s: %s\n" % (argv[1], error))
        return 1
    sys.stdout.write(json.dumps(result, ensure_ascii=False) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
