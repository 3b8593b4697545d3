"""The document properties of the corpus comparison (compare.py): what the
filter sends for each file's property sets against Apache POI's property-set
reader (libapache-poi-java), and POI's mapped strings cross-checked with
python3-olefile's reader.

POI's side: PropsDump.java beside this file, compiled into the report folder
and run once over the corpus in one JVM (classpath CLASSPATH). Not compared
(the summary says why) when javac, java or the jars are missing.

Expected from POI, per file, in stream order (the summary stream, then the
document-summary stream), section by section in each stream's order:
  - a section whose FMTID is the stream's own (SummaryInformation in the
    summary stream, DocumentSummaryInformation in the other): its
    properties of the mapped ids (SUMMARY_TAGS, DOCUMENT_TAGS), in list
    order, as "summary.SECTION.NAME" / "document.SECTION.NAME"; its code
    page, when it has one, as the next document character set (charset_of);
  - a user-defined section (D5CDD505-...) in the document-summary stream:
    every property but the dictionary that its dictionary names, as
    "user.SECTION.INDEX.NAME" (INDEX its place in the section's list);
  - a stream POI refuses, and a file without a compound container: nothing.
SECTION is the section's place in its stream's section table, so that two
sections of one FMTID are each compared with their own.
POI gives a section's properties in an order of its own (by value offset,
the code page first), so the order and INDEX (a property's place in its
section's list) come from the stream itself: olefile opens the container
and the section's property list is read as it stands (raw_lists); where
olefile cannot, POI's order stands. The filter's properties carry no
section: each takes, in the order sent, the next section that holds its
property (its id in a section of the stream's own FMTID, or its index in a
user-defined section), as the stream's section table has them (olefile),
else as POI lists them; one beyond them all is "?". Each expected property
must be ours with (fields "properties[KEY].type" and ".value"):
    type   "string" for VT_LPSTR and VT_LPWSTR, "i4", "r8", "bool",
           "filetime", else the type's number
    value  strings: equal, POI's cut at its first U+0000 (a 0 ends the
           filter's string); i4: POI's int as u32; r8: the same 64 bits;
           bool: equal; filetime: our days since 1601-01-01 against POI's
           milliseconds since 1970 plus 134,774 days, within 1 ms; any
           other type: no value of ours
A property of ours that POI does not give is "properties[KEY]" (theirs
"absent"), one of POI's we do not send the same with ours "absent"; shared
keys in another order are one difference, "properties.order". The document
character sets are compared as a list, "doc_charsets" (ours and theirs in
hex).

The cross-check: olefile's getproperties reads a stream's first section;
each mapped string POI and olefile both give (olefile's bytes decoded in the
section's code page) is counted, and the count of those that agree is
shown. It is a check on POI, not on the filter: it fails nothing.
"""
import json
import os
import shutil
import subprocess
import tempfile
import zipfile

import reader_cache  # beside this file

HERE = os.path.dirname(os.path.abspath(__file__))
JARS = ("poi.jar", "commons-collections4.jar", "commons-math3.jar", "commons-codec.jar")
JAVA_DIR = "/usr/share/java"
CLASSPATH = ":".join(os.path.join(JAVA_DIR, jar) for jar in JARS)
SUMMARY_FMTID = "{F29F85E0-4FF9-1068-AB91-08002B27B3D9}"
DOCUMENT_FMTID = "{D5CDD502-2E9C-101B-9397-08002B2CF9AE}"
USER_FMTID = "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}"
# Property id -> (tag, name).
SUMMARY_TAGS = {2: (6, "title"), 3: (5, "subject"), 4: (4, "author"), 5: (2, "keywords"),
                6: (1, "comments"), 8: (3, "last_author"), 9: (48, "revision_number")}
