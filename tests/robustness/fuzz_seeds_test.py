#!/usr/bin/python3
"""The fuzz seed writer (host/fuzz/fuzz_seeds.py) on a fresh machine: without
olefile and without the corpus it still writes every target's seeds, as
tools/fuzz_prepare.sh needs on a clean checkout. Needs neither."""

import os
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "host", "fuzz"))
import fuzz_seeds  # noqa: E402


def record(rec_id, body=b""):
    return struct.pack("<HH", rec_id, len(body)) + body


BOF8 = record(0x0809, struct.pack("<HH", 0x0600, 0x0010) + bytes(12))
PLAIN = BOF8 + record(0x000A)
WITH_IMDATA = BOF8 + record(0x007F, bytes(8)) + record(0x000A)
COMPOUND = b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + bytes(504)


def names(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


class WithoutOlefile(unittest.TestCase):
    def setUp(self):
        self.saved = sys.modules.get("olefile")
        sys.modules["olefile"] = None  # an import of it raises ImportError
        self.tmp = tempfile.TemporaryDirectory()
        self.corpus = os.path.join(self.tmp.name, "corpus")
        os.makedirs(self.corpus)
        for name, data in (("plain.xls", PLAIN), ("imdata.xls", WITH_IMDATA),
                           ("compound.xls", COMPOUND)):
            with open(os.path.join(self.corpus, name), "wb") as f:
                f.write(data)

    def tearDown(self):
        if self.saved is None:
            del sys.modules["olefile"]
        else:
            sys.modules["olefile"] = self.saved
        self.tmp.cleanup()

    def out(self, name):
        return os.path.join(self.tmp.name, name)

    def test_open_seeds_sort_every_file(self):
        fuzz_seeds.seeds_open(self.corpus, self.out("rich"), self.out("rest"))
        digest = lambda data: fuzz_seeds.hashlib.sha1(data).hexdigest()  # noqa: E731
        self.assertEqual(names(self.out("rich")), sorted([digest(WITH_IMDATA), digest(COMPOUND)]))
        self.assertEqual(names(self.out("rest")), [digest(PLAIN)])

    def test_props_seeds_are_the_hand_made_ones(self):
        for corpus in (self.corpus, None):
            out = self.out("props-%s" % bool(corpus))
            fuzz_seeds.seeds_props(out, corpus)
            self.assertEqual(len(names(out)), len(fuzz_seeds.hand_made_props()))

    def test_picture_stream_seeds_need_nothing(self):
        fuzz_seeds.seeds_pictures(self.out("pictures"))
        self.assertTrue(names(self.out("pictures")))


if __name__ == "__main__":
    unittest.main()
