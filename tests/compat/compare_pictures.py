"""The pictures of BIFF8 sheets in the corpus comparison (compare.py): what
the filter reports and what its picture stream delivers against Apache
POI's HSSF reader (libapache-poi-java).

POI's side: PictureDump.java beside this file, compiled into the report
folder and run once over the corpus in one JVM (the classpath and the
build follow compare_props.py). Not compared (the summary says why) when
javac, java or the jars are missing.

Per worksheet section of ours, paired with POI's sheet of the same name:
  - the picture objects (kind "picture" with a BIFF8 attribute block) are
    paired with POI's HSSFPicture shapes (its subclasses too: an OLE
    object shows as one) of the same anchor cells (first and last column
    and row), in order; a picture of either side without a partner is a
    difference "sections[N].pictures[C1,R1:C2,R2]" (ours or theirs "absent");
  - each pair's bytes: the SHA-256 of what the picture stream delivered
    (inflated with zlib when the attribute block says DEFLATE, as POI
    inflates compressed metafiles: the bytes then come from the viewer's
    --pictures files) against the SHA-256 of POI's getPictureData(); a
    picture POI has no data for must be one the filter found no BLIP for.
    A difference is "sections[N].pictures[C1,R1:C2,R2].bytes".
  - the number of picture objects of ours (kind "picture") against POI's
    HSSFPicture shapes of the sheet: "sections[N].picture_count";
  - the anchors of the BIFF8 charts and pictures (ours of kind chart or
    picture; POI's shapes whose OBJ record has object type 5 or 8, in
    POI's order, groups walked) as compare_objects.compare_sheet compares
    BIFF5 ones with Gnumeric's, POI's raw dx / 1024 and dy / 256 standing
    for Gnumeric's fractions: anchor cells, offsets, size against the
    harness's sums of column widths and row heights, and a chart's
    reference against the chart section that arrives for it (the embedded
    charts follow the sheet directory's sections in the order of their
    objects). Fields "sections[N].objects[K]..." as there. A sheet the
    reader (compare.py's) has no section for, or all sheets when the two
    verdicts differ (the reader leaves out sheets that hold only
    drawings), takes its rows from a record walk (ROW and DEFAULTROWHEIGHT)
    and has no column records here: its anchor offsets dx and widths are
    not compared.
Per file, the BLIP store entry by entry: a record walk of the drawing
group (the MSODRAWINGGROUP record and the CONTINUE or MSODRAWINGGROUP
records behind it) counts the store's FBSE records and tells which hold a
BLIP (an embedded record of type 0xF018 to 0xF117 behind the 36 fixed
bytes and the name); blip_store_dump (host/blips/, built beside the
viewer) looks up every index from 1 to one past the last and reads the
picture stream at each result. An entry with a BLIP is paired with POI's
next picture of getAllPictures() (POI leaves out the entries without
one) and its bytes (inflated when compressed) must be POI's: a difference
"blips[I].bytes"; an entry without one, and the index past the store,
must give offset 0 and length 0: "blips[I]". When the walk and POI count
different pictures the entries are not compared: one difference "blips".
Files POI refuses, and sheets POI does not name, are not compared.
"""
import hashlib
import json
import os
import shutil
import struct
import subprocess
import tempfile
import zlib

import compare_objects
import compare_props

HERE = os.path.dirname(os.path.abspath(__file__))
MSODRAWINGGROUP_ID, CONTINUE_ID, DEFAULTROWHEIGHT_ID = 0x00EB, 0x003C, 0x0225
ROW_ID, ROW_HIDDEN = 0x0208, 0x0020
DRAW_CONTAINER, DRAW_FBSE, FBSE_FIXED = 0xF, 0xF007, 36
BLIP_TYPES = range(0xF018, 0xF118)
OBJ_CHART, OBJ_PICTURE = 5, 8


def build(out_dir):
    """Compiles PictureDump.java (with PropsDump.java, whose quoting it
    shares) into out_dir: None, or why it failed."""
    os.makedirs(out_dir, exist_ok=True)
    built = subprocess.run([shutil.which("javac"), "-d", out_dir, "-cp", compare_props.CLASSPATH,
                            os.path.join(HERE, "PictureDump.java"),
                            os.path.join(HERE, "PropsDump.java")], capture_output=True)
    if built.returncode != 0:
        return "PictureDump.java did not compile: %s" % built.stderr.decode()[:200]
    return None


def load(args, paths):
    """({corpus-relative path: POI's record}, None), or (None, why not)."""
    missing = compare_props.missing_tools()
    if missing:
        return None, missing
    out_dir = os.path.join(args.report_dir, "poi_pictures") if args.report_dir else \
        tempfile.mkdtemp(prefix="poi_pictures")
    sources = [os.path.join(HERE, "PictureDump.java"), os.path.join(HERE, "PropsDump.java")]
    return compare_props.run_dump(args, paths, out_dir, "PictureDump", sources, build, "-Xmx2g")


