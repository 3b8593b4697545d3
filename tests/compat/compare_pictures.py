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
Files POI refuses, and sheets POI does not name, are not compared.
"""
import hashlib
import json
import os
import shutil
import subprocess
import tempfile
import zlib

import compare_props

HERE = os.path.dirname(os.path.abspath(__file__))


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
    failed = build(out_dir)
    if failed:
        return None, failed
    rels = [os.path.relpath(p, args.corpus) for p in paths]
    ran = subprocess.run([shutil.which("java"), "-Xmx2g", "-cp",
                          compare_props.CLASSPATH + ":" + out_dir, "PictureDump"],
                         input="\n".join(rels).encode(), capture_output=True, cwd=args.corpus,
                         timeout=args.timeout)
    if ran.returncode != 0:
        return None, "PictureDump failed: %s" % ran.stderr.decode()[:200]
    records = {}
    for line in ran.stdout.decode().splitlines():
        record = json.loads(line)
        records[record["file"]] = record
    return records, None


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
