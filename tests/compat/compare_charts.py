"""The charts of the corpus compared with Gnumeric's reading of them: run by
compare.py --charts (ctest compat_charts_vs_gnumeric), with compare.py's
known-differences list and its grammar.

Files: every corpus file that holds a chart substream (a BOF of type 0x0020
inside the workbook stream, or a chart file), found by the harness's own
record walk (compare_objects.py), and every file whose view (xlview --json)
holds a chart section. A file whose charts all vanish from our view is
still compared, so Gnumeric's charts show as ours missing. Only those files
are converted (gnumeric_dump.py --charts, the export kept in
--report-dir), each under a wall-clock guard that belongs to the converter
alone: a converter that fails or hangs is a failure naming ssconvert and
the file, never a verdict on the filter.

Our side: the view's chart sections in section order, numbered N from 0
(the field "charts[N].FIELD"); each section's "chart" gives its kind (chart
sheet, embedded chart, chart file), type (0x414), flags (0x415) and series
(the 0x470 objects, without the pie pseudo-series whose 0x472 type is 257
or 258). Every chart must be whole (the viewer's check: opened with 0x410,
every object closed, 0x412 to 0x415 and 0x411 sent, the section ended with
checkpoint 3 or 2); one that is not is the difference "charts[N].whole".

Pairing: chart sheets by name, against the charts of Gnumeric's chart
("object") sheets; embedded charts in our section order (the queue's order)
against the charts of Gnumeric's worksheets, sheet by sheet in sheet order
and in object order within a sheet. A chart of ours without a partner is
"charts[N]" (theirs "absent"), one of Gnumeric's without one
"reader_charts[J]".

Fields of a pair:
    type    our 0x414 against Gnumeric's plot class (PLOT_TYPES); more than
            one plot is a combination (11), no plot "absent", a class the
            table lacks its name
    flags   "stacking horizontal": ours from 0x415 (0x4 as_percentage, 0x2
            without 0x4 stacked, neither none; 0x8 horizontal), Gnumeric's
            from the first plot's "type" property (normal counts as none)
            and its "horizontal"; the 3-D bit is not compared (Gnumeric
            draws most 3-D charts flat)
    series  the count of our series against the Series of all Gnumeric's plots
The legend and pie-slice fields are compare_legends.py's, the series values
and colours compare_chart_series.py's, the title fields compare_chart_titles.py's,
the category and pie-legend fields compare_chart_categories.py's.
The summary line counts charts compared and agreeing per field.
"""

import collections
import json
import os
import shutil
import struct
import subprocess

import compare_objects  # noqa: E402  (beside this file: its record walk)
import compare_chart_categories
import compare_legends
import compare_chart_series
import compare_chart_titles
import content_kinds

PLOT_TYPES = {"GogBarColPlot": 1, "GogLinePlot": 4, "GogAreaPlot": 5, "GogXYPlot": 6,
              "GogPiePlot": 7, "GogRingPlot": 9, "GogRadarPlot": 12, "GogRadarAreaPlot": 12,
              "GogSurfacePlot": 13, "GogXYSurfacePlot": 13, "GogBubblePlot": 4}
COMBINATION = 11
PIE_PSEUDO_SERIES = (257, 258)
FLAG_STACKED, FLAG_PERCENT, FLAG_HORIZONTAL = 0x2, 0x4, 0x8
CONVERTER_GUARD_SECONDS = 300  # the converter's own guard: a few seconds per file is usual
FIELDS = ("type", "flags", "series")


def is_chart_field(field):
    return field.startswith("charts[") or field.startswith("reader_charts[")


def chart_substreams(path):
    """The chart substreams the record walk finds in the file: BOF records
    of type 0x0020 (0 when the walk cannot read the file)."""
    stream, _ = compare_objects.stream_of(path)
    if stream is None:
        return 0
    count = 0
    for _, rid, data in compare_objects.records(stream):
        if rid in compare_objects.BOF_IDS and len(data) >= 4 and \
                struct.unpack_from("<H", data, 2)[0] == compare_objects.CHART_TYPE:
            count += 1
    return count


def our_charts(raw):
    """Our chart sections: (index, section) in section order."""
    return [s for s in raw.get("sections", []) if s.get("chart")]


def our_values(section):
    chart = section["chart"]
    flags = chart["flags"] or 0
    stacking = "as_percentage" if flags & FLAG_PERCENT else "stacked" if flags & FLAG_STACKED else "none"
    series = [s for s in chart["series"] if s["type"] not in PIE_PSEUDO_SERIES]
    return {"type": str(chart["type"]),
            "flags": stacking + (" horizontal" if flags & FLAG_HORIZONTAL else ""),
            "series": str(len(series))}


