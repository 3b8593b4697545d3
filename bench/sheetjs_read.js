// sheetjs_read.js MODULE FILE: one reader of the benchmark comparison
// (tools/bench_compare.sh).
//
// MODULE is the directory of the npm package `xlsx` (installed into the
// build tree by the script, never into the source tree). Reads FILE into a
// buffer, parses it with XLSX.read(buffer, {type: 'buffer', dense: true})
// and walks every cell of every sheet: numbers summed, text lengths
// totalled, booleans and errors counted, so that no value goes unread. Stub
// cells (type 'z') and holes are not counted, as the other readers count
// only cells with a value or text.
//
// Dense sheets come in two shapes, depending on the package's version: the
// sheet itself an array of rows (up to 0.18), or its rows under "!data"
// (from 0.19). A sheet that is neither is walked by its cell addresses.
//
// The time runs from before the file is read to the end of the walk. Prints
// the figures, then a line beginning with "result " of key=value words:
// cells, characters (UTF-16 units of the text cells), seconds, number_sum,
// peak_kb (process.resourceUsage().maxRSS, the getrusage figure).
'use strict';

const fs = require('fs');
const path = require('path');

function cellKind(cell) {
  if (cell === undefined || cell === null) return 'none';
  return cell.t;
}

function walkCell(cell, totals) {
  switch (cellKind(cell)) {
    case 'n':
      totals.numberSum += cell.v;
      totals.cells += 1;
      break;
    case 'd':
      totals.numberSum += cell.v instanceof Date ? cell.v.getTime() : Number(cell.v);
      totals.cells += 1;
      break;
    case 's':
      totals.characters += String(cell.v).length;
      totals.cells += 1;
      break;
    case 'b':
    case 'e':
      totals.cells += 1;
      break;
    default:
      break;
  }
}

function walkRows(rows, totals) {
  for (const row of rows) {
    if (!row) continue;
    for (const cell of row) walkCell(cell, totals);
  }
}

function walkSheet(sheet, totals) {
  if (Array.isArray(sheet['!data'])) return walkRows(sheet['!data'], totals);
  if (Array.isArray(sheet)) return walkRows(sheet, totals);
  for (const key of Object.keys(sheet)) {
    if (key[0] !== '!') walkCell(sheet[key], totals);
  }
  return undefined;
}

function main(argv) {
  if (argv.length !== 2) {
    process.stderr.write('usage: sheetjs_read.js MODULE FILE\n');
    return 2;
  }
  const XLSX = require(path.resolve(argv[0]));
  const start = process.hrtime.bigint();
  const buffer = fs.readFileSync(argv[1]);
  const book = XLSX.read(buffer, { type: 'buffer', dense: true });
  const totals = { cells: 0, characters: 0, numberSum: 0 };
  for (const name of book.SheetNames) walkSheet(book.Sheets[name], totals);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const peakKb = process.resourceUsage().maxRSS;
  process.stdout.write(`file           ${argv[1]} (xlsx ${XLSX.version})\n`);
  process.stdout.write(`cells          ${totals.cells}, ${totals.characters} characters\n`);
  process.stdout.write(`read time      ${seconds.toFixed(3)} s\n`);
  process.stdout.write(
    `result cells=${totals.cells} characters=${totals.characters} ` +
      `seconds=${seconds.toFixed(6)} number_sum=${totals.numberSum.toPrecision(6)} ` +
      `peak_kb=${peakKb}\n`
  );
  return 0;
}

process.exitCode = main(process.argv.slice(2));
