#!/usr/bin/python3
"""property_compare_test.py: the corpus comparison's handling of the document
properties, on hand-made views and POI records (no corpus, viewer or Java):

  - which files have their properties compared and counted (compare.py's
    compare_file, with both sides' views given): a failed comparison, a run
    that opened and then aborted, an open that was refused;
  - the keys properties are matched by (compare_props.differences): two
    sections of one FMTID, each compared with POI's own.

Exit status 0 when every case holds, 1 otherwise.
"""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import compare  # noqa: E402
import compare_props  # noqa: E402

NO_FILE = "/nonexistent/corpus/book.xls"  # olefile cannot open it: POI's order stands
REL = "book.xls"


def section(fmtid, properties, codepage=-1, dictionary=None):
    return {"fmtid": fmtid, "codepage": codepage, "dictionary": dictionary,
            "properties": properties}


def record(stream, *sections):
    return {"file": REL, "container": True, "streams": [{"stream": stream, "sections": list(sections)}]}


def title(text):
    return {"id": 2, "type": 30, "value": text}


def our_title(text):
    return {"stream": "summary", "tag": 6, "property": "title", "type": "string", "value": text}


def our_user(index, name, value):
    return {"stream": "user", "tag": 62 + index, "index": index, "name": name, "type": "i4",
            "value": value}


# A summary section of code page 1252 holding the title "T", and our side
# that agrees with it.
ONE_TITLE = record("summary", section(compare_props.SUMMARY_FMTID,
                                      [{"id": 1, "type": 2, "value": 1252}, title("T")], 1252))
OUR_TITLE = {"properties": [our_title("T")], "doc_charsets": [0x14E40100]}


def our_view(status="ok", reason=None, sections=1, properties=OUR_TITLE):
    view = {"status": status, "reason": reason, "detail": None,
            "sections": [{"name": "Sheet1"}] * sections}
    view.update(properties)
    return view


REFUSED = {"status": "refused", "reason": "damaged", "sections": []}


class Args:
    corpus = "/nonexistent/corpus"
    poi = {REL: ONE_TITLE}


class FileCountsTest(unittest.TestCase):
    # name, our side (view, failure), their side (view, reader, failure),
    # expected: class, compared, agree, unsent (None: not counted), fields
    CASES = (
        ("the reader failed: ours compared",
         (our_view(), None), (None, "xlrd", "xlrd exit status 1"),
         "failure", 1, 1, None, []),
        ("the viewer failed: POI's counted, none agreeing",
         (None, "killed by signal 11"), (REFUSED, "xlrd", None),
         "failure", 1, 0, None, []),
        ("opened, then aborted, and the reader refuses",
         (our_view("refused", "aborted"), None), (REFUSED, "xlrd", None),
         "refused", 1, 1, None, []),
        ("opened, then aborted, a property wrong: the file differs",
         (our_view("refused", "aborted", properties={"properties": [our_title("X")],
                                                     "doc_charsets": [0x14E40100]}), None),
         (REFUSED, "xlrd", None),
         "differ", 1, 0, None, ["properties[summary.0.title].value"]),
        ("aborted before any section: nothing went out",
         (our_view("refused", "aborted", sections=0, properties={}), None), (REFUSED, "xlrd", None),
         "refused", None, None, 1, []),
        ("the open refused",
         (our_view("refused", "damaged", sections=0, properties={}), None), (REFUSED, "xlrd", None),
         "refused", None, None, 1, []),
    )

    def test_cases(self):
        saved = compare.ours_view, compare.theirs_view
        try:
            for name, ours, theirs, kind, compared, agree, unsent, fields in self.CASES:
                with self.subTest(name):
                    compare.ours_view = lambda args, path, ours=ours: ours
                    compare.theirs_view = lambda args, path, theirs=theirs: theirs
                    result = compare.compare_file(Args(), os.path.join(Args.corpus, REL))
                    self.assertEqual(result["class"], kind)
                    self.assertEqual(result.get("props_compared"), compared)
                    self.assertEqual(result.get("props_agree"), agree)
                    self.assertEqual(result.get("props_unsent"), unsent)
                    self.assertEqual([d[0] for d in result["differences"]], fields)
        finally:
            compare.ours_view, compare.theirs_view = saved


class SectionKeysTest(unittest.TestCase):
    TWO_TITLES = record("summary", section(compare_props.SUMMARY_FMTID, [title("A")]),
                        section(compare_props.SUMMARY_FMTID, [title("B")]))
    TWO_USER_SECTIONS = record(
        "document",
        section(compare_props.USER_FMTID, [{"id": 0, "type": 0, "value": None},
                                           {"id": 2, "type": 3, "value": 1}], dictionary={"2": "n"}),
        section(compare_props.USER_FMTID, [{"id": 0, "type": 0, "value": None},
                                           {"id": 2, "type": 3, "value": 2}], dictionary={"2": "n"}))
    # name, POI's record, our properties, expected: compared, agree, fields
    CASES = (
        ("each section's title against its own", TWO_TITLES, [our_title("A"), our_title("B")],
         2, 2, []),
        ("the titles swapped", TWO_TITLES, [our_title("B"), our_title("A")],
         2, 0, ["properties[summary.0.title].value", "properties[summary.1.title].value"]),
        ("the second section's title missing", TWO_TITLES, [our_title("A")],
         2, 1, ["properties[summary.1.title]"]),
        ("a title beyond POI's sections", TWO_TITLES,
         [our_title("A"), our_title("B"), our_title("C")], 2, 2, ["properties[summary.?.title]"]),
        ("two user-defined sections, one name and index", TWO_USER_SECTIONS,
         [our_user(1, "n", 1), our_user(1, "n", 2)], 2, 2, []),
    )

    def test_cases(self):
        for name, poi, properties, compared, agree, fields in self.CASES:
            with self.subTest(name):
                counts = compare_props.differences({"properties": properties, "doc_charsets": []},
                                                   poi, NO_FILE)
                self.assertEqual(counts[:2], (compared, agree))
                self.assertEqual([d[0] for d in counts[3]], fields)


if __name__ == "__main__":
    unittest.main()
