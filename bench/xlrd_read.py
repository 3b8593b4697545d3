#!/usr/bin/python3
"""xlrd_read.py FILE: one reader of the benchmark comparison (tools/bench_compare.sh).

Opens FILE with xlrd (open_workbook, on_demand=False: every sheet is parsed
in the open) and touches every cell of every sheet: numbers and dates are
summed, text lengths are totalled, booleans and errors counted, so that no
value goes unread. Empty and blank cells (the padding xlrd puts into short
rows, and BLANK/MULBLANK) are not counted, as the other readers count only
cells with a value or text.

The time runs from before the open to the end of the walk. Prints the
figures, then a line beginning with "result " of key=value words: cells,
characters (the text cells' code points), seconds, number_sum, peak_kb
(getrusage ru_maxrss of this process). xlrd is importable only by the
system interpreter, hence /usr/bin/python3.
"""

import resource
import sys
import time

import xlrd


def read(path):
    start = time.perf_counter()
    book = xlrd.open_workbook(path, on_demand=False)
    cells = 0
    characters = 0
    number_sum = 0.0
    numeric = (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE)
    others = (xlrd.XL_CELL_BOOLEAN, xlrd.XL_CELL_ERROR)
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            types = sheet.row_types(r)
            values = sheet.row_values(r)
            for kind, value in zip(types, values):
                if kind in numeric:
                    number_sum += value
                    cells += 1
                elif kind == xlrd.XL_CELL_TEXT:
                    characters += len(value)
                    cells += 1
                elif kind in others:
                    cells += 1
    seconds = time.perf_counter() - start
    return cells, characters, number_sum, seconds


def main():
    if len(sys.argv) != 2:
        print("usage: xlrd_read.py FILE", file=sys.stderr)
        return 2
    cells, characters, number_sum, seconds = read(sys.argv[1])
    peak_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print(f"file           {sys.argv[1]} (xlrd {xlrd.__VERSION__})")
    print(f"cells          {cells}, {characters} characters")
    print(f"read time      {seconds:.3f} s")
    print(f"result cells={cells} characters={characters} seconds={seconds:.6f} "
          f"number_sum={number_sum:.6g} peak_kb={peak_kb}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