def cells(anchor):
    return "%d,%d:%d,%d" % anchor


def our_pictures(section):
    """[(anchor cells, object)] of the section's BIFF8 pictures."""
    out = []
    for o in section.get("objects", []):
        picture = o.get("picture")
        if o.get("kind") != "picture" or picture is None or o.get("from") is None:
            continue
        out.append(((o["from"]["column"], o["from"]["row"], o["to"]["column"], o["to"]["row"]), o))
    return out


def their_pictures(sheet):
    out = []
    for shape in sheet.get("shapes", []):
        if "picture_index" not in shape or shape.get("anchor") is None:
            continue
        a = shape["anchor"]
        out.append(((a[0], a[2], a[4], a[6]), shape))
    return out


def inflated_digests(args, path):
    """{(section number, object id): SHA-256 of the inflated bytes} of the
    file's compressed pictures, from the viewer's --pictures files."""
    digests = {}
    with tempfile.TemporaryDirectory(prefix="pictures") as folder:
        subprocess.run([args.xlview, "--pictures", folder, args.library, path],
                       capture_output=True, timeout=args.timeout)
        for name in os.listdir(folder):
            parts = name[:-len(".bin")].split("-")  # section-S-object-ID
            try:
                data = zlib.decompress(open(os.path.join(folder, name), "rb").read())
            except zlib.error:
                continue
            digests[(int(parts[1]), int(parts[3]))] = hashlib.sha256(data).hexdigest()
    return digests


def differences(args, path, ours, theirs):
    """(pictures compared, agreeing, [(field, ours, theirs)]) of one file."""
    if ours.get("status") != "ok" or theirs is None or "error" in theirs:
        return 0, 0, []
    sheets = {s["name"]: s for s in theirs["sheets"]}
    sections = ours["sections"]
    if not any(our_pictures(s) for s in sections) and \
            not any(their_pictures(s) for s in theirs["sheets"]):
        return 0, 0, []
    inflated = None
    compared = agreeing = 0
    found = []
    for i, s in enumerate(sections):
        if s["kind"] != "worksheet" or s["name"] not in sheets:
            continue
        mine = our_pictures(s)
        their = their_pictures(sheets[s["name"]])
        for anchor, o in mine:
            match = next((k for k, (a, _) in enumerate(their) if a == anchor), None)
            field = "sections[%d].pictures[%s]" % (i, cells(anchor))
            if match is None:
                found.append((field, "present", "absent"))
                continue
            shape = their.pop(match)[1]
            compared += 1
            picture = o["picture"]
            digest = picture.get("sha256")
            if picture.get("compressed") and digest is not None:
                if inflated is None:
                    inflated = inflated_digests(args, path)
                digest = inflated.get((i + 1, o["id"]), "not inflated")
            want = shape["picture"]["sha256"] if shape.get("picture") else None
            if digest == want:
                agreeing += 1
            else:
                found.append((field + ".bytes", "%s (%s bytes)" % (digest, picture.get("size")),
                              "%s (%s bytes)" % (want, shape["picture"]["length"]
                                                 if shape.get("picture") else None)))
        for anchor, _ in their:
            found.append(("sections[%d].pictures[%s]" % (i, cells(anchor)), "absent", "present"))
    return compared, agreeing, found


def store_entries(stream):
    """[holds a BLIP] of every FBSE of the workbook's drawing group, in file
    order (empty when it has none)."""
    group, inside = b"", False
    for _, rid, data in compare_objects.records(stream):
        if rid == MSODRAWINGGROUP_ID or (inside and rid == CONTINUE_ID):
            group, inside = group + data, True
        elif inside:
            break
    entries, at = [], 0
    while at + 8 <= len(group):
        version_instance, kind, length = struct.unpack_from("<HHI", group, at)
        if version_instance & 0xF == DRAW_CONTAINER:
            at += 8
            continue
        if kind == DRAW_FBSE:
            fixed = group[at + 8:at + 8 + min(length, FBSE_FIXED)]
            blip = at + 8 + FBSE_FIXED + (fixed[33] if len(fixed) == FBSE_FIXED else 0)
            holds = len(fixed) == FBSE_FIXED and blip + 8 <= at + 8 + length and \
                blip + 4 <= len(group) and struct.unpack_from("<H", group, blip + 2)[0] in BLIP_TYPES
            entries.append(holds)
        at += 8 + length
    return entries


def blip_tool(args):
    return getattr(args, "blip_tool", None) or os.path.join(os.path.dirname(args.xlview),
                                                            "blip_store_dump")