def their_values(chart):
    plots = chart["plots"]
    if not plots:
        kind = "absent"
    elif len(plots) > 1:
        kind = str(COMBINATION)
    else:
        kind = str(PLOT_TYPES.get(plots[0]["type"], plots[0]["type"]))
    stacking = "none"
    horizontal = False
    if plots:
        stacking = plots[0]["stacking"] or "none"
        stacking = "none" if stacking == "normal" else stacking
        horizontal = plots[0]["horizontal"]
    return {"type": kind, "flags": stacking + (" horizontal" if horizontal else ""),
            "series": str(chart["series"])}


def pair(ours, theirs):
    """[(our index, their index)] and the unpaired indexes of each side."""
    pairs, left_theirs = [], list(range(len(theirs)))
    sheets = {}
    for j, chart in enumerate(theirs):
        if chart["placement"] == "chart sheet":
            sheets.setdefault(chart["sheet"], []).append(j)
    embedded = [j for j, chart in enumerate(theirs) if chart["placement"] == "embedded chart"]
    left_ours = []
    for i, section in enumerate(ours):
        kind = section["chart"]["kind"]
        if kind == "chart sheet" and sheets.get(section["name"]):
            j = sheets[section["name"]].pop(0)
        elif kind != "chart sheet" and embedded:
            j = embedded.pop(0)
        else:
            left_ours.append(i)
            continue
        pairs.append((i, j))
        left_theirs.remove(j)
    return pairs, left_ours, left_theirs


