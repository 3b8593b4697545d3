#!/usr/bin/env python3
"""The layer check on a small tree: it accepts includes that run downward or
stay in a layer and names each one that runs upward or leaves the layers."""

import pathlib
import subprocess
import sys
import tempfile

FILES = {
    "filter/frame/base/reader.h": '#include "core/common/block_file.h"\n',
    "filter/format/fonts.cpp": '#include "filter/format/fonts.h"\n#include "filter/frame/base/reader.h"\n',
    "filter/format/fonts.h": "",
    "filter/sheet/cells.cpp": '#include <cstdint>\n#include "filter/format/fonts.h"\n',
}


def run(script, extra):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in {**FILES, **extra}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        done = subprocess.run([sys.executable, script, folder], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    script = sys.argv[1]
    faults = []
    status, out = run(script, {})
    if status != 0:
        faults.append(f"a tree in order was refused:\n{out}")
    status, out = run(script, {
        "filter/frame/base/bad.cpp": '#include "filter/sheet/cells.h"\n',
        "filter/format/worse.cpp": '\n  #  include "host/recording_host.h"\n',
        "core/common/leak.h": '#include "filter/frame/base/reader.h"\n',
    })
    if status != 1:
        faults.append(f"upward includes passed (status {status})")
    for expected in ("filter/frame/base/bad.cpp:1: includes filter/sheet/cells.h, of filter/sheet/ above filter/frame/base/",
                     "filter/format/worse.cpp:2: includes host/recording_host.h, outside the filter's layers",
                     "core/common/leak.h:1: includes filter/frame/base/reader.h, of filter/frame/base/ above core/common/"):
        if expected not in out:
            faults.append(f"missing: {expected}\n{out}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
