#!/usr/bin/env bash
# tools/bench_compare.sh [ROWS [COLUMNS]]
#
# The benchmark of tools/bench.sh set beside other readers of the same
# workbooks. Builds the optimised configuration, writes (or reuses) the same
# two benchmark workbooks in build/release/bench/ (ROWS and 10 x ROWS rows of
# COLUMNS columns; default 100000 x 10), then a third workbook written by
# another program (bench/writeexcel_workbook.pl: Perl's
# Spreadsheet::WriteExcel, 4 sheets x 65536 rows x 8 columns of numbers,
# dates and 312144 shared strings, 262144 of them unique; run "other"; the
# Debian package libspreadsheet-writeexcel-perl is installed when missing)
# and reads each with four readers:
#   filter   the filter through bench_stream with the counting host, as
#            tools/bench.sh runs it
#   xlrd     bench/xlrd_read.py: the Python reader (Debian python3-xlrd,
#            importable by /usr/bin/python3 only), open_workbook with every
#            sheet parsed in the open, then every cell's value touched
#   SheetJS  bench/sheetjs_read.js: the npm package xlsx (version pinned
#            below, installed into the build tree's bench/node_modules, never
#            into the source tree), XLSX.read of the file's buffer with dense
#            sheets, then every cell's value touched
#   floor    bench/record_walk: the compound file opened and the workbook
#            stream copied out, then its record headers walked with nothing
#            decoded: the least any reader does
# and prints a table: reader, rows, cells, seconds, cells per second, peak
# memory, then the filter's cells per second and peak memory as ratios to
# each of the others, for N, 10N and other.
#
# Seconds: each reader's whole work on the file. filter: the open and the
# reads (bench_stream's "open time" and "read time"; the file is already in
# memory and its type found, as a host has it). xlrd: the open (file read
# included) and the walk. SheetJS: the file read, the parse and the walk.
# floor: the file read, the compound-file parse and stream copy, and the walk;
# the walk alone is given beside it. Peak memory: the maximum resident set of
# each reader's process as /usr/bin/time (-f %M) reports it, one method for
# all four. The filter's includes the stand-in host's two copies of the file
# (see tools/bench.sh), the floor's the same two copies; the interpreters'
# include the interpreter.
#
# Checks: every reader counts the cells it saw that hold a value or text
# (numbers, dates, formulas with their cached result, each cell of a MULRK,
# booleans, errors, shared and inline strings); blank cells and the empty
# padding the script readers put into short rows are not counted. The counts
# of the readers that ran must agree and equal ROWS x COLUMNS (for the other
# program's workbook: the count its writer printed). The filter,
# xlrd and SheetJS also total the characters of the text cells; those totals
# are compared with what the workbook holds (bench/row_cells.h, or the
# writer's count) and a
# difference is reported (bench_stream itself then exits 3: its row still
# shows the figures, with the message in its note). The ways of counting
# could part only over empty cells, and the workbooks hold none: BLANK and
# MULBLANK are left out by the floor and by the filter's count (value and
# text cells), xlrd keeps them only with formatting_info and SheetJS only
# with sheetStubs, neither asked for here. A formula counts once in all four
# (its STRING record is no cell of its own).
#
# A reader that cannot run (no node or npm, no network for the package, no
# xlrd) is shown as "unavailable" in its row, and the other program's
# workbook as "unavailable" when its writer cannot be installed.
# XL_BENCH_SKIP_10N_SLOW=1 skips
# xlrd and SheetJS at 10N (minutes and some GB): their rows say "skipped".
# Each reader's output is kept in BUILD/bench/compare/. Exit status 0 when
# every reader that ran read its file and the checks held; 1 otherwise.
#
# XL_BENCH_BUILD=DIR uses another build directory, configured as
# XL_BENCH_BUILD_TYPE (default RelWithDebInfo) with the release preset's
# link-time optimisation;
# XL_BENCH_JOBS=N limits the build's parallel jobs (default: every core);
# XL_BENCH_NODE_HEAP_MB sets SheetJS's heap limit (default 16384: the 10N
# sheets hold ten million cell objects).
set -euo pipefail
cd "$(dirname "$0")/.."