DOCUMENT_TAGS = {2: (16, "category"), 14: (60, "manager"), 15: (61, "company")}
STREAM_SECTIONS = {"summary": (SUMMARY_FMTID, SUMMARY_TAGS), "document": (DOCUMENT_FMTID, DOCUMENT_TAGS)}
TYPE_CLASSES = {30: "string", 31: "string", 3: "i4", 5: "r8", 11: "bool", 64: "filetime"}
DICTIONARY_ID = 0
MS_PER_DAY = 86400000
DAYS_1601_TO_1970 = 134774
DOUBLE_BYTE_CODE_PAGES = (932, 936, 949, 950)
MAC_CODE_PAGES = range(10000, 10012)
UTF_CODE_PAGES = (1200, 65001)
CHARSET_UNICODE = 0x14B00000
OLE_STREAMS = {"summary": "\x05SummaryInformation", "document": "\x05DocumentSummaryInformation"}


def charset_of(code_page):
    """The document character set the filter names for a section's code page."""
    code_page &= 0xFFFF  # POI gives the VT_I2 signed
    if code_page in DOUBLE_BYTE_CODE_PAGES:
        return 0x10000000 | code_page << 16
    if code_page in MAC_CODE_PAGES:
        return 0x80000100 | (code_page - 10000) << 16
    if code_page in UTF_CODE_PAGES:
        return CHARSET_UNICODE
    return (0x10000100 | code_page << 16) & 0xFFFFFFFF


def missing_tools():
    """Why POI's side cannot run here, or None."""
    if shutil.which("javac") is None or shutil.which("java") is None:
        return "no javac or java"
    missing = [jar for jar in JARS if not os.path.isfile(os.path.join(JAVA_DIR, jar))]
    return "no %s in %s" % (", ".join(missing), JAVA_DIR) if missing else None


def build(out_dir):
    """Compiles PropsDump.java into out_dir: None, or why it failed."""
    os.makedirs(out_dir, exist_ok=True)
    built = subprocess.run([shutil.which("javac"), "-d", out_dir, "-cp", CLASSPATH,
                            os.path.join(HERE, "PropsDump.java")], capture_output=True)
    if built.returncode != 0:
        return "PropsDump.java did not compile: %s" % built.stderr.decode()[:200]
    return None


def poi_version():
    """POI's version as its jar's manifest names it ("unknown" without one)."""
    try:
        with zipfile.ZipFile(os.path.join(JAVA_DIR, JARS[0])) as jar:
            manifest = jar.read("META-INF/MANIFEST.MF").decode("utf-8", "replace")
    except (OSError, KeyError, zipfile.BadZipFile):
        return "unknown"
    for line in manifest.splitlines():
        if line.startswith("Implementation-Version:"):
            return line.split(":", 1)[1].strip()
    return "unknown"


def run_dump(args, paths, out_dir, program, sources, compile_into, heap):
    """({corpus-relative path: the POI program's record}, None), or (None,
    why not). Each file's record is kept in the reader cache (compare.py
    --cache-dir) under POI's version, the program's sources and the file's
    bytes; only the files missing there are read, and the program is not
    even compiled when none is."""
    cache = getattr(args, "cache_dir", None)
    identity = reader_cache.digest("POI", poi_version(), program, reader_cache.sources_digest(*sources))
    keys, records, wanted = {}, {}, []
    for path in paths:
        rel = os.path.relpath(path, args.corpus)
        keys[rel] = reader_cache.digest(identity, reader_cache.file_digest(path)) if cache else None
        record = reader_cache.get_json(cache, "poi", keys[rel]) if cache else None
        if record is None:
            wanted.append(rel)
        else:
            records[rel] = dict(record, file=rel)
    if not wanted:
        return records, None
    failed = compile_into(out_dir)
    if failed:
        return None, failed
    ran = subprocess.run([shutil.which("java"), heap, "-cp", CLASSPATH + ":" + out_dir, program],
                         input="\n".join(wanted).encode(), capture_output=True, cwd=args.corpus,
                         timeout=args.timeout)
    if ran.returncode != 0:
        return None, "%s failed: %s" % (program, ran.stderr.decode()[:200])
    for line in ran.stdout.decode().splitlines():
        record = json.loads(line)
        records[record["file"]] = record
        if cache and record["file"] in keys:
            reader_cache.put_json(cache, "poi", keys[record["file"]],
                                  {k: v for k, v in record.items() if k != "file"})
    return records, None


