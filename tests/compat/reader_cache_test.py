#!/usr/bin/python3
"""The reader cache (reader_cache.py) and ssconvert's conversions through
it (gnumeric_dump.convert), with ssconvert replaced by a stand-in that
counts its runs: a file converted once is not converted again, a refusal is
kept like an export, and a new version, a changed file or a damaged entry
converts afresh. Needs neither ssconvert nor the corpus."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gnumeric_dump  # noqa: E402
import reader_cache  # noqa: E402


class Completed:
    def __init__(self, returncode, stderr=b""):
        self.returncode, self.stdout, self.stderr = returncode, b"", stderr


class StandIn:
    """ssconvert: writes EXPORT, or refuses when refuse is set."""

    def __init__(self):
        self.runs, self.refuse, self.version = 0, False, "1.12.55"

    def run(self, argv, home):
        self.runs += 1
        if self.refuse:
            return Completed(1, b"E Unsupported file format.\n")
        with open(argv[-1], "wb") as f:
            f.write(b"<export of %s>" % open(argv[-2], "rb").read())
        return Completed(0)


class ConversionsThroughTheCache(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.cache = os.path.join(self.folder.name, "cache")
        self.book = os.path.join(self.folder.name, "book.xls")
        self.write(b"BIFF bytes")
        self.stand_in = StandIn()
        self.saved = (gnumeric_dump.run_ssconvert, gnumeric_dump.version_of,
                      os.environ.get(reader_cache.ENVIRONMENT))
        gnumeric_dump.run_ssconvert = self.stand_in.run
        gnumeric_dump.version_of = lambda home: self.stand_in.version
        os.environ[reader_cache.ENVIRONMENT] = self.cache

    def tearDown(self):
        gnumeric_dump.run_ssconvert, gnumeric_dump.version_of, kept = self.saved
        if kept is None:
            os.environ.pop(reader_cache.ENVIRONMENT, None)
        else:
            os.environ[reader_cache.ENVIRONMENT] = kept
        self.folder.cleanup()

    def write(self, data):
        with open(self.book, "wb") as f:
            f.write(data)

    def convert(self):
        """(export bytes or None, message) of one conversion."""
        with tempfile.TemporaryDirectory() as home:
            export, message = gnumeric_dump.convert(self.book, home)
            if export is None:
                return None, message
            with open(export, "rb") as f:
                return f.read(), message

    def test_what_is_converted_again_and_what_is_not(self):
        cases = [  # (step, change before it, runs of ssconvert after it, export)
            ("first conversion", None, 1, b"<export of BIFF bytes>"),
            ("same file again", None, 1, b"<export of BIFF bytes>"),
            ("new ssconvert", "version", 2, b"<export of BIFF bytes>"),
            ("changed file", "file", 3, b"<export of other bytes>"),
            ("changed file again", None, 3, b"<export of other bytes>"),
        ]
        for step, change, runs, export in cases:
            with self.subTest(step):
                if change == "version":
                    self.stand_in.version = "1.12.56"
                elif change == "file":
                    self.write(b"other bytes")
                self.assertEqual(self.convert(), (export, None))
                self.assertEqual(self.stand_in.runs, runs)

    def test_a_refusal_is_kept_with_its_message(self):
        self.stand_in.refuse = True
        first = self.convert()
        self.assertEqual(first, (None, "E Unsupported file format."))
        self.assertEqual(self.convert(), first)
        self.assertEqual(self.stand_in.runs, 1)

    def test_without_a_cache_every_conversion_runs(self):
        os.environ.pop(reader_cache.ENVIRONMENT)
        self.convert()
        self.convert()
        self.assertEqual(self.stand_in.runs, 2)
        self.assertFalse(os.path.exists(self.cache))


class Entries(unittest.TestCase):
    def test_a_damaged_entry_is_a_miss(self):
        with tempfile.TemporaryDirectory() as cache:
            key = reader_cache.digest("xlrd 1.2.0", "file")
            reader_cache.put_json(cache, "views", key, {"status": "ok"})
            self.assertEqual(reader_cache.get_json(cache, "views", key), {"status": "ok"})
            with open(reader_cache.entry_path(cache, "views", key), "wb") as f:
                f.write(b'{"status": "o')  # a run killed while writing elsewhere
            self.assertIsNone(reader_cache.get_json(cache, "views", key))

    def test_keys_tell_their_parts_apart(self):
        # Length prefixes: moving a character from one part to the next
        # makes another key.
        self.assertNotEqual(reader_cache.digest("ab", "c"), reader_cache.digest("a", "bc"))


if __name__ == "__main__":
    unittest.main()