sheetjs_version=0.18.5  # the npm package xlsx; pinned so that runs compare

rows=${1:-100000}
columns=${2:-10}
for n in "$rows" "$columns"; do
  case "$n" in
    ''|*[!0-9]*) echo "bench_compare.sh: ROWS and COLUMNS must be whole numbers" >&2; exit 2 ;;
  esac
done

bash tools/setup.sh
# /usr/bin/time measures every reader's peak memory the same way.
if [ ! -x /usr/bin/time ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq time
fi

build=${XL_BENCH_BUILD:-build/release}
if [ -z "${XL_BENCH_BUILD:-}" ]; then
  cmake --preset release >/dev/null
else
  cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE="${XL_BENCH_BUILD_TYPE:-RelWithDebInfo}" \
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON >/dev/null
fi
cmake --build "$build" -j "${XL_BENCH_JOBS:-$(nproc)}" \
  --target xlimport make_bench_workbook bench_stream record_walk

out=$(cd "$build" && pwd)/bench
logs="$out/compare"
mkdir -p "$logs"

# xlrd: the system interpreter's package (tools/setup.sh installs it).
xlrd_state=ok
/usr/bin/python3 -c "import xlrd" >/dev/null 2>&1 || xlrd_state="unavailable (no xlrd for /usr/bin/python3)"

# SheetJS: the pinned package in the build tree, installed when missing.
sheetjs_state=ok
sheetjs_module="$out/node_modules/xlsx"
installed_version() {
  node -e 'try { process.stdout.write(require(process.argv[1] + "/package.json").version) } catch (e) {}' \
    "$sheetjs_module" 2>/dev/null || true
}
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  sheetjs_state="unavailable (no node or npm)"
elif [ "$(installed_version)" != "$sheetjs_version" ]; then
  if ! npm install --prefix "$out" --no-audit --no-fund --loglevel=error \
      "xlsx@$sheetjs_version" >"$logs/npm_install.log" 2>&1 ||
      [ "$(installed_version)" != "$sheetjs_version" ]; then
    sheetjs_state="unavailable (npm install failed, see $logs/npm_install.log)"
  fi
fi

# The other program's workbook: its writer, installed when missing.
other_state=ok
if ! perl -MSpreadsheet::WriteExcel -e 1 >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  { $SUDO apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq libspreadsheet-writeexcel-perl; } \
    >"$logs/perl_install.log" 2>&1 || true
  perl -MSpreadsheet::WriteExcel -e 1 >/dev/null 2>&1 ||
    other_state="unavailable (no Spreadsheet::WriteExcel, see $logs/perl_install.log)"
fi

# The value of key `key` in the "result " line of file $2.
result_value() {
  { grep '^result ' "$2" || true; } | tr ' ' '\n' | sed -n "s/^$1=//p" | head -n 1
}

# Runs one reader under /usr/bin/time: measure NAME RUN COMMAND...
# Leaves its output in $logs/RUN_NAME.{out,err,rss} and its exit status in $status.
measure() {
  local name=$1 run=$2
  shift 2
  local base="$logs/${run}_$name"
  status=0
  /usr/bin/time -f %M -o "$base.rss" "$@" >"$base.out" 2>"$base.err" || status=$?
  peak_kb=$(tail -n 1 "$base.rss" 2>/dev/null | tr -cd '0-9')
  peak_kb=${peak_kb:-0}
  log_out="$base.out"
}

# One table line, tab-separated: run reader rows cells characters seconds peak_kb state note
rows_table=()
add_row() { rows_table+=("$(printf '%s\t' "$@")"); }

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
failed=0
for run in N 10N other; do
  if [ "$run" = other ]; then
    n=262144
    file="$out/writeexcel_4x65536x8.xls"
    expected="$file.expected"
    if [ "$other_state" != ok ]; then
      for reader in filter xlrd SheetJS floor; do
        add_row "$run" "$reader" "$n" - - - - "$other_state" ""
      done
      continue
    fi
    # Written again whenever the script is newer than the workbook.
    if [ ! -f "$file" ] || [ ! -f "$expected" ] || [ bench/writeexcel_workbook.pl -nt "$file" ]; then
      echo "   writing $file with Spreadsheet::WriteExcel ..."
      perl bench/writeexcel_workbook.pl "$file" >"$expected"
    fi
    expected_cells=$(result_value cells "$expected")
    expected_chars=$(result_value characters "$expected")
    echo "== $file"
    measure filter "$run" "$build/bench/bench_stream" "$build/filter/libxlimport.so" "$file"
  else
    n=$rows
    [ "$run" = N ] || n=$((rows * 10))
    file="$out/rows${n}x${columns}.xls"
    # Written again whenever the generator is newer than the workbook, as tools/bench.sh does.
    if [ ! -f "$file" ] || [ "$build/bench/make_bench_workbook" -nt "$file" ]; then
      "$build/bench/make_bench_workbook" --rows "$n" --columns "$columns" "$file"
    fi
    echo "== $file"
    measure filter "$run" "$build/bench/bench_stream" --rows "$n" --columns "$columns" \
      "$build/filter/libxlimport.so" "$file"
    expected_cells=$((n * columns))
    expected_chars=$(sed -n 's/.*, \([0-9]*\) expected)$/\1/p' "$log_out")
  fi
  open_s=$(sed -n 's/^open time *\([0-9.]*\) s$/\1/p' "$log_out")
  read_s=$(result_value read_seconds "$log_out")
  if [ "$status" -eq 0 ] || [ "$status" -eq 3 ]; then
    note=$(awk -v o="$open_s" -v r="$read_s" 'BEGIN { printf "open %.3fs + reads %.3fs", o, r }')
    if [ "$status" -eq 3 ]; then
      note="$note; bench_stream status 3: $(head -n 1 "$logs/${run}_filter.err" | sed 's/^bench_stream: //')"
      failed=1
    fi
    add_row "$run" filter "$n" "$(result_value cells "$log_out")" \
      "$(result_value characters "$log_out")" \
      "$(awk -v a="$open_s" -v b="$read_s" 'BEGIN { printf "%.6f", a + b }')" "$peak_kb" ok "$note"
  else
    add_row "$run" filter "$n" - - - - "failed (status $status, see $logs/${run}_filter.err)" ""
    failed=1
  fi

  for reader in xlrd SheetJS; do
    if [ "$reader" = xlrd ]; then state=$xlrd_state; else state=$sheetjs_state; fi
    if [ "$state" != ok ]; then
      add_row "$run" "$reader" "$n" - - - - "$state" ""
      continue
    fi
    if [ "$run" = 10N ] && [ "${XL_BENCH_SKIP_10N_SLOW:-0}" = 1 ]; then
      add_row "$run" "$reader" "$n" - - - - "skipped (XL_BENCH_SKIP_10N_SLOW=1)" ""
      continue
    fi
    echo "   $reader ..."
    if [ "$reader" = xlrd ]; then
      measure xlrd "$run" /usr/bin/python3 bench/xlrd_read.py "$file"
    else
      # The default heap limit is too small for the 10N sheets' cell objects.
      measure sheetjs "$run" node --max-old-space-size="${XL_BENCH_NODE_HEAP_MB:-16384}" \
        bench/sheetjs_read.js "$sheetjs_module" "$file"
    fi
    if [ "$status" -eq 0 ]; then
      add_row "$run" "$reader" "$n" "$(result_value cells "$log_out")" \
        "$(result_value characters "$log_out")" "$(result_value seconds "$log_out")" \
        "$peak_kb" ok ""
    else
      add_row "$run" "$reader" "$n" - - - - "failed (status $status, see ${log_out%.out}.err)" ""
      failed=1
    fi
  done

  measure floor "$run" "$build/bench/record_walk" "$file"
  if [ "$status" -eq 0 ]; then
    open_s=$(result_value open_seconds "$log_out")
    walk_s=$(result_value walk_seconds "$log_out")
    cells=$(result_value cells "$log_out")
    note=$(awk -v o="$open_s" -v w="$walk_s" -v c="$cells" -v r="$(result_value records "$log_out")" \
      'BEGIN { printf "open %.3fs + walk %.4fs of %d records; walk alone %.0f cells/s", o, w, r,
               (w > 0 ? c / w : 0) }')
    add_row "$run" floor "$n" "$cells" - \
      "$(awk -v a="$open_s" -v b="$walk_s" 'BEGIN { printf "%.6f", a + b }')" "$peak_kb" ok "$note"
  else
    add_row "$run" floor "$n" - - - - "failed (status $status, see $logs/${run}_floor.err)" ""
    failed=1
  fi
  rows_table+=("$(printf '%s\texpected\t%s\t%s\t%s\t\t\t\t' "$run" "$n" "$expected_cells" \
    "${expected_chars:--}")")
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo
check=0
printf '%s\n' "${rows_table[@]}" | awk -F'\t' -v load_before="$load_before" \
  -v load_after="$load_after" -v cores="$(nproc)" '
  $2 == "expected" { want_cells[$1] = $4; want_chars[$1] = $5; next }
  {
    k = $1 SUBSEP $2
    runs[$1] = 1; order[++n] = k
    run[k] = $1; reader[k] = $2; rows[k] = $3; cells[k] = $4; chars[k] = $5
    seconds[k] = $6; peak[k] = $7; state[k] = $8; note[k] = $9
  }
  function rate(k) { return (state[k] == "ok" && seconds[k] > 0) ? cells[k] / seconds[k] : 0 }
  function ratio(a, b) { return (a > 0 && b > 0) ? sprintf("%.2fx", a / b) : "-" }
  END {
    printf "%-4s %-8s %9s %10s %10s %12s %9s  %s\n", "run", "reader", "rows", "cells", "seconds",
           "cells/s", "peak MB", "note"
    for (i = 1; i <= n; ++i) {
      k = order[i]
      if (state[k] == "ok")
        printf "%-4s %-8s %9d %10d %10.3f %12.0f %9.1f  %s\n", run[k], reader[k], rows[k],
               cells[k], seconds[k], rate(k), peak[k] / 1024, note[k]
      else
        printf "%-4s %-8s %9d %10s %10s %12s %9s  %s\n", run[k], reader[k], rows[k], "-", "-",
               "-", "-", state[k]
    }
    print ""
    split("N 10N other", names, " ")
    for (r = 1; r <= 3; ++r) {
      name = names[r]
      if (!(name in runs)) continue
      f = name SUBSEP "filter"
      line = sprintf("%-4s filter", name)
      split("xlrd SheetJS floor", others, " ")
      for (o = 1; o <= 3; ++o) {
        k = name SUBSEP others[o]
        line = line sprintf("%svs %s: cells/s %s, peak memory %s", (o == 1 ? " " : "; "),
                            others[o], ratio(rate(f), rate(k)),
                            (state[k] == "ok" && state[f] == "ok") ? ratio(peak[f], peak[k]) : "-")
      }
      print line
    }
    print ""
    bad = 0
    for (r = 1; r <= 3; ++r) {
      name = names[r]
      if (!(name in runs) || !(name in want_cells)) continue
      cell_line = ""; char_line = ""; cells_differ = 0; chars_differ = 0
      split("filter xlrd SheetJS floor", all, " ")
      for (o = 1; o <= 4; ++o) {
        k = name SUBSEP all[o]
        if (state[k] != "ok") continue
        cell_line = cell_line sprintf(" %s %d", all[o], cells[k])
        if (cells[k] != want_cells[name]) cells_differ = 1
        if (chars[k] != "-" && chars[k] != "") {
          char_line = char_line sprintf(" %s %d", all[o], chars[k])
          if (chars[k] != want_chars[name]) chars_differ = 1
        }
      }
      printf "%-4s cells:%s; the workbook holds %d: %s\n", name, cell_line, want_cells[name],
             cells_differ ? "DIFFER" : "agree"
      printf "%-4s characters:%s; the workbook holds %s: %s\n", name, char_line, want_chars[name],
             chars_differ ? "DIFFER" : "agree"
      if (cells_differ || chars_differ) bad = 1
    }
    printf "\nload average %s before the runs, %s after, %d cores\n", load_before, load_after, cores
    exit bad
  }' || check=1

if [ "$check" -ne 0 ] || [ "$failed" -ne 0 ]; then
  echo "bench_compare.sh: a reader failed or the counts differ (outputs in $logs)" >&2
  exit 1
fi
