#!/usr/bin/env python3
"""The layers of the filter, from the top; this list is their map.

A file of filter/ may include files of its own layer and of the layers below
it, never one of a layer above; a file belongs to the layer of the longest
folder that holds it.

  filter/frame/               the life cycle: entry points, open and close,
                              globals pass, section start, read step, picture
                              sub-streams; the layer that starts the others
  filter/chart/               charts; at a chart's end its read loop asks the
                              walker for the next section
  filter/props/               document properties
  filter/sheet/               worksheet content; at a sheet's end its read
                              loop asks the walker for the next section
  filter/drawing/             drawing objects and pictures
  filter/frame/walker/        the sheet walker and its scans: section to
                              section (the scan at a section's start),
                              extents, the embedded-chart queue
  filter/sheet/rows_columns/  rows and columns of a sheet: row heights and
                              default styles, column widths; the walker fills
                              the row cache, drawing anchors read both
  filter/format/              cell formatting: character sets, fonts, colours,
                              number formats, styles
  filter/chart/references/    cell references of link formulas, which print
                              areas and number formats read as well as charts
  filter/frame/base/          what every layer stands on: instance block,
                              reader and record cursor, block I/O, growable
                              list, output routines, section end, release
  filter/tables/              constant tables
  core/common/                the host interface

Usage: check_layers.py [ROOT]   (ROOT defaults to the checkout)
Reads filter/ and core/common/. Prints every include that runs upward or
leaves these folders (exit 1 when
there is one), then which layers each layer includes.
"""

import pathlib
import re
import sys

LAYERS = [
    "filter/frame/",
    "filter/chart/",
    "filter/props/",
    "filter/sheet/",
    "filter/drawing/",
    "filter/frame/walker/",
    "filter/sheet/rows_columns/",
    "filter/format/",
    "filter/chart/references/",
    "filter/frame/base/",
    "filter/tables/",
    "core/common/",
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """Index of the layer holding `path` (0 is the top), or None."""
    best = None
    for index, folder in enumerate(LAYERS):
        if path.startswith(folder) and (best is None or len(folder) > len(LAYERS[best])):
            best = index
    return best


def check(root, uses):
    problems = []
    sources = [*(root / "filter").rglob("*"), *(root / "core" / "common").rglob("*")]
    for source in sorted(sources):
        if source.suffix not in (".h", ".cpp"):
            continue
        name = source.relative_to(root).as_posix()
        own = layer_of(name)
        if own is None:
            problems.append(f"{name}: not in any layer")
            continue
        lines = source.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            theirs = layer_of(target)
            if theirs is None:
                problems.append(f"{name}:{number}: includes {target}, outside the filter's layers")
            elif theirs != own:
                uses.setdefault(own, set()).add(theirs)
            if theirs is not None and theirs < own:
                problems.append(
                    f"{name}:{number}: includes {target}, of {LAYERS[theirs]} above {LAYERS[own]}")
    return problems


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    uses = {}
    problems = check(root.resolve(), uses)
    for problem in problems:
        print(problem)
    for index, folder in enumerate(LAYERS):
        below = ", ".join(LAYERS[other] for other in sorted(uses.get(index, ())))
        print(f"  {folder:28} includes {below or 'nothing of the filter'}")
    if problems:
        print(f"{len(problems)} includes against the layer order (tools/check_layers.py)")
        return 1
    print("includes follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
