#!/usr/bin/env python3
"""Runs mutation_sweep over every file of the corpus, in parallel.

sweep.py --sweep BUILD/host/mutation_sweep [--jobs N] [--backstop S] CORPUS

--jobs defaults to $XL_TEST_JOBS (tools/jobs.sh), else one process per core
this process may use; ctest passes the count tools/test.sh decided.

The files are those tests/compat/compare.py compares: every file under
CORPUS; one whose type the host does not recognise is left out unless its
name ends in a spreadsheet extension, and then it is swept as a BIFF8
workbook (type 1438), as a host would try it.

Each case streams every section to its end with stops (after sheet
positions and after chart records, each with a save, scramble and
restore) and reads every picture the filter reports through its picture
stream as a host does (host/sweep/sweep_pictures.h).

Cases per file (see host/sweep/sweep_cases.h): the intact file, then cuts
and byte flips, a share of them aimed at the structures of charts, the
drawing group, drawings, OBJ records, IMDATA pictures and the property-set
streams (host/sweep/sweep_aims.h; the summary's "aimed cases" line counts
the cases run per structure), fewer for big files so that the whole sweep under the
sanitizers stays within a few minutes on 8 cores:
    up to 256 KiB   16 cuts, 16 flips
    up to 1 MiB      8 cuts,  8 flips
    larger           4 cuts,  4 flips
A file's cases are split over processes of at most CHUNK cases each (each
process runs the intact file first as its reference), the biggest files
first, so that a slow file does not hold the end of the sweep alone. The
cost of a case follows the grid the filter walks more than the file's size:
a damaged file may walk up to the whole 65536 x 256 grid.
Measured on the corpus of 578 files: 18450 cases; with 2 workers under
AddressSanitizer and UBSan about 4 minutes wall time (246 s, 6.3 CPU
minutes; the slowest file takes 105 CPU seconds), optimised 15 to 17
seconds. The chart stops and the picture streams' seeks and pairs added
little: 230 s and 12.5 s before them. The aimed cases take the place of
untargeted ones (the count stays 18450; 3512 of them aimed): on a busy
machine (load 22 on 15 cores) 270 s before them and 267 s after under the
sanitizers, 411 to 432 CPU seconds either way.

A case that ends the process (a sanitizer report, a crash) is a failure
named after the last "case NAME" line the tool printed; the sweep then goes
on with the next case. Under AddressSanitizer leaks are looked for
(detect_leaks=1): a block left at a process's exit, a picture stream never
closed among them, fails the process's cases ("leak at exit"). Hangs are judged by counted work, never by time, so
the verdict does not depend on how busy the machine is: a case over its
work budget (host/work_budget.h) is "hang (work budget): ...", one whose
section reads return nothing new is "hang (idle reads): ...", one past a
bound of its content (host/sweep/sweep_bounds.h: chart records, property
calls; a picture stream's bytes) is "hang: ... past its budget ...", and one that
opened more records without a host call than the budget's record bound
is "hang (records without a host call): ..." (the watchdog's count, exit
status 4), and one that made no host call at all for the tool's watchdog
time (host/watchdog.h, exit status 4) is "hang (no host call for N s): ...". --backstop (an hour
by default) only ends a process that outlives both, naming the load
average; it is never the judge. Exit 0 when nothing failed, 1 otherwise, 77 (printing
"sweep: SKIPPED ...") when the corpus is absent.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "compat"))
from compare import EXTENSIONS, SKIP, corpus_files, load_average, table  # noqa: E402  the same file selection

BIFF8_WORKBOOK = 1438
SMALL, MEDIUM = 256 * 1024, 1024 * 1024
MAX_RESTARTS = 8  # processes per task after cases that ended one
CHUNK = 11        # cases per process: a slow file's cases spread over workers
SANITIZER_REPORT = re.compile(
    r"==\d+==ERROR: |AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:")
LEAK_REPORT = "ERROR: LeakSanitizer"
CASE_LINE = re.compile(r"^case (\S+)$", re.M)
FAIL_LINE = re.compile(r"^FAIL (.+) (intact|cut-\d+|flip-\d+) (.*)$", re.M)
SUMMARY_LINE = re.compile(r"^sweep: .* cases (\d+) failed (\d+)", re.M)
WATCHDOG_EXIT = 4  # host/watchdog.h kWatchdogExit
RECORDS_HANG = re.compile(r"hang: (\d+ records read without a host call[^\n]*)")  # host/watchdog.h
WATCHDOG_LINE = re.compile(r"no host call for (\d+) s \((load average [^)]*)\)")
BUDGET_HANG = "hang: over the work budget"
AIMS = ("chart", "drawing-group", "drawing", "obj", "imdata", "properties")  # host/sweep/sweep_aims.h
IDLE_READS = re.compile(r"section \d+: \d+ reads in a row returned ")  # host/sweep/sweep_run.h


def sanitizer_env():
    """Failed allocations are the filter's to handle; every report halts."""
    env = dict(os.environ)
    ours = {"ASAN_OPTIONS": "allocator_may_return_null=1:detect_leaks=1",
            "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1"}
    for name, value in ours.items():
        env[name] = (env[name] + ":" + value) if env.get(name) else value
    return env


