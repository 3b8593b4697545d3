#!/usr/bin/python3
"""compat_summary.py REPORT_DIR: the one compatibility summary over the
corpus, from what the two comparison runs left in REPORT_DIR (compare.py:
results.json; compare.py --charts: charts_results.json).

Per content kind (content_kinds.py): the files compared, agreeing,
differing with known differences only and with an unknown one, refused by
both, and the items compared; then each run's own summary line as it
printed it, every count kept. The per-file table (per_file.txt in
REPORT_DIR) names, for every file and kind, its first difference ("[known]"
or "[UNKNOWN]"), "=" where the kind agrees, "-" where nothing of it was
compared and "refused" for a file both sides refused.

Exit status: 1 when a run reports an unknown difference, a failure or a
known-list problem, or when a run left no results under CI=true; 77 when
neither run left results (both were skipped); 0 otherwise."""

import collections
import json
import os
import sys

import content_kinds
from compare import table

SKIP = 77
RESULTS = "results.json"
CHART_RESULTS = "charts_results.json"
STANDINGS = ("agree", "differ-known", "differ-unknown", "refused")


def load(folder, name):
    try:
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def rows_by_file(workbook, charts):
    """{file: {kind: (entry, refused by both)}} over both runs."""
    files = collections.OrderedDict()
    refused_both = set()
    for r in (workbook or {}).get("results", []):
        verdicts = r.get("verdicts") or []
        refused = len(verdicts) == 2 and all(v.startswith("refused") for v in verdicts)
        if refused:
            refused_both.add(r["file"])
        for kind, entry in (r.get("kinds") or {}).items():
            files.setdefault(r["file"], {})[kind] = (entry, refused)
    for r in (charts or {}).get("results", []):
        files.setdefault(r["file"], {})["charts"] = (r["charts"], r["file"] in refused_both)
    return files


def kind_table(files, ran):
    """The summary's rows, one per kind."""
    rows = []
    for kind in content_kinds.KINDS:
        if kind not in ran:
            rows.append([kind, "not run", "", "", "", "", ""])
            continue
        counts = collections.Counter()
        items, counted = 0, False
        for kinds in files.values():
            if kind not in kinds:
                continue
            entry, refused = kinds[kind]
            counts[content_kinds.standing(entry, refused)] += 1
            if entry["items"] is not None:
                items += entry["items"]
                counted = True
        compared = counts["agree"] + counts["differ-known"] + counts["differ-unknown"]
        rows.append([kind, compared] + [counts[s] for s in STANDINGS] + [items if counted else "-"])
    return rows


def per_file_table(files):
    rows = []
    for name, kinds in files.items():
        cells = []
        for kind in content_kinds.KINDS:
            entry, refused = kinds.get(kind, (None, False))
            cells.append("-" if entry is None else content_kinds.first_text(entry, refused))
        rows.append([name] + cells)
    return table(rows, ["file"] + list(content_kinds.KINDS))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: compat_summary.py REPORT_DIR\n")
        return 2
    folder = argv[1]
    workbook, charts = load(folder, RESULTS), load(folder, CHART_RESULTS)
    if workbook is None and charts is None:
        print("compat summary: SKIPPED: no results in %s (both comparisons were skipped)" % folder)
        return SKIP
    ran = set(content_kinds.WORKBOOK_KINDS if workbook else ()) | ({"charts"} if charts else set())
    files = rows_by_file(workbook, charts)
    unknown = sum(e["unknown"] for kinds in files.values() for e, _ in kinds.values())
    known = sum(e["known"] for kinds in files.values() for e, _ in kinds.values())
    failures = sum(1 for r in (workbook or {}).get("results", []) if r["class"] == "failure") + \
        sum(1 for r in (charts or {}).get("results", []) if r["failure"])
    problems = (workbook or {}).get("problems", 0) + (charts or {}).get("problems", 0)
    missing = [name for name, data in ((RESULTS, workbook), (CHART_RESULTS, charts)) if data is None]
    lines = ["compat summary: %d files; differences: %d known, %d unknown; %d failures; "
             "%d known-list problems%s" % (
                 len(files), known, unknown, failures, problems,
                 "; not run: " + ", ".join(missing) if missing else "")]
    lines += [""] + table(kind_table(files, ran), ["kind", "files compared", "agree", "differ (known)",
                                                   "differ (unknown)", "refused by both",
                                                   "items compared"])
    lines += [""] + [data["summary"] for data in (workbook, charts) if data]
    lines += ["", "First difference per file and kind: %s" % os.path.join(folder, "per_file.txt")]
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    with open(os.path.join(folder, "summary.txt"), "w", encoding="utf-8") as f:
        f.write(text)
    with open(os.path.join(folder, "per_file.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(per_file_table(files)) + "\n")
    if missing and os.environ.get("CI") == "true":
        return 1
    return 1 if unknown or failures or problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
