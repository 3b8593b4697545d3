#!/usr/bin/python3
"""Seeds for the fuzz targets, written by tools/fuzz_prepare.sh into the
build tree (the corpus directory is only read).

  fuzz_seeds.py open CORPUS RICH REST
      copies the corpus files (.xls, .xlc, .xlw, .bin under 2 MB), named by
      content hash, into RICH when they hold a chart, a picture or a
      property-set stream, else into REST: fuzz_open reads RICH first.
  fuzz_seeds.py props OUT [CORPUS]
      writes the property-set streams of every compound corpus file in
      fuzz_props' input form (a 16-bit little-endian length, that many bytes
      of "\\005SummaryInformation", the rest "\\005DocumentSummaryInformation"),
      and a few hand-made streams.
  fuzz_seeds.py pictures OUT
      writes a handful of hand-written fuzz_picture_stream programs (4-byte steps:
      op, slot, 16-bit argument; see host/fuzz/fuzz_picture_stream.cpp).
"""
import hashlib
import os
import struct
import sys

SUMMARY = "\x05SummaryInformation"
DOC_SUMMARY = "\x05DocumentSummaryInformation"
SUFFIXES = (".xls", ".xlc", ".xlw", ".bin")
MAX_SEED = 2 << 20


def corpus_files(corpus):
    for folder, _, names in sorted(os.walk(corpus)):
        for name in sorted(names):
            path = os.path.join(folder, name)
            if name.lower().endswith(SUFFIXES) and os.path.getsize(path) < MAX_SEED:
                yield path


def write_seed(folder, data, skip=()):
    name = hashlib.sha1(data).hexdigest()
    if any(os.path.exists(os.path.join(other, name)) for other in skip):
        return
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        with open(path + ".part", "wb") as out:
            out.write(data)
        os.replace(path + ".part", path)


OLE_MAGIC = b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"
OLEFILE_MISSING = "fuzz_seeds.py: olefile is not installed; compound files are "\
    "taken as rich and give no property seeds\n"


def olefile_module():
    """olefile, or None (once said on stderr) on a machine without it."""
    try:
        import olefile
    except ImportError:
        if not getattr(olefile_module, "said", False):
            sys.stderr.write(OLEFILE_MISSING)
            olefile_module.said = True
        return None
    return olefile


def ole_streams(data):
    """The workbook stream and the two property-set streams (None when absent),
    or None when the bytes are no compound file olefile reads. Without
    olefile a compound file gives all three as empty streams: it counts as
    rich (most hold property sets) and gives no property seed."""
    if not data.startswith(OLE_MAGIC):
        return None
    olefile = olefile_module()
    if olefile is None:
        return {"book": None, "summary": b"", "doc": b""}
    try:
        ole = olefile.OleFileIO(data)
    except Exception:
        return None
    found = {}
    for key, names in (("book", ("Workbook", "Book", "WORKBOOK", "BOOK")),
                       ("summary", (SUMMARY,)), ("doc", (DOC_SUMMARY,))):
        found[key] = None
        for name in names:
            try:
                if ole.exists(name):
                    found[key] = ole.openstream(name).read()
                    break
            except Exception:
                pass
    ole.close()
    return found


# Records that make a file rich: MSODRAWINGGROUP (BLIPs), IMDATA, and a BOF
# of a chart substream.
BOFS = (0x0009, 0x0209, 0x0409, 0x0809)
CHART_BOF_TYPE = 0x0020


def has_pictures_or_charts(stream):
    at = 0
    while at + 4 <= len(stream):
        rec_id, length = struct.unpack_from("<HH", stream, at)
        if rec_id in (0x00EB, 0x007F):
            return True
        if rec_id in BOFS and length >= 4 and at + 8 <= len(stream):
            if struct.unpack_from("<H", stream, at + 6)[0] == CHART_BOF_TYPE:
                return True
        at += 4 + length
    return False


def seeds_open(corpus, rich, rest):
    os.makedirs(rich, exist_ok=True)
    os.makedirs(rest, exist_ok=True)
    for path in corpus_files(corpus):
        with open(path, "rb") as f:
            data = f.read()
        streams = ole_streams(data)
        if streams is None:
            is_rich = has_pictures_or_charts(data)
        else:
            is_rich = (streams["summary"] is not None or streams["doc"] is not None
                       or (streams["book"] is not None
                           and has_pictures_or_charts(streams["book"])))
        write_seed(rich if is_rich else rest, data, skip=(rich, rest))


def props_input(summary, doc):
    summary = summary[:0xFFFF]
    return struct.pack("<H", len(summary)) + summary + doc


def property_stream(sections):
    """A property-set stream of (fmtid, [(id, value bytes)]) sections."""
    header = struct.pack("<HHI16sI", 0xFFFE, 0, 0x00020006, bytes(16), len(sections))
    offset = len(header) + 20 * len(sections)
    table, bodies = b"", b""
    for fmtid, properties in sections:
        listing, values = b"", b""
        value_at = 8 + 8 * len(properties)
        for prop_id, value in properties:
            listing += struct.pack("<II", prop_id, value_at + len(values))
            values += value + bytes(-len(value) % 4)
        body = struct.pack("<II", 8 + len(listing) + len(values), len(properties)) + listing + values
        table += fmtid + struct.pack("<I", offset + len(bodies))
        bodies += body
    return header + table + bodies