def case_counts(size):
    if size <= SMALL:
        return 16
    return 8 if size <= MEDIUM else 4


def first_report_line(stderr):
    for line in stderr.splitlines():
        if SANITIZER_REPORT.search(line):
            return line.strip()[:200]
    lines = [l for l in stderr.splitlines() if not CASE_LINE.match(l)]
    return (lines[-1].strip()[:200] if lines else "no output")


def verdict(detail):
    """A FAIL line's detail ("; "-separated problems), each driver bound
    named as the hang it is: the work budget, or the idle-read bound."""
    parts = []
    for part in detail.split("; "):
        if part.startswith(BUDGET_HANG):
            part = "hang (work budget): " + part[len("hang: "):]
        elif IDLE_READS.match(part):
            part = "hang (idle reads): " + part
        parts.append(part)
    return "; ".join(parts)


def plan_file(args, path, rel, env):
    """The file's tasks: (path, rel, argv prefix, case names, first, count),
    or a failure when its cases cannot be listed; [] for a file left out."""
    size = os.path.getsize(path)
    n = case_counts(size)
    base = [args.sweep, "--cuts", str(n), "--flips", str(n)]
    listed = subprocess.run(base + ["--list", path], capture_output=True, text=True, env=env)
    if listed.returncode != 0:
        return [], [(rel, "-", "cannot list cases: " + listed.stderr.strip()[:200])]
    lines = [line.split() for line in listed.stdout.splitlines() if line.strip()]
    words = lines[0] if lines else []
    names = [line[0] for line in lines[1:]]
    aims = {line[0]: line[1] for line in lines[1:] if len(line) > 1}
    if words[:2] == ["type", "0"]:
        if not path.lower().endswith(EXTENSIONS):
            return [], []
        base += ["--type", str(BIFF8_WORKBOOK)]
    tasks = [(size, path, rel, base, names, first, CHUNK, aims)
             for first in range(1, max(len(names), 2), CHUNK)]
    return tasks, []