def digest_of(folder, index, compressed):
    """SHA-256 of entry `index`'s bytes the tool wrote, inflated when
    compressed; None when they cannot be read or inflated."""
    try:
        data = open(os.path.join(folder, "entry-%d.bin" % index), "rb").read()
        return hashlib.sha256(zlib.decompress(data) if compressed else data).hexdigest()
    except (OSError, zlib.error):
        return None


def blip_differences(args, path, theirs):
    """(entries compared, agreeing, entries paired with a picture of POI,
    [(field, ours, theirs)]) of one file's BLIP store."""
    stream, failure = compare_objects.stream_of(path)
    if stream is None:
        return 0, 0, 0, [("blips", "not compared", failure)]
    entries = store_entries(stream)
    pictures = theirs["pictures"]
    if not entries and not pictures:
        return 0, 0, 0, []
    if sum(entries) != len(pictures):
        return 0, 0, 0, [("blips", "%d entries with a BLIP" % sum(entries),
                       "%d pictures" % len(pictures))]
    tool = blip_tool(args)
    if not os.path.exists(tool):
        return 0, 0, 0, [("blips", "not compared", "%s is missing" % tool)]
    with tempfile.TemporaryDirectory(prefix="blips") as folder:
        ran = subprocess.run([tool, path, str(len(entries) + 1), folder], capture_output=True,
                             timeout=args.timeout)
        if ran.returncode != 0:
            return 0, 0, 0, [("blips", "not compared", "blip_store_dump failed: %s" %
                           ran.stderr.decode()[:200])]
        lines = {}
        for line in ran.stdout.decode().splitlines():
            index, offset, length, compressed, _, _ = line.split()
            lines[int(index)] = (int(offset), int(length), int(compressed))
        compared = agreeing = pictures_paired = 0
        found = []
        theirs_next = iter(pictures)
        for index, holds in enumerate(entries + [False], start=1):
            offset, length, compressed = lines.get(index, (None, None, 0))
            compared += 1
            if not holds:
                if offset == 0 and length == 0:
                    agreeing += 1
                else:
                    found.append(("blips[%d]" % index, "offset %s, length %s" % (offset, length),
                                  "offset 0, length 0"))
                continue
            want = next(theirs_next)
            pictures_paired += 1
            digest = digest_of(folder, index, compressed) if offset else None
            if digest == want["sha256"]:
                agreeing += 1
            else:
                found.append(("blips[%d].bytes" % index, "%s (offset %s)" % (digest, offset),
                              "%s (%d bytes)" % (want["sha256"], want["length"])))
    return compared, agreeing, pictures_paired, found


def sheet_rows(stream, biff):
    """{sheet name: {"default_row_height": DEFAULTROWHEIGHT's height or None,
    "rows": [[row, height, hidden, 0, 0]] of its ROW records}}, the rows in
    the reader's form, for the sheets the reader has no section for."""
    names, sheets, sheet, depth = {}, {}, None, 0
    for offset, rid, data in compare_objects.records(stream):
        if rid in compare_objects.BOF_IDS:
            depth += 1
            if depth == 1:
                name = names.get(offset)
                sheet = None if name is None else \
                    sheets.setdefault(name, {"default_row_height": None, "rows": []})
        elif rid == compare_objects.EOF_ID:
            depth -= 1
        elif rid == compare_objects.BOUNDSHEET_ID and len(data) >= 7:
            names[struct.unpack_from("<I", data, 0)[0]] = compare_objects.sheet_name(data, biff)
        elif sheet is None or depth != 1:
            continue
        elif rid == DEFAULTROWHEIGHT_ID and len(data) >= 4:
            sheet["default_row_height"] = struct.unpack_from("<H", data, 2)[0]
        elif rid == ROW_ID and len(data) >= 14:
            row, height, options = struct.unpack_from("<H4xH4xH", data, 0)
            sheet["rows"].append([row, height & 0x7FFF, 1 if options & ROW_HIDDEN else 0, 0, 0])
    return sheets