def fmtid(text):
    return bytes.fromhex(text)


SUMMARY_FMTID = fmtid("e0859ff2f94f6810ab9108002b27b3d9")
DOC_FMTID = fmtid("02d5cdd59c2e1b10939708002b2cf9ae")
USER_FMTID = fmtid("05d5cdd59c2e1b10939708002b2cf9ae")
VT_I2, VT_I4, VT_BOOL, VT_LPSTR, VT_LPWSTR, VT_FILETIME = 2, 3, 11, 30, 31, 64


def lpstr(text):
    data = text + b"\0"
    return struct.pack("<II", VT_LPSTR, len(data)) + data


def lpwstr(text):
    data = (text + "\0").encode("utf-16-le")
    return struct.pack("<II", VT_LPWSTR, len(data) // 2) + data


def code_page(page):
    return struct.pack("<IH", VT_I2, page)


def dictionary(names):
    data = struct.pack("<I", len(names))
    for prop_id, name in names:
        encoded = name + b"\0"
        data += struct.pack("<II", prop_id, len(encoded)) + encoded
    return data


def hand_made_props():
    title = property_stream([(SUMMARY_FMTID, [(1, code_page(1252)), (2, lpstr(b"Title")),
                                              (4, lpstr(b"Author")),
                                              (12, struct.pack("<III", VT_FILETIME, 0x12345678,
                                                               0x01C8ABCD))])])
    wide = property_stream([(SUMMARY_FMTID, [(1, code_page(1200)), (3, lpwstr("Subject"))])])
    double_byte = property_stream([(SUMMARY_FMTID, [(1, code_page(932)),
                                                    (2, lpstr(b"\x82\xa0\x82\xa2"))])])
    doc = property_stream([
        (DOC_FMTID, [(1, code_page(1252)), (15, lpstr(b"Company")),
                     (23, struct.pack("<II", VT_I4, 0x000B0000))]),
        (USER_FMTID, [(0, dictionary([(2, b"Checked"), (3, b"Count")])), (1, code_page(1252)),
                      (2, struct.pack("<IHH", VT_BOOL, 0xFFFF, 0)),
                      (3, struct.pack("<Ii", VT_I4, 42))]),
    ])
    return [props_input(title, doc), props_input(wide, b""), props_input(b"", doc),
            props_input(double_byte, doc)]


def seeds_props(out, corpus):
    os.makedirs(out, exist_ok=True)
    for path in corpus_files(corpus) if corpus else ():
        with open(path, "rb") as f:
            streams = ole_streams(f.read())
        if streams is None or not (streams["summary"] or streams["doc"]):
            continue
        write_seed(out, props_input(streams["summary"] or b"", streams["doc"] or b""))
    for seed in hand_made_props():
        write_seed(out, seed)


OPEN, CLOSE, READ, TELL, SEEK_SET, SEEK_CUR, SEEK_END, SEEK_OTHER = range(8)


def program(*steps):
    return b"".join(struct.pack("<BBH", op, slot, argument & 0xFFFF)
                    for op, slot, argument in steps)


def seeds_pictures(out):
    os.makedirs(out, exist_ok=True)
    programs = [
        # Each picture read whole in small pieces, told, then from its end.
        program((OPEN, 0, 0), (READ, 0, 1000), (TELL, 0, 0), (READ, 0, 9000), (READ, 0, 10),
                (SEEK_END, 0, 0), (TELL, 0, 0), (READ, 0, 1)),
        program((OPEN, 1, 1), (READ, 1, 4000), (SEEK_CUR, 1, -100), (TELL, 1, 0),
                (READ, 1, 200), (SEEK_SET, 1, 0), (READ, 1, 8)),
        # Two streams of one picture in turns, across the record boundaries.
        program((OPEN, 0, 0), (OPEN, 1, 0), (READ, 0, 3990), (READ, 1, 4001), (READ, 0, 20),
                (READ, 1, 20), (TELL, 0, 0), (TELL, 1, 0), (CLOSE, 0, 0), (READ, 1, 9000)),
        # Seeks out of range each way, and an unknown whence.
        program((OPEN, 2, 2), (SEEK_SET, 2, -1), (TELL, 2, 0), (SEEK_SET, 2, 30000),
                (TELL, 2, 0), (SEEK_END, 2, 30000), (SEEK_END, 2, -1), (SEEK_OTHER, 2, 0),
                (SEEK_CUR, 2, 12), (READ, 2, 16)),
        # Streams left open at the end.
        program((OPEN, 0, 0), (OPEN, 1, 1), (OPEN, 2, 2), (OPEN, 3, 0), (READ, 3, 5)),
    ]
    for seed in programs:
        write_seed(out, seed)


def main(argv):
    if len(argv) == 5 and argv[1] == "open":
        seeds_open(argv[2], argv[3], argv[4])
    elif len(argv) in (3, 4) and argv[1] == "props":
        seeds_props(argv[2], argv[3] if len(argv) == 4 else None)
    elif len(argv) == 3 and argv[1] == "pictures":
        seeds_pictures(argv[2])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
