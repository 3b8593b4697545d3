#!/usr/bin/python3
"""harness_selftest.py --xlview XLVIEW --library LIBRARY --sample SAMPLE: runs
compare.py over a corpus of copies of the sample workbook (three sheets,
tests/support/biff_writer_sample.h) against readers that differ from xlrd on
purpose, and checks what it reports and its exit status.

The readers are small wrappers written into the temporary folder: the first
runs xlrd_dump.py and changes the last cell of the third section of a file
named differ.xls (B1 of "Hidden", RK 42, becomes 43) and refuses a file named
refused.xls; the second stands for the second reader and gives xlrd's view
of a file cut to the fields a reader without formatting gives; the third
stands for it too, but lists that last cell as a formula cell without a
value, as Gnumeric's export does. Each case
(CASES) is a corpus, a known list and the options, with the exit status
and the texts the output must hold. CHART_CASES run the charts comparison
(compare.py --charts, when ssconvert is at hand) over a workbook whose
chart substream our view does not show, against a stand-in for Gnumeric
that lists one chart: that chart must be reported as ours missing, an
entry naming it covers it, and a chart entry that covers nothing is stale
there as a picture entry is in the workbook run.

Exit status 0 when every case holds, 1 otherwise, 77 when /usr/bin/python3
has no xlrd.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77

# The cell the first reader changes: the last of the sample's third sheet.
CHANGED_CELL = "sections[2].cells[0,1]"

FIRST_READER = '''import json, os, subprocess, sys
out = subprocess.run([sys.executable, %r, sys.argv[1]], capture_output=True, check=True).stdout
view = json.loads(out)
name = os.path.basename(sys.argv[1])
if name == "differ.xls":
    cell = view["sections"][2]["cells"][-1]
    assert cell[:3] == [0, 1, "number"], cell
    cell[3] += 1
if name == "refused.xls":
    view.update(status="refused", reason="damaged", sections=[], detail="refused by the test")
print(json.dumps(view))
'''

SECOND_READER = '''import json, subprocess, sys
out = subprocess.run([sys.executable, %r, sys.argv[1]], capture_output=True, check=True).stdout
view = json.loads(out)
sections = [{key: s[key] for key in ("name", "kind", "hidden", "cells")} for s in view["sections"]]
print(json.dumps({"reader": "gnumeric", "status": view["status"], "reason": view["reason"],
                  "sections": sections}))
'''

# The second reader again, with the last cell of the third section (the one
# the first reader changes in differ.xls) a formula cell: no value, listed
# in "formula_cells" and not among "cells".
FORMULA_READER = SECOND_READER.replace("print(", """cell = sections[2]["cells"].pop()
sections[2]["formula_cells"] = [cell[:2] + ["=41+1"]]
print(""", 1)

# (name, corpus files, known-list lines, second reader, exit status, texts
# the output holds). "{xlrd}" in a line is the xlrd version found.
HEADER = "# xlrd: {xlrd}"
GROUP = "## CAUSE: a cell the test's reader changes | side: reader's fault"
ENTRY = "differ.xls | %s | changed by the test's reader"
CASES = (
    ("a difference in the third sheet's last cell is unexplained",
     ["agree.xls", "differ.xls"], [HEADER], None, 1,
     ["1 agree, 1 differ", "1 unexplained", "differ.xls", CHANGED_CELL, "integer 42", "number 43.0"]),
    ("an entry naming that cell covers it",
     ["agree.xls", "differ.xls"], [HEADER, GROUP, ENTRY % CHANGED_CELL], None, 0,
     ["1 known, 0 unexplained", "0 known-list problems"]),
    ("an entry naming the range that cell is the bounding box of covers it",
     ["differ.xls"], [HEADER, GROUP, ENTRY % "sections[2].cells[0:0,1:1]"], None, 0,
     ["1 known, 0 unexplained"]),
    ("a range wider than the difference is rejected",
     ["differ.xls"], [HEADER, GROUP, ENTRY % "sections[2].cells[0:0,0:1]"], None, 1,
     ["too wide: differences only in 0,1", "1 known-list problems"]),
    ("a range in another section covers nothing",
     ["differ.xls"], [HEADER, GROUP, ENTRY % "sections[1].cells[0,1]"], None, 1,
     ["stale", "1 unexplained"]),
    ("a wildcard file is rejected",
     ["differ.xls"], [HEADER, GROUP, "*.xls | %s | the reason" % CHANGED_CELL], None, 1,
     ["wildcard in the file", "1 unexplained"]),
    ("a cell entry without a section is rejected",
     ["differ.xls"], [HEADER, GROUP, ENTRY % "cells[0,1]"], None, 1,
     ["a cell entry names one section and a range"]),
    ("an entry without a reason is not taken",
     ["differ.xls"], [HEADER, GROUP, "differ.xls | %s |" % CHANGED_CELL], None, 1,
     ["entry without a reason", "1 unexplained", "1 known-list problems"]),
    ("an entry under no group header is not taken",
     ["differ.xls"], [HEADER, ENTRY % CHANGED_CELL], None, 1,
     ["entry under no group header", "1 unexplained", "1 known-list problems"]),
    ("the entries of a group with an unknown side are not taken",
     ["differ.xls"], [HEADER, GROUP.replace("reader's fault", "nobody's"), ENTRY % CHANGED_CELL], None, 1,
     ["unknown side", "1 unexplained", "1 known-list problems"]),
    ("an entry for a file that agrees is stale",
     ["agree.xls"], [HEADER, GROUP, "agree.xls | %s | the reason" % CHANGED_CELL], None, 1,
     ["stale, covers no difference"]),
    ("a picture entry that covers no difference is stale",
     ["agree.xls"], [HEADER, GROUP, "agree.xls | sections[0].pictures[0,0:3,3]=present vs absent | the reason"],
     None, 1, ["stale, covers no difference", "sections[0].pictures[0,0:3,3]", "1 known-list problems"]),
    ("another xlrd than the list's ends the run",
     ["agree.xls"], ["# xlrd: 0.0.1"], None, 1,
     ["found, the known list was written against 0.0.1"]),
    ("a file xlrd refuses is judged by the second reader",
     ["agree.xls", "refused.xls"], [HEADER], "second", 0,
     ["judged by xlrd 1, gnumeric 1, none 0", "2 agree"]),
    ("without the second reader it is compared with xlrd's refusal",
     ["refused.xls"], [HEADER], "absent", 1,
     ["judged by xlrd 0, gnumeric 0, none 1", "status", "refused:damaged"]),
    ("a formula cell of the second reader is not compared",
     ["refused.xls"], [HEADER], "formula", 0,
     ["judged by xlrd 0, gnumeric 1, none 0", "1 agree"]),
)


# Gnumeric's charts of any file, as gnumeric_dump.py --charts gives them:
# one embedded bar chart of one series on sheet "S".
CHART_READER = '''import json
print(json.dumps({"status": "ok", "reader": "gnumeric", "charts": [
    {"placement": "embedded chart", "sheet": "S", "series": 1,
     "plots": [{"type": "GogBarColPlot", "stacking": None, "horizontal": False}]}]}))
'''


def orphan_chart_workbook():
    """A BIFF5 workbook stream: one worksheet "S" with one number, then a
    chart substream that no sheet or object names, so our view has no chart
    section while the record walk finds the chart."""
    def record(rid, data=b""):
        return struct.pack("<HH", rid, len(data)) + data

    def bof(kind):
        return record(0x0809, struct.pack("<HHHH", 0x0500, kind, 0, 0))
    eof = record(0x000A)
    sheet_at = len(bof(5)) + len(record(0x0085, struct.pack("<IBBB", 0, 0, 0, 1) + b"S")) + len(eof)
    globals_ = bof(5) + record(0x0085, struct.pack("<IBBB", sheet_at, 0, 0, 1) + b"S") + eof
    sheet = bof(0x10) + record(0x0203, struct.pack("<HHHd", 0, 0, 15, 1.0)) + eof
    chart = bof(0x20) + record(0x1001, b"\0\0") + eof
    return globals_ + sheet + chart


# The charts run over orphan.xls: (name, known-list lines after the xlrd
# line, exit status, texts the output holds).
CHART_GROUP = "## CAUSE: a chart substream no sheet names | side: by design"
CHART_CASES = (
    ("a chart our view lacks is reported as ours missing", [], 1,
     ["1 files with charts, 1 chart substreams, 0 charts", "reader_charts[0]", "1 unexplained"]),
    ("an entry naming that chart covers it", [CHART_GROUP, "orphan.xls | reader_charts[0] | the reason"], 0,
     ["differences: 1 known, 0 unexplained", "0 known-list problems"]),
    ("a legend entry that covers no difference is stale",
     [CHART_GROUP, "orphan.xls | reader_charts[0] | the reason",
      "orphan.xls | charts[0].legend_names | the reason"], 1,
     ["stale, covers no difference", "charts[0].legend_names", "1 known-list problems"]),
)


def run_chart_case(args, folder, xlrd_version, case):
    """The charts run over a file whose chart our view lacks, Gnumeric
    listing one chart. The case's failure text, None when it holds or
    ssconvert is not at hand."""
    if shutil.which("ssconvert") is None:
        return None
    name, known, status, texts = case
    corpus = os.path.join(folder, "chart_corpus")
    os.makedirs(corpus, exist_ok=True)
    with open(os.path.join(corpus, "orphan.xls"), "wb") as f:
        f.write(orphan_chart_workbook())
    known_path = os.path.join(folder, "chart_known.txt")
    with open(known_path, "w", encoding="utf-8") as f:
        f.write("\n".join([HEADER.format(xlrd=xlrd_version)] + known) + "\n")
    argv = [sys.executable, os.path.join(HERE, "compare.py"), "--charts", "--xlview", args.xlview,
            "--library", args.library, "--known", known_path, "--jobs", "1",
            "--report-dir", folder, "--second-reader", os.path.join(folder, "chart_reader.py"),
            corpus]
    done = subprocess.run(argv, capture_output=True, text=True, timeout=1800)
    output = done.stdout + done.stderr
    missing = [text for text in texts if text not in output]
    if done.returncode != status or missing:
        return "%s: exit status %d (expected %d), missing %r in:\n%s" % (name, done.returncode, status,
                                                                         missing, output)
    return None


def run_case(args, folder, xlrd_version, case):
    """The case's failure text, or None when it holds."""
    name, files, known, second, status, texts = case
    corpus = os.path.join(folder, "corpus")
    shutil.rmtree(corpus, ignore_errors=True)
    os.makedirs(corpus)
    for file in files:
        shutil.copyfile(args.sample, os.path.join(corpus, file))
    known_path = os.path.join(folder, "known.txt")
    with open(known_path, "w", encoding="utf-8") as f:
        f.write("\n".join(line.format(xlrd=xlrd_version) for line in known) + "\n")
    second_script = {"second": "second_reader.py", "formula": "formula_reader.py"}.get(second, "absent.py")
    argv = [sys.executable, os.path.join(HERE, "compare.py"), "--xlview", args.xlview,
            "--library", args.library, "--known", known_path, "--jobs", "1",
            "--xlrd-dump", os.path.join(folder, "first_reader.py"),
            "--second-reader", os.path.join(folder, second_script),
            corpus]
    # One worker, as ctest counts this test; the time-out is a far backstop
    # (a run takes under a second), never the verdict.
    done = subprocess.run(argv, capture_output=True, text=True, timeout=1800)
    output = done.stdout + done.stderr
    missing = [text for text in texts if text not in output]
    if done.returncode != status or missing:
        return "%s: exit status %d (expected %d), missing %r in:\n%s" % (name, done.returncode, status,
                                                                         missing, output)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--xlview", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--sample", required=True)
    args = parser.parse_args()
    found = subprocess.run([sys.executable, "-c", "import xlrd; print(xlrd.__VERSION__)"],
                           capture_output=True, text=True)
    if found.returncode != 0:
        print("harness self-test: SKIPPED: %s has no xlrd" % sys.executable)
        return SKIP
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        dump = os.path.join(HERE, "xlrd_dump.py")
        for script, text in (("first_reader.py", FIRST_READER), ("second_reader.py", SECOND_READER),
                             ("formula_reader.py", FORMULA_READER), ("chart_reader.py", CHART_READER)):
            with open(os.path.join(folder, script), "w", encoding="utf-8") as f:
                f.write(text % dump if "%r" in text else text)
        for case in CASES:
            failure = run_case(args, folder, found.stdout.strip(), case)
            if failure:
                failed.append(failure)
        for case in CHART_CASES:
            failure = run_chart_case(args, folder, found.stdout.strip(), case)
            if failure:
                failed.append(failure)
    for failure in failed:
        print("harness self-test FAILED: " + failure)
    cases = len(CASES) + len(CHART_CASES)
    print("harness self-test: %d of %d cases hold" % (cases - len(failed), cases))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