def object_differences(i, section, sheet, reader_section, walked, font, expected_width,
                       expected_row_height, references):
    """(picture objects compared, agreeing, anchors compared, agreeing,
    differences) of one worksheet section and POI's sheet."""
    found = []
    paired = "columns" in reader_section
    mine = sum(1 for o in section["objects"] if o.get("kind") == "picture")
    theirs_count = sum(1 for shape in sheet["shapes"] if "picture_index" in shape)
    if mine != theirs_count:
        found.append(("sections[%d].picture_count" % i, str(mine), str(theirs_count)))
    shapes = []
    for shape in sheet["shapes"]:
        a = shape.get("anchor")
        if shape.get("object_type") not in (OBJ_CHART, OBJ_PICTURE) or a is None:
            continue
        shapes.append({"kind": "chart" if shape["object_type"] == OBJ_CHART else "picture",
                       "from": (a[0], a[2]), "to": (a[4], a[6]),
                       "offsets": [a[1] / 1024, a[3] / 256, a[5] / 1024, a[7] / 256]})
    sizes = compare_objects.sheet_sizes(reader_section, font, walked.get("standard_width"),
                                        len(section["columns"]) - 1, expected_width,
                                        expected_row_height)
    # The width the section announced for a column without column records
    # (with the reader's column records only).
    plain = [c for c in range(len(section["columns"])) if c not in sizes["columns"]]
    if plain and paired:
        sizes["default_width"] = section["columns"][plain[0]]["width"]
    compared, agreeing, anchors = compare_objects.compare_sheet(i, section["objects"], shapes,
                                                                sizes, references)
    if not paired:
        # Without the reader's column records the widths are unknown here:
        # only the cells, the heights and the references are compared.
        kept = [d for d in anchors if not d[0].endswith((".dx", ".width"))]
        agreeing += len({d[0].rsplit("]", 1)[0] for d in anchors}) - \
            len({d[0].rsplit("]", 1)[0] for d in kept})
        anchors = kept
    return theirs_count, theirs_count if mine == theirs_count else 0, compared, agreeing, \
        found + anchors


def drawing_differences(path, ours, theirs, reader, pairs, expected_width, expected_row_height):
    """(picture objects compared, agreeing, anchors compared, agreeing,
    differences) of one file's BIFF8 drawing objects."""
    stream, failure = compare_objects.stream_of(path)
    if stream is None:
        return 0, 0, 0, 0, [("objects", "not compared", failure)]
    walked = compare_objects.walk(stream)
    if walked["biff"] != 8:
        return 0, 0, 0, 0, []
    sections = ours["sections"]
    charts = [o for s in sections for o in s["objects"] if o["kind"] == "chart"]
    first_embedded = len(sections) - len(charts)
    chart_number = {id(o): first_embedded + n for n, o in enumerate(charts)}

    def references(o):
        if o["kind"] == "chart":
            n = chart_number[id(o)]
            return (n if 0 <= n < len(sections) and sections[n]["kind"] == "chart" else None), 0
        return o["reference"], o["data_format"]  # a picture's bytes are compared above

    rows_walked = sheet_rows(stream, walked["biff"])
    sheets = {s["name"]: s for s in theirs["sheets"]}
    totals = [0, 0, 0, 0]
    found = []
    for i, s in enumerate(sections):
        if s["kind"] != "worksheet" or s["name"] not in sheets:
            continue
        j = pairs.get(i)
        # A sheet the reader has no section for: its rows from the walk.
        reader_section = reader.get("sections", [])[j] if j is not None else \
            rows_walked.get(s["name"], {})
        counts = object_differences(i, s, sheets[s["name"]], reader_section,
                                    walked["sheets"].get(s["name"], {}),
                                    reader.get("first_font_height") or walked["font"],
                                    expected_width, expected_row_height, references)
        totals = [t + c for t, c in zip(totals, counts[:4])]
        found += counts[4]
    return totals + [found]


def file_differences(args, path, ours, theirs, reader, pairs, expected_width,
                     expected_row_height):
    """({count name: count}, [(field, ours, theirs)]) of one file: its
    pictures, BLIP store entries, picture objects and BIFF8 anchors."""
    counts = dict.fromkeys(COUNTS, 0)
    if ours.get("status") != "ok" or theirs is None or "error" in theirs:
        return counts, []
    counts["pictures_compared"], counts["pictures_agree"], found = \
        differences(args, path, ours, theirs)
    counts["blips_compared"], counts["blips_agree"], counts["blips_pictures"], more = \
        blip_differences(args, path, theirs)
    counts["blips_files"] = 1 if counts["blips_pictures"] else 0
    found += more
    if reader is not None and pairs is not None:
        (counts["picture_objects_compared"], counts["picture_objects_agree"],
         counts["anchors8_compared"], counts["anchors8_agree"], more) = drawing_differences(
             path, ours, theirs, reader, pairs, expected_width, expected_row_height)
        found += more
    return counts, found


COUNTS = ("pictures_compared", "pictures_agree", "blips_compared", "blips_pictures",
          "blips_files", "blips_agree", "picture_objects_compared", "picture_objects_agree", "anchors8_compared",
          "anchors8_agree")


def summary(total):
    """The summary's picture part; `total` sums a count over the files."""
    return ("; pictures: %d compared, %d agree; BLIP entries: %d compared (%d pictures in %d "
            "files), %d agree; "
            "picture objects: %d compared, %d agree; BIFF8 anchors: %d compared, %d agree" %
            tuple(total(key) for key in COUNTS))