def load(args, paths):
    """({corpus-relative path: POI's record}, None), or (None, why not)."""
    missing = missing_tools()
    if missing:
        return None, missing
    out_dir = os.path.join(args.report_dir, "poi_props") if args.report_dir else \
        tempfile.mkdtemp(prefix="poi_props")
    return run_dump(args, paths, out_dir, "PropsDump", [os.path.join(HERE, "PropsDump.java")],
                    build, "-Xmx1g")


def raw_lists(path):
    """{stream label: [{"fmtid", "ids": the property ids in list order} per
    section]} as the streams of the file at `path` hold them; {} when olefile
    is not at hand or cannot open the file. A list is cut where the stream
    ends."""
    try:
        import olefile
        ole = olefile.OleFileIO(path)
    except Exception:  # not at hand, or not a container olefile reads
        return {}
    lists = {}
    with ole:
        for label, name in OLE_STREAMS.items():
            try:
                data = ole.openstream(name).read()
            except Exception:  # no such stream, or olefile cannot read it
                continue
            ids = []
            count = u32(data, 24) or 0
            for i in range(min(count, max(0, len(data) - 28) // 20)):
                start = u32(data, 44 + 20 * i) or 0
                n = u32(data, start + 4) or 0
                n = min(n, max(0, len(data) - start - 8) // 8)
                ids.append({"fmtid": fmtid_text(data[28 + 20 * i:44 + 20 * i]),
                            "ids": [u32(data, start + 8 + 8 * k) for k in range(n)]})
            lists[label] = ids
    return lists


def fmtid_text(raw):
    """A 16-byte FMTID as POI writes it: {8-4-4-4-12} hex, the first three
    fields little-endian."""
    first = "%08X-%04X-%04X" % (int.from_bytes(raw[0:4], "little"), int.from_bytes(raw[4:6], "little"),
                                int.from_bytes(raw[6:8], "little"))
    return "{%s-%s-%s}" % (first, raw[8:10].hex().upper(), raw[10:16].hex().upper())


def u32(data, offset):
    if offset < 0 or offset + 4 > len(data):
        return None
    return int.from_bytes(data[offset:offset + 4], "little")


def in_list_order(properties, raw):
    """(POI's properties of one section in the stream's list order, each
    with its index in the list); POI's order and places when `raw` is None."""
    if raw is None:
        return list(enumerate(properties))
    place = {}
    for index, pid in enumerate(raw):
        place.setdefault(pid, index)
    ordered = sorted(properties, key=lambda p: place.get(p["id"], len(raw)))
    return [(place.get(p["id"], len(raw)), p) for p in ordered]


def expected(record, lists=None):
    """(the properties POI gives that the filter is to send, as {key, type,
    value, vt}, in order; the document character sets). lists: raw_lists
    of the file."""
    properties, charsets = [], []
    for stream in (record or {}).get("streams", []):
        own_fmtid, tags = STREAM_SECTIONS[stream["stream"]]
        raw = (lists or {}).get(stream["stream"])
        for number, section in enumerate(stream.get("sections", [])):
            listed = in_list_order(section["properties"],
                                   raw[number]["ids"] if raw is not None and number < len(raw)
                                   else None)
            if section["fmtid"] == own_fmtid:
                if section["codepage"] != -1:
                    charsets.append(charset_of(section["codepage"]))
                for _, p in listed:
                    if p["id"] in tags:
                        place = "%s.%s" % (stream["stream"], tags[p["id"]][1])
                        properties.append(expected_property(stream["stream"], number, place, p))
            elif section["fmtid"] == USER_FMTID and stream["stream"] == "document":
                names = section["dictionary"]
                if names is None:
                    continue
                for index, p in listed:
                    name = names.get(str(p["id"]))
                    if p["id"] != DICTIONARY_ID and name is not None:
                        properties.append(expected_property(
                            "document", number, "user.%d" % index, p, name.split("\0")[0]))
    return properties, charsets


def expected_property(stream, section, place, p, name=None):
    """One property POI gives: its key, and its place (the key without the
    section) in the stream it came from."""
    return {"key": property_key(place, section, name), "stream": stream, "section": section,
            "place": place, "type": TYPE_CLASSES.get(p["type"], str(p["type"])),
            "value": p["value"], "vt": p["type"]}


def property_key(place, section, name=None):
    """"summary.0.title", "user.1.2.NAME": the section after the stream."""
    label, rest = place.split(".", 1)
    key = "%s.%s.%s" % (label, section, rest)
    return key if name is None else key + "." + name


def our_place(p):
    if p["stream"] == "user":
        return "user.%d" % p["index"]
    return "%s.%s" % (p["stream"], p.get("property", p["tag"]))


def raw_places(label, sections):
    """{place: [the numbers of the sections holding it]} of one stream as its
    section table has it (raw_lists)."""
    own_fmtid, tags = STREAM_SECTIONS[label]
    places = {}
    for number, section in enumerate(sections):
        if section["fmtid"] == own_fmtid:
            held = ["%s.%s" % (label, tags[pid][1]) for pid in section["ids"] if pid in tags]
        elif section["fmtid"] == USER_FMTID and label == "document":
            held = ["user.%d" % index for index in range(len(section["ids"]))]
        else:
            continue
        for place in dict.fromkeys(held):
            places.setdefault(place, []).append(number)
    return places


def section_places(want, lists):
    """{place: [section numbers, in order]}: from the streams as they stand
    where olefile read them, else from POI's properties."""
    places = {}
    for label in STREAM_SECTIONS:
        if label in lists:
            places.update(raw_places(label, lists[label]))
            continue
        for theirs in want:
            if theirs["stream"] == label:
                numbers = places.setdefault(theirs["place"], [])
                if theirs["section"] not in numbers:
                    numbers.append(theirs["section"])
    return places


def our_keys(properties, places):
    """[(key, property)] of ours in the order sent: each takes the next
    section that holds its place, "?" past them."""
    taken, keyed = {}, []
    for p in properties:
        place = our_place(p)
        n = taken.get(place, 0)
        taken[place] = n + 1
        numbers = places.get(place, [])
        section = numbers[n] if n < len(numbers) else "?"
        keyed.append((property_key(place, section, p["name"] if p["stream"] == "user" else None), p))
    return keyed


def value_text(value):
    return json.dumps(value, ensure_ascii=False)


def value_agrees(ours, theirs):
    """(agree, ours shown, theirs shown) for one property's value."""
    kind, want, got = theirs["type"], theirs["value"], ours.get("value")
    if kind == "string":
        want = (want or "").split("\0")[0]
        got = got or ""
        return got == want, value_text(got), value_text(want)
    if kind == "i4":
        want = None if want is None else want & 0xFFFFFFFF
        return got == want, value_text(got), value_text(want)
    if kind == "r8":
        bits = (want or {}).get("bits")
        return ours.get("bits") == bits, str(ours.get("bits")), str(bits)
    if kind == "bool":
        return got == want, value_text(got), value_text(want)
    if kind == "filetime":
        if want is None or got is None:
            return got is None and want is None, value_text(got), value_text(want)
        days = want["ms"] / MS_PER_DAY + DAYS_1601_TO_1970
        return abs(got - days) * MS_PER_DAY <= 1, repr(got), repr(days)
    return got is None, value_text(got), "no value (type %s)" % kind


def expected_count(record):
    """The properties the filter would send for a file it does not open."""
    return len(expected(record)[0])


def differences(ours, record, path):
    """(properties compared, properties that agree, document character sets
    compared, [(field, ours, theirs)])."""
    lists = raw_lists(path) if record and record["streams"] else None
    want, want_charsets = expected(record, lists)
    keyed = our_keys(ours.get("properties", []), section_places(want, lists or {}))
    got = {}
    for key, p in keyed:
        got.setdefault(key, p)
    found, agree = [], 0
    for theirs in want:
        key = theirs["key"]
        mine = got.get(key)
        if mine is None:
            found.append(("properties[%s]" % key, "absent", "%s %s" % (theirs["type"],
                                                                        value_text(theirs["value"]))))
            continue
        before = len(found)
        if mine["type"] != theirs["type"]:
            found.append(("properties[%s].type" % key, mine["type"], theirs["type"]))
        else:
            same, a, b = value_agrees(mine, theirs)
            if not same:
                found.append(("properties[%s].value" % key, a, b))
        agree += len(found) == before
    wanted = {p["key"] for p in want}
    for key, mine in got.items():
        if key not in wanted:
            found.append(("properties[%s]" % key, "%s %s" % (mine["type"], value_text(mine.get("value"))),
                          "absent"))
    shared_ours = [key for key, _ in keyed if key in wanted]
    shared_theirs = [p["key"] for p in want if p["key"] in got]
    if shared_ours != shared_theirs:
        found.append(("properties.order", " ".join(shared_ours), " ".join(shared_theirs)))
    mine_charsets = ours.get("doc_charsets", [])
    if mine_charsets != want_charsets:
        found.append(("doc_charsets", " ".join("%08X" % c for c in mine_charsets),
                      " ".join("%08X" % c for c in want_charsets)))
    return len(want), agree, len(want_charsets), found


def olefile_present():
    try:
        import olefile  # noqa: F401
    except ImportError:
        return False
    return True


def olefile_cross_check(corpus, records):
    """(mapped strings both readers give, those that agree), or None without
    olefile. olefile reads a stream's first section only."""
    try:
        import olefile
    except ImportError:
        return None
    both = same = 0
    for rel, record in records.items():
        for stream in record.get("streams", []):
            sections = stream.get("sections") or []
            if not sections or sections[0]["fmtid"] != STREAM_SECTIONS[stream["stream"]][0]:
                continue
            section = sections[0]
            tags = STREAM_SECTIONS[stream["stream"]][1]
            try:
                with olefile.OleFileIO(os.path.join(corpus, rel)) as ole:
                    props = ole.getproperties(OLE_STREAMS[stream["stream"]], convert_time=False)
            except Exception:  # olefile refuses the file or the stream: nothing to count
                continue
            encoding = python_codec(section["codepage"])
            for p in section["properties"]:
                if p["id"] not in tags or p["type"] != 30 or p["id"] not in props:
                    continue
                raw = props[p["id"]]
                if not isinstance(raw, bytes) or encoding is None:
                    continue
                both += 1
                text = raw.decode(encoding, "replace").split("\0")[0]
                same += text == (p["value"] or "").split("\0")[0]
    return both, same


def python_codec(code_page):
    code_page &= 0xFFFF
    if code_page == 1200:
        return "utf-16-le"
    if code_page == 65001:
        return "utf-8"
    if code_page in MAC_CODE_PAGES:
        return {10000: "mac-roman", 10006: "mac-greek", 10007: "mac-cyrillic", 10029: "mac-latin2",
                10079: "mac-iceland", 10081: "mac-turkish"}.get(code_page)
    try:
        return "cp%d" % code_page if "".encode("cp%d" % code_page) == b"" else None
    except LookupError:
        return None


def main():
    """compare_props.py OUT_DIR: compiles POI's side into OUT_DIR (exit 0),
    or says why it cannot run here (exit 77, a skip) or failed (exit 1)."""
    import sys
    if len(sys.argv) != 2:
        print("usage: compare_props.py OUT_DIR")
        return 2
    missing = missing_tools()
    if missing:
        print("properties oracle: SKIPPED: %s (tools/setup.sh installs it)" % missing)
        return 77
    failed = build(sys.argv[1])
    print("properties oracle: %s" % (failed or "PropsDump compiled against " + CLASSPATH))
    return 1 if failed else 0


if __name__ == "__main__":
    raise SystemExit(main())