def run_task(args, task, env):
    """(case names run, failures, timed out, seconds) of one process's share
    of a file's cases, going on past a case that ended the process."""
    _, path, rel, base, names, first, count, _ = task
    started_at = time.monotonic()
    ran, failures = set(), []
    end = min(len(names), first + count)
    for _ in range(MAX_RESTARTS + 1):
        if first >= end:
            break
        argv = base + ["--first", str(first), "--count", str(end - first), path]
        try:
            done = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                  errors="replace", timeout=args.backstop, env=env)
        except subprocess.TimeoutExpired as expired:
            out = expired.stderr or b""
            out = out.decode("utf-8", "replace") if isinstance(out, bytes) else out
            started = CASE_LINE.findall(out)
            ran.update(started)
            failures.append((rel, started[-1] if started else "-",
                             "backstop: process still running after %gs (%s)" %
                             (args.backstop, load_average())))
            return ran, failures, True, time.monotonic() - started_at
        started = CASE_LINE.findall(done.stderr)
        ran.update(started)
        failures += [(rel, case, verdict(detail))
                     for _, case, detail in FAIL_LINE.findall(done.stdout)]
        if SUMMARY_LINE.search(done.stdout) and done.returncode in (0, 1):
            # LeakSanitizer reports at the process's exit, after every case
            # ended, with the exit status of a failed case: a block left
            # (a picture stream never closed, say) belongs to these cases.
            if LEAK_REPORT in done.stderr:
                failures.append((rel, "%s..%s" % (names[first], names[end - 1]),
                                 "leak at exit: " + first_report_line(
                                     done.stderr[done.stderr.index(LEAK_REPORT):])))
            return ran, failures, False, time.monotonic() - started_at
        # The process ended inside a case: that case failed; go on after it.
        last = started[-1] if started else "-"
        silent = WATCHDOG_LINE.search(done.stderr)
        records = RECORDS_HANG.search(done.stderr)
        if done.returncode == WATCHDOG_EXIT and records:
            detail = "hang (records without a host call): " + records.group(1)
        elif done.returncode == WATCHDOG_EXIT and silent:
            detail = "hang (no host call for %s s): %s" % silent.groups()
        elif BUDGET_HANG in done.stderr:  # the budget ended a filter that ignored its stops
            detail = verdict(next(l for l in done.stderr.splitlines() if BUDGET_HANG in l)[:300])
        else:
            detail = "exit %d: %s" % (done.returncode, first_report_line(done.stderr))
        failures.append((rel, last, detail))
        if last not in names or last == "intact":
            return ran, failures, False, time.monotonic() - started_at
        first = names.index(last) + 1
    else:
        failures.append((rel, "-", "more than %d cases ended the process" % MAX_RESTARTS))
    return ran, failures, False, time.monotonic() - started_at


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("corpus")
    parser.add_argument("--sweep", required=True, help="the mutation_sweep tool")
    parser.add_argument("--jobs", type=int,
                        default=int(os.environ.get("XL_TEST_JOBS") or len(os.sched_getaffinity(0))))
    parser.add_argument("--backstop", type=float, default=3600.0,
                        help="seconds a process may run before it is ended (never the judge)")
    args = parser.parse_args()

    if not os.path.isdir(args.corpus):
        print("sweep: SKIPPED: no corpus folder %s" % args.corpus)
        return SKIP
    root = os.path.abspath(args.corpus)
    env = sanitizer_env()
    paths = list(corpus_files(root))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        plans = list(pool.map(lambda p: plan_file(args, p, os.path.relpath(p, root), env), paths))
        # The biggest files first: they tend to take longest, and the small
        # ones then fill the workers up to the end.
        tasks = sorted((t for p in plans for t in p[0]), key=lambda t: (-t[0], t[2], t[5]))
        results = list(pool.map(lambda t: run_task(args, t, env), tasks))
    failures = [f for p in plans for f in p[1]]
    files, cases, backstops, seconds = {}, 0, 0, {}
    for task, (ran, failed, timed_out, spent) in zip(tasks, results):
        files.setdefault(task[2], set()).update(ran)
        failures += failed
        backstops += timed_out
        seconds[task[2]] = seconds.get(task[2], 0.0) + spent
    cases = sum(len(ran) for ran in files.values())
    aimed = {}
    for task in tasks:
        for name in files.get(task[2], ()):
            if name in task[7]:
                aimed.setdefault(task[7][name], set()).add((task[2], name))
    print("sweep: %d files, %d cases, %d failures, %d processes ended at the backstop" %
          (len(files), cases, len(failures), backstops))
    print("aimed cases: " + (", ".join("%s %d" % (aim, len(aimed.get(aim, ()))) for aim in AIMS)))
    if failures:
        print("\n".join(table([list(f) for f in sorted(failures)], ["file", "case", "detail"])))
    slowest = sorted(seconds.items(), key=lambda item: -item[1])[:5]
    print("slowest (seconds in all processes): " +
          ", ".join("%s %.1f" % item for item in slowest))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
