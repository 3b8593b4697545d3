"""The other readers' outputs, kept between runs in a folder of the build
tree: converting the corpus with ssconvert, xlrd and POI takes far longer
than our side, and the two build presets compare the same corpus with the
same readers, so the second preset (and every later run) takes what the
first one made.

An entry is keyed by everything its output depends on: the reader's
version (its package's, as the reader reports it), the converter's own
sources, and the SHA-256 of the file's bytes; a new version, an edited
converter or a changed file simply misses. Only a reader's answer is kept
(a reading, or its refusal of the file); a converter that failed, hung or
crashed is never cached, so the next run tries again.

The folder is named by the caller (compare.py --cache-dir; the converters
run as programs get it from XL_READER_CACHE); without one nothing is
cached. Writers never collide: an entry is written to a private temporary
file and renamed into place, so two runs sharing the folder at once at
worst both convert a file."""

import hashlib
import json
import os
import tempfile

ENVIRONMENT = "XL_READER_CACHE"


def folder():
    """The cache folder named by the environment, or None."""
    return os.environ.get(ENVIRONMENT) or None


def digest(*parts):
    """SHA-256 of the parts (bytes or text), each length-prefixed."""
    h = hashlib.sha256()
    for part in parts:
        data = part if isinstance(part, bytes) else str(part).encode("utf-8")
        h.update(b"%d:" % len(data))
        h.update(data)
    return h.hexdigest()


def file_digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def sources_digest(*paths):
    """The converter's identity: the bytes of its source files."""
    parts = []
    for path in paths:
        with open(path, "rb") as f:
            parts += [os.path.basename(path), f.read()]
    return digest(*parts)


def entry_path(cache, kind, key):
    return os.path.join(cache, kind, key[:2], key)


def get(cache, kind, key):
    """The bytes kept for key, or None."""
    if not cache:
        return None
    try:
        with open(entry_path(cache, kind, key), "rb") as f:
            return f.read()
    except OSError:
        return None


def put(cache, kind, key, data):
    """Keeps data for key; a cache that cannot be written is only slower."""
    if not cache:
        return
    path = entry_path(cache, kind, key)
    try:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        handle, temporary = tempfile.mkstemp(dir=os.path.dirname(path), prefix=".part.")
        with os.fdopen(handle, "wb") as f:
            f.write(data)
        os.replace(temporary, path)
    except OSError:
        pass


def get_json(cache, kind, key):
    data = get(cache, kind, key)
    if data is None:
        return None
    try:
        return json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        return None  # a damaged entry is a miss


def put_json(cache, kind, key, value):
    put(cache, kind, key, json.dumps(value, ensure_ascii=False).encode("utf-8"))


def tool_version(cache, name, binary, compute):
    """A program's version, asked once per installed binary: keyed by the
    binary's path, size and modification time, so a new package asks again.
    compute() asks the program itself."""
    try:
        stat = os.stat(binary)
    except (OSError, TypeError):
        return compute()
    key = digest(name, os.path.realpath(binary), stat.st_size, stat.st_mtime_ns)
    kept = get(cache, "versions", key)
    if kept is not None:
        return kept.decode("utf-8")
    version = compute()
    if version and version != "unknown":
        put(cache, "versions", key, version.encode("utf-8"))
    return version