def converter_view(args, path, export):
    """Gnumeric's charts of path: (view, failure text or None)."""
    argv = [args.python, args.second_reader or os.path.join(os.path.dirname(__file__), "gnumeric_dump.py"),
            "--charts", path, "--export", export]
    try:
        done = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=CONVERTER_GUARD_SECONDS)
    except subprocess.TimeoutExpired:
        return None, "ssconvert still ran on %s after %ds" % (path, CONVERTER_GUARD_SECONDS)
    if done.returncode != 0:
        message = done.stderr.decode("utf-8", "replace").strip().splitlines()
        return None, "ssconvert failed on %s: %s" % (path, (message or ["no message"])[-1][:200])
    try:
        view = json.loads(done.stdout.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        return None, "ssconvert on %s: unreadable dump (%s)" % (path, error)
    if view["status"] != "ok":
        return None, "ssconvert refused %s: %s" % (path, view.get("detail"))
    return view, None


def compare_file(args, compare, path, export_dir):
    """One file's result: charts compared and agreeing per field, and every
    difference (field, ours, theirs); None for a file without charts."""
    raw, _, _, failure = compare.ours_raw(args, path)
    rel = os.path.relpath(path, args.corpus)
    substreams = chart_substreams(path)
    result = {"file": rel, "form": None, "failure": failure, "differences": [], "charts": 0,
              "substreams": substreams, "paired": 0, "agree": collections.Counter(),
              "legends": collections.Counter(), "series_data": collections.Counter(),
              "titles": collections.Counter(), "categories": collections.Counter()}
    if failure:
        return result
    ours = our_charts(raw) if raw else []
    if not ours and not substreams:
        return None
    result["charts"] = len(ours)
    export = os.path.join(export_dir, rel.replace(os.sep, "__") + ".gnumeric")
    view, failure = converter_view(args, path, export)
    if failure:
        result["failure"] = failure
        return result
    theirs = view["charts"]
    result["form"] = view["reader"]
    for i, section in enumerate(ours):
        if not section["chart"]["whole"]:
            result["differences"].append(("charts[%d].whole" % i, section["chart"]["problem"], "whole"))
    pairs, left_ours, left_theirs = pair(ours, theirs)
    for i in left_ours:
        result["differences"].append(("charts[%d]" % i, "%s %s" % (ours[i]["chart"]["kind"],
                                                                   ours[i]["name"] or "(no name)"), "absent"))
    for j in left_theirs:
        result["differences"].append(("reader_charts[%d]" % j, "absent",
                                      "%s in %s" % (theirs[j]["placement"], theirs[j]["sheet"])))
    result["paired"] = len(pairs)
    for i, j in pairs:
        mine, reader = our_values(ours[i]), their_values(theirs[j])
        for field in FIELDS:
            if mine[field] == reader[field]:
                result["agree"][field] += 1
            else:
                result["differences"].append(("charts[%d].%s" % (i, field), mine[field], reader[field]))
        counts, differences = compare_legends.compare_pair(i, raw, ours[i], theirs[j])
        result["legends"].update(counts)
        result["differences"] += differences
        counts, differences = compare_chart_series.compare_pair(i, raw, ours[i], theirs[j])
        result["series_data"].update(counts)
        result["differences"] += differences
        counts, differences = compare_chart_titles.compare_pair(i, ours[i], theirs[j])
        result["titles"].update(counts)
        result["differences"] += differences
        counts, differences = compare_chart_categories.compare_pair(i, raw, ours[i], theirs[j])
        result["categories"].update(counts)
        result["differences"] += differences
    return result


def main(args, compare):
    """The charts run: 0 when every difference is known and the list has no
    problem, 1 otherwise, compare.SKIP without ssconvert (outside CI)."""
    if not os.path.isdir(args.corpus):
        print("compat charts: SKIPPED: no corpus folder %s" % args.corpus)
        return compare.SKIP
    if shutil.which("ssconvert") is None:
        if os.environ.get("CI") == "true":
            print("compat charts: FAILED: ssconvert is missing (tools/setup.sh installs gnumeric)")
            return 1
        print("compat charts: SKIPPED: no ssconvert (tools/setup.sh installs gnumeric)")
        return compare.SKIP
    args.corpus = os.path.abspath(args.corpus)
    entries, problems, _ = compare.read_known(args.known)
    entries = [e for e in entries if is_chart_field(e["field"])]
    export_dir = os.path.join(args.report_dir or ".", "gnumeric_charts")
    os.makedirs(export_dir, exist_ok=True)
    paths = [p for p in compare.corpus_files(args.corpus) if p.lower().endswith(compare.EXTENSIONS)]
    import concurrent.futures
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = [r for r in pool.map(lambda p: compare_file(args, compare, p, export_dir), paths) if r]
    unexplained, known = [], 0
    for result in results:
        marked = []
        for difference in result["differences"]:
            entry = next((e for e in entries if compare.covers(e, result, difference)), None)
            marked.append((difference[0], entry is not None))
            if entry:
                entry["covered"].append(difference[0])
                known += 1
            else:
                unexplained.append((result["file"],) + tuple(difference))
        result["kind"] = content_kinds.entry(result["paired"], marked)
    for entry in entries:
        problems += compare.entry_problems(entry)
    failures = [r for r in results if r["failure"]]
    total = lambda key: sum(r[key] for r in results)
    agree, legends = collections.Counter(), collections.Counter()
    series_data, titles, categories = collections.Counter(), collections.Counter(), collections.Counter()
    for r in results:
        agree.update(r["agree"])
        legends.update(r["legends"])
        series_data.update(r["series_data"])
        titles.update(r["titles"])
        categories.update(r["categories"])
    summary = ("compat charts: %d files with charts, %d chart substreams, %d charts, %d paired with "
               "Gnumeric; agreeing: type %d, flags %d, series %d; %s; %s; %s; %s; differences: %d known, "
               "%d unexplained; %d failures; %d known-list problems" %
               (len(results), total("substreams"), total("charts"), total("paired"), agree["type"],
                agree["flags"], agree["series"], compare_legends.summary(legends),
                compare_chart_series.summary(series_data), compare_chart_titles.summary(titles),
                compare_chart_categories.summary(categories), known,
                len(unexplained), len(failures), len(problems)))
    lines = [summary]
    if unexplained:
        lines += ["", "Unexplained chart differences:"]
        lines += compare.table([list(u) for u in unexplained], ["file", "field", "ours", "theirs"])
    if failures:
        lines += ["", "Failures:"] + ["  %s: %s" % (r["file"], r["failure"]) for r in failures]
    if problems:
        lines += ["", "Known-list problems:"] + ["  " + p for p in problems]
    text = "\n".join(lines) + "\n"
    print(text, end="")
    if args.report_dir:
        with open(os.path.join(args.report_dir, "charts_report.txt"), "w", encoding="utf-8") as f:
            f.write(text)
        # For the one summary over both runs (compat_summary.py).
        kept = [{"file": r["file"], "failure": r["failure"], "charts": r["kind"]} for r in results]
        with open(os.path.join(args.report_dir, "charts_results.json"), "w", encoding="utf-8") as f:
            json.dump({"summary": summary, "problems": len(problems), "results": kept}, f,
                      ensure_ascii=False)
    return 1 if unexplained or failures or problems else 0
