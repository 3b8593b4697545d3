#!/usr/bin/python3
"""compare.py [options] CORPUS: runs the viewer (xlview --json) and an
independent reader (xlrd_dump.py; for files xlrd refuses a second reader,
below) over every spreadsheet file under CORPUS and compares what they make
of it, every compared field of every file to the end.

Files: every file under CORPUS (recursively) whose extension is .xls, .xlw,
.xlc or .xlt (any case), and every other file whose type the viewer
recognises (it answers something other than "file type not recognised").

Both sides are reduced to one normalized shape (see xlrd_dump.py):
    {"status": "ok" | "refused", "reason": ..., "sections": [{"name", "kind", "hidden",
                                                               "columns", "cells"}]}
The compared subset is, after the verdict, the sections (below) and
COMPARED_SECTION_FIELDS of each pair of them, then the cells of every pair,
then the file's fonts and number formats, then its cell styles, then per
pair its hyperlinks, page header and footer, then per pair its merged
ranges and row heights (below), then per pair its page breaks and print
ranges (compare_print.py), then the drawing objects of BIFF2 to BIFF5
sheets with Gnumeric's (compare_objects.py, its own header; counted in the
summary as objects compared and agreeing); nothing else is compared yet. A verdict
that differs is the file's one difference (nothing else is comparable);
otherwise every difference of every field is reported. Besides, for every
file the filter opens, its document properties against Apache POI's
(compare_props.py has the rules), whichever reader judged the rest; the
summary line counts the properties compared and agreeing. They are compared
and counted whatever became of the rest: in a file whose comparison failed
(the viewer's or the reader's side; a failing viewer's side has none of
them, so they count as compared and not agreeing, and their differences are
not listed: the failure is), and in a file the filter opened and then
aborted (the properties go out at the first section's start; refused by
both, such a file differs when its properties do); a file whose open was
refused has none, counted as "in files the filter does not open".

Sections: the two lists are paired first by name (a name that each side
gives to exactly one section), then what is left in order, each of our
sections taking the reader's first one left of the same kind. A section of
ours without a partner is one difference, "sections[i]" (ours its name and
kind, theirs "absent"); one of the reader's without a partner is
"reader_sections[j]" (j its index in the reader's list). Every other field
names our index i, whatever the reader's index of the pair's partner: a
sheet that only we show (xlrd drops a sheet that holds only drawings) costs
one difference, not a flood of misaligned cells in the sheets after it.

A field the reader does not give (a section without "columns", "cells",
"merged", "rows", "hyperlinks" or "header_footer", a view without "fonts",
"formats" or "xfs") is not compared.

Columns: our side is the list of SoColumnWidth calls between SoOpenColumns and
SoCloseColumns ({"width" in twips, "hidden": flags & 4}), column 0 first; the
reader's side is xlrd's colinfo_map. Every column the reader reports that lies
within the columns we sent is compared, in column order: first "hidden", then
"width" when the expected width can be derived from the reader's record:
    COLINFO     width = coldx / 2.32, the fraction dropped
    COLWIDTH    width = coldx x H x 58 / 25600, rounded down, where H is the
                height of the workbook's first font as the reader decoded it;
                not compared when the reader has no font
A column the reader knows only from a COLUMNDEFAULT record has no width to
compare. The field is "sections[i].columns[c].hidden" or ".width"; when the
reader could not read the columns, "sections[i].columns" shows why.

Cells: our side is the view's cells [row, column, kind, value] (kinds
"number", "integer", "boolean", "error", "value" for a value cell that
carries no value, "text" with the view's text: the characters the filter
sent, decoded to UTF-8 from the character set it named, tab and line feed
controls as U+0009 and U+000A); the reader's side is xlrd's cells of the same
shape (kinds "number", "date", "boolean", "error", "text" with the text's
source, see xlrd_dump.py), within the columns the viewer asks for
(WANTED_COLUMNS). Position by position, row by row:
  - every number or date, boolean and error the reader reports must be ours
    at the same row and column with the same value: numbers are the same
    double bit for bit (an integer of ours counts as its double), error codes
    equal (ERROR_NAMES maps the viewer's names to the codes);
  - every number, integer, boolean and error of ours must be the reader's in
    the same way;
  - a formula whose cached result is an error or the empty string reaches
    the host as a value cell without a value, which the reader sees as that
    error or as an empty text: ours "value" against the reader's error or
    empty text agree; against anything else (a number, a non-empty text,
    nothing) they differ;
  - every text the reader reports must be ours at the same row and column,
    the same text once the reader's is reduced to what the filter is to
    deliver (below), and every text of ours must be the reader's so. The
    reduction is what the filter documents it leaves out or replaces, and
    nothing else:
        carriage returns (U+000D) in LABEL, STRING and shared-string texts;
            an RSTRING text (font runs) keeps them, as the filter sends it
        in shared strings (LABELSST) also every other character below
            U+0020 but tab and line feed, and U+2001 to U+200E (typographic
            spaces and direction marks)
        in shared strings of a BIFF8 workbook whose double-byte family is
            Shift-JIS (a CODEPAGE record of 932 or a COUNTRY record of 81,
            see yen_for_backslash), every backslash becomes U+00A5 (yen sign)
    Anything else that parts the texts is a difference: characters the
    filter decoded in another character set, texts cut short, a text of
    ours where the reader has none, or the reverse.
A reader that does not name a text's source (the second reader) has its
texts reduced as those of a cell's own record (carriage returns dropped).
When the second reader (Gnumeric) judges the file, what its file format
keeps and drops changes the cell rules, for that reader only:
  - formula cells: Gnumeric stores a formula's expression and no cached
    value, and lists every formula position (every cell of an array
    formula's extent) in "formula_cells", not in "cells". No value is
    compared there: such a position is left out of the comparison, our cell
    there (if any) neither a difference nor counted among the positions
    compared or equal;
  - dates: Gnumeric gives a date as "number" (the format is not with the
    value); its number is our number whether the filter sent a number or a
    date serial, compared bit for bit as above;
  - empty texts: Gnumeric keeps no cell for an empty text, so an empty text
    of ours where it has no cell agrees (a position compared and equal);
  - carriage returns: Gnumeric removes them from every text, so our texts
    are compared without them too (also the RSTRING texts that keep them).
The field is "sections[i].cells[R,C]" (R, C from 0), the values "KIND VALUE"
(numbers in their shortest exact form, texts as JSON strings, the reader's
text reduced as above) or "absent". Two texts longer than TEXT_SHOWN
characters are shown cut alike, from TEXT_CONTEXT characters before the first
one where they part: "@OFFSET:" the part "..." "(N characters)" the length.

Fonts: the filter sends the font table and one font style per font once per
open, in the reads of the first section; the view lists them with the
section that received them. Our side is the fonts of all sections by number
(the first section that lists a number gives it); the reader's is xlrd's
font_list without the font it makes up at index 4 (fonts are numbered 0, 1,
2, 3, 5, ...: xlrd's font_list[n] is our font n). Each of the reader's fonts,
in order, must be ours with (field "fonts[N].ATTRIBUTE"):
    name        the same text
    size        our SoSetFontSize value (null: none sent, counts as 0) is
                xlrd's height (twips) // 10
    bold        ours (weight >= 700, as the filter decides) is xlrd's
                weight >= 700 (not its flag bit: BIFF5-8 FONT records carry
                both and they can disagree)
    italic, strikeout (xlrd struck_out), outline, shadow: the flag bits
    underline   ours (single or double, accounting or not) is xlrd's
                underline_type != 0; double_underline ours is xlrd's
                underline_type 0x02 or 0x22
    superscript, subscript: xlrd's escapement 1 and 2
    colour      xlrd's colour_index 0x7FFF (the window text colour) is our
                automatic colour ("auto"); any other index is compared through
                xlrd's colour_map: the red, green and blue of its entry against
                the low 24 bits of our colour word (0x??BBGGRR; the high byte
                tags the word's source within the filter and is not
                compared). An index the map holds as None (a system colour)
                or does not hold has no RGB to compare: it is not compared.
                Entry 56 of the built-in palette is 003396 in the filter's
                table and 003366 in xlrd's: without a PALETTE record the
                filter's value is expected (xlrd_dump.py).
A font of ours that the reader does not have is a difference too
("fonts[N]": "absent" on their side).
Number formats: every index of xlrd's format_map that comes from a FORMAT
record of the file, and every built-in index 0-58 xlrd adds itself, must be
among our number_formats (the indexes of the SoOpenTag(0xA0100000, index |
0x01000000 [+ section flag]) definitions, of all sections); xlrd's own
additions 59-81 (locale formats no file defines) are not compared. Field
"number_formats[N]", ours "absent" vs theirs "record" or "standard". Files
the reader read without formatting (its formatted open failed) have no
fonts or formats to compare.

Cell styles: the filter sends one cell style per XF record once per open,
in the reads of the first section (the view's "cell_styles"), and names each
cell's XF and number format in the call that begins the cell. Our side is the
styles of all sections by XF index (the first section that sends one gives
it) and each listed cell's xf and format; the reader's is xlrd's xf_list and
sheet.cell_xf_index of its formatted open. Not compared when that open
failed, when xlrd made its XFs up from BIFF2 cell attribute bytes (its
biff_version 20: the file has no XF records, and the filter sends no styles
either), or when we received no cell style at all. In this order:
    sections[i].cells[R,C].xf  every cell both sides list: our XF index is
                xlrd's cell_xf_index
    cell_styles[X]  every XF of xlrd's list is one of ours and the reverse
                ("absent" on the missing side)
and per XF of xlrd's list, with what xlrd read turned into what the filter
is to send by the filter's own maps (XF_MAPS below):
    font        our SoSetFont is xlrd's font_index
    format      every listed cell of ours with XF X names xlrd's format_key
                of X as its number format (the XF's format is not in its
                style: the filter keeps it in a table and names it per cell).
                xlrd replaces a format key its format_map lacks by 0; the
                filter names the key the record holds: a format of ours that
                xlrd's format_map lacks agrees with its 0
    protection  2 when locked, OR 1 when the formula is hidden
    horizontal  general 5, left 1, centre 3, right 2, fill 11, justified 4,
                centre across 9; distributed (7) is sent as justified
    vertical    top 1, centre 3, bottom 2, justified 4 (the alignment word's
                high half); distributed (4) is sent as justified, codes
                beyond as bottom; BIFF2 and BIFF3 have no vertical field and
                both sides take bottom
    wrap        BIFF3 and later: xlrd's text_wrapped; BIFF5 and later also
                on for vertical justified (3), which wraps; BIFF2 sends none
    orientation BIFF4 and later, from xlrd's rotation (it turns the BIFF4
                and BIFF5 orientation codes into rotations 0, 255, 90, 180):
                255 stacked 4, 46-90 counter-clockwise 1, 136-180 clockwise
                3, anything else horizontal 0; BIFF2 and BIFF3 send none
    fill        patterns 1 to 18 (BIFF3 and BIFF4: 1 to 19) as (kind,
                percent) from the pattern table; pattern 0 and patterns
                beyond the table send no fill. BIFF2 has one shade (xlrd's
                pattern 17, (13, 20)) sent without colours; otherwise the
                fore colour is the pattern colour and the back colour the
                background colour, compared as the font colours are (the
                RGB through xlrd's colour_map, an index without one not
                compared), the index first reduced modulo the filter's
                palette size as the filter does (xlrd_dump.py xf_colour_of)
    borders     top, left, bottom, right: the line style as (host style,
                width) through the border table of the version (BIFF8 styles
                8 to 13 are broken lines, 128, widths 30 and 10; 14 and 15
                no line); BIFF2 pens keep width 5 and their colour and are
                compared by style only; the colour as the fill colours,
                except that a BIFF3 index above 16 is sent as black (0)
The field is "cell_styles[X].FIELD" (".fill.kind", ".borders.top.style",
...). A number format of ours shows the cell that named it.

Hyperlinks (BIFF8 HLINK records): the filter tags the top-left cell of each
link's range when that cell comes from a NUMBER, RK, MULRK or LABELSST record
(a LABEL, FORMULA, BLANK or absent cell carries no tag, so its link never
reaches the host); the view lists each tagged cell's link with its target
kind ("url", "file" or null), target, location and description, resolved
through the attribute block and the registered strings. The reader's side is
xlrd's hyperlink_list, each with the record type of its top-left cell (the
walk of xlrd_dump.py). Compared per section, by top-left position: ours is
the one link the view lists there; of xlrd's links with that top-left the
last in record order (the filter looks a cell's link up newest first, so a
later HLINK of the same cell replaces an earlier one, as it does in xlrd's
own hyperlink_map):
    every link of xlrd's whose top-left cell is one of those four records
        and lies within WANTED_COLUMNS must be ours there
    every link of ours must be xlrd's there, on such a cell
    kind        xlrd's type "url" is "url"; "local file" and "unc" (a target
                held as a plain string) are "file"; "workbook" (a location
                only) has no target, null
    target      xlrd's url_or_path, for a URL, a UNC string and a file path
                without a block behind it; a file moniker's
                up-level count the filter writes as "../" per level where
                xlrd writes "..\\" (compared so); a file path with a block
                behind it is not compared: xlrd prefers the block's text,
                the filter sends the 8-bit path (in the corpus's one such
                link, sheetjs/hyperlink_stress_test_2011.xls row 6, the
                block holds 8-bit text that xlrd decodes as UTF-16)
    location    xlrd's textmark
    description xlrd's desc
The field is "sections[i].hyperlinks[R,C]" (present vs absent, the reader's
side naming the cell record when it is not one the filter tags) or
".kind", ".target", ".location", ".description" (null for a part missing).

Page header and footer: xlrd 1.2 keeps neither, so the reader's side is the
code string of the sheet's HEADER and FOOTER records as xlrd_dump.py reads
them with xlrd's string readers. Our side is the view's composed text (see
trace_view.h): per part &L, &C or &R and its text, &P, &D, &T for the fields,
the sheet and file names as plain characters. The reader's string is put
into that form as the filter documents it treats the codes
(header_footer_form): text before the first &L, &C or &R opens a centre
part; &B &U &E &S &X &Y, font sizes (&0 to &9 and the digits after), font
names (&"..." ), && and every other code send nothing; &A is the section's
name, &F the file's name, &Z the directory of its full path with its '/',
&Z&F the full path, &Z before '&' and a letter nothing; an '&' that ends the
string nothing. BIFF8 strings are cut to the count's low byte, as the filter
reads them. A record that is absent and one that is empty agree. The fields
are "sections[i].header" and "sections[i].footer".

Merged ranges: our side is the view's "merged", one [first row, last row,
first column, last column] (inclusive) per SoMergedRange between
SoOpenMergedCells and SoCloseMergedCells; the reader's is xlrd's
merged_cells of its formatted open, (rlo, rhi, clo, chi) with the high ends
exclusive, taken as (rlo, rhi - 1, clo, chi - 1). Compared per section as
multisets, order free (the filter sends the ranges in record order, and
writers split a sheet's set over MERGEDCELLS records as they like): every
range, whatever its columns (WANTED_COLUMNS does not apply: the filter
sends every range of the sheet). Not compared when the formatted open
failed. The field is "sections[i].merged[R0:R1,C0:C1]" (inclusive), the
values "range" (or "range xN" for a range listed N times) or "absent".
The second reader (Gnumeric) gives its ranges in its own order, high ends
exclusive as xlrd's, and keeps a range once: for it the two sides are
compared as sets (a range of ours listed twice is one range).

Row heights: our side is the view's "row_heights", the height word (twips)
of each SoSetAttribute(145, 3, height, 0) that ended a row of the grid, row
0 first: only the rows the filter sent are compared. The reader's side is
xlrd's rowinfo_map (one entry per ROW record) and the sheet's
default_row_height of its formatted open. Per row sent:
    a row with a ROW record: 0 when the record's hidden bit (0x0020 of its
        options) is set, else its height with bit 15 taken off. Bit 15 marks
        "default height" in the BIFF2 to BIFF4 forms; the filter, like xlrd,
        keeps the low 15 bits as the height whether or not it is set, and
        the BIFF2 form (0x0008, no hidden bit) is read the same way. The
        height-mismatch bit (0x0040) changes nothing sent
    a row without a ROW record: the sheet's DEFAULTROWHEIGHT (0x0225) height,
        0 when that record's hidden bit is set; not compared when the sheet
        has no such record of its own (the filter then keeps the height of
        the sheet before, or 255 for the first) or is BIFF2, whose form
        (0x0025) xlrd does not read
A ROW record for a row beyond the rows sent is not compared. xlrd keeps the
last ROW record of a row, the filter the first (row_cache.cpp): a row with
two records of different heights shows as a difference. The field is
"sections[i].row_heights[R]", ours the height sent, theirs the expected
height and the record it comes from ("510 (ROW)", "255 (DEFAULTROWHEIGHT)").
Not compared when the formatted open failed.

Readers: xlrd_dump.py judges every file it reads. When it refuses one and a
second reader is at hand, that reader's view (the same normalized shape,
with only the fields it can give) is compared instead when it reads the
file: --second-reader SCRIPT names it, else gnumeric_dump.py beside this
file is used when it exists and ssconvert is on PATH; neither at hand, the
file is compared with xlrd's refusal. Each file records the reader that
judged it: "xlrd", "gnumeric" (the second reader) or "none" (both refused,
or no second reader).

Each file is classified as
    agree       same verdict (ok) and no difference; or the reader reads
                the file but finds no section and the filter answers -3
    refused     refused by both sides, for whatever reasons
    differ      at least one difference: field, ours, theirs, each known
                when an entry of the known-differences list covers it
    failure     our side crashed, timed out, printed a sanitizer report, saw
                protocol errors or printed nothing usable; never covered by the
                list. Also a failure of a reader's script itself.

Known-differences list: one entry per line, '#' starts a comment line,
    FILE | FIELD[=OURS vs THEIRS[ in FORM]] | REASON
each under a group header naming its cause and which side is right,
    ## CAUSE: <one line> | side: <side>
the side one of "reader's fault" (the filter is right), "filter limit" (a
documented limit: the reader is right), "filter fault" (to be mended),
"damaged file" (the file breaks the format) or "by design" (both read it
right and show it differently); an entry of another side than its group's
opens its reason with '[<side>] '. A group runs to the next header.
FILE is one corpus-relative path, literal. FIELD is one field of the report,
literal ('status', 'sections[1]', 'sections[2].name', 'fonts[5].colour',
'cell_styles[17].borders.top.style', 'sections[0].row_heights[8]'); brackets
are part of the name. A cell entry names one section and one cell or an
inclusive range of rows and columns, from 0, as the report numbers them:
'sections[S].cells[R,C]' or 'sections[S].cells[R0:R1,C0:C1]', with '.xf'
after it for the cells' XF indexes; it covers the cell differences of that
section within the range. OURS, THEIRS and FORM are optional globs that
narrow an entry, over the values shown in the report, FORM over the
reader's account of the file ('BIFF8 workbook', 'BIFF3 worksheet',
'unread' when it refused). A line '# xlrd: VERSION' declares the xlrd
version the list was reviewed against: the run ends with "compat: xlrd X
found, the known list was written against Y" (exit status 1) when
--python's xlrd is another. Each difference is covered by the first entry
that covers it. Errors, listed under "Known-list problems", each failing
the run: an entry without a reason; one under no group header; a group
header of another form, with an unknown side or without entries (the
entries under a bad header are not read); an unknown side of an entry; a
malformed entry; a wildcard ('*', '?', '[') in FILE or ('*', '?') in
FIELD; a field that names cells other than
as above; an entry that covers no difference of this run (stale); a cell
range wider than the bounding box of the differences it covers ("too
wide: differences only in ..."); an entry of any other field that covers
more than one difference (a field can part in several values, e.g. the
formats an XF's cells name: each needs its own entry, told apart by its
values, so that a new value is never taken as known). Before anything else
the known-list reader is run over KNOWN_LIST_CASES and GROUP_CASES and the
width rules over ENTRY_WIDTH_CASES (self_test): a reader that would take an
entry without a reason or a group saying which side is right, or one that
names more than one file, field or range, as known ends the run with
"compat: SELF-TEST FAILED" and exit status 1. The chart fields' entries
('charts[', 'reader_charts[') are matched by the charts run
(compare_charts.py), every other entry by this one, each with the same
stale and width checks.

Report: a summary line (the xlrd version; files and the reader that judged
them; agree, differ, refused, failures; cell positions compared, equal,
covered by an entry and unexplained; the other differences known and
unexplained; known-list problems), a table of the differing files with
their counts, every unexplained difference (the first SHOWN_PER_FILE per
file, then "... and N more"), the failures and the known-list problems.
--report-dir gets report.txt (the same) and results.json: per file its
class, reader, form, verdicts and counts and its first unexplained
differences, no views.

Charts (--charts): compare_charts.py, with compare_legends.py for the
legends and pie slices. A legend entry whose SERIESTEXT name stands where
Gnumeric shows the series' name as #REF! (the reference was lost, the file
keeps the cached name) is not comparable: the summary counts those apart.

Exit status: 0 when every difference is known and the list is clean; 1 on
any unexplained difference, failure or list problem; 77 when CORPUS or
xlrd is absent (nothing compared); 2 for usage.
"""
import argparse
import collections
import concurrent.futures
import fnmatch
import json
import os
import re
import shutil
import struct
import subprocess
import sys

import compare_pictures
import compare_props
import compare_print
import content_kinds
import reader_cache

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import compare_objects  # noqa: E402  (the drawing objects, a module of its own)
EXTENSIONS = (".xls", ".xlw", ".xlc", ".xlt")
COMPARED_SECTION_FIELDS = ("name", "kind", "hidden", "columns")
# What the filter leaves out of a text or puts in its place (see
# reader_text): carriage returns but in texts with font runs; in shared
# strings also the other characters below U+0020 but tab and line feed, and
# U+2001 to U+200E.
CARRIAGE_RETURN = "\r"
SHARED_KEPT_CONTROLS = "\t\n"
SHARED_DROPPED_SPACES = range(0x2001, 0x200F)
BACKSLASH, YEN = "\\", "\u00a5"
# The double-byte families a CODEPAGE or a COUNTRY record names to the filter.
DOUBLE_BYTE_CODE_PAGES = {932: "Shift-JIS", 949: "Korean", 950: "Traditional Chinese"}
DOUBLE_BYTE_COUNTRIES = {81: "Shift-JIS", 82: "Korean", 886: "Traditional Chinese"}
TEXT_SHOWN = 100      # a longer text is shown cut around its first difference
TEXT_CONTEXT = 20     # characters shown in front of the first difference
WANTED_COLUMNS = 256  # the viewer's default column range, 0-255
# The viewer names the error codes it knows and writes any other as its number.
ERROR_NAMES = {0x00: "#NULL!", 0x07: "#DIV/0!", 0x0F: "#VALUE!", 0x17: "#REF!", 0x1D: "#NAME?",
               0x24: "#NUM!", 0x2A: "#N/A"}
ERROR_CODES = {name: code for code, name in ERROR_NAMES.items()}
# Font numbering and the attributes compared (see the header).
WEIGHT_BOLD = 700
AUTOMATIC_COLOUR_INDEX = 0x7FFF
DOUBLE_UNDERLINES = (0x02, 0x22)
ESCAPEMENT_SUPERSCRIPT, ESCAPEMENT_SUBSCRIPT = 1, 2
LAST_BUILT_IN_FORMAT = 58
# What the filter sends for the fields of an XF record (see the header).
XF_MAPS = {
    "horizontal": [5, 1, 3, 2, 11, 4, 9], "horizontal_beyond": 4,
    "vertical": [1, 3, 2, 4, 4], "vertical_beyond": 2,
    "patterns": [(13, 100), (13, 50), (13, 80), (13, 40), (7, 0), (8, 0), (9, 0), (10, 0),
                 (13, 60), (13, 70), (1, 0), (2, 0), (3, 0), (4, 0), (5, 0), (6, 0),
                 (13, 20), (13, 10), (13, 0)],
    # line style: (host style, width); beyond the table no line, width 10
    "borders": [(1, 10), (0, 10), (8, 30), (128, 30), (128, 30), (8, 60), (2, 60), (32, 30)],
    "borders8": [(1, 10), (0, 10), (8, 30), (128, 30), (128, 30), (8, 60), (2, 60), (32, 30),
                 (128, 30), (128, 10), (128, 30), (128, 10), (128, 30), (128, 30)],
    "border_beyond": (1, 10),
}
PATTERN_COUNT_BIFF5 = 18   # BIFF5 to BIFF8
PATTERN_COUNT_BIFF3 = 19   # BIFF3, BIFF4
BIFF2_PEN_WIDTH = 5
LAST_BIFF3_BORDER_COLOUR = 16
VERTICAL_JUSTIFIED = 3
XLRD_FAKED_XFS = 20  # xlrd's biff_version for a BIFF2 file without XF records
BORDER_SIDES = ("top", "left", "bottom", "right")
COLINFO_COLDX_PER_TWIP = 2.32
COLWIDTH_SCALE, COLWIDTH_DIVISOR = 58, 25600
SKIP = 77
SHOWN_PER_FILE = 20  # unexplained differences listed per file

# The viewer's open codes (xlview prints "open refused: CODE").
OPEN_REASONS = {-2: "damaged", -3: "nothing_to_show", -4: "encrypted", -5: "no_workbook",
                -6: "no_memory"}
SANITIZER_EXIT = 86
SANITIZER_REPORT = re.compile(
    r"==\d+==ERROR: |AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|"
    r"runtime error:|SUMMARY: \w+Sanitizer")
NOT_RECOGNISED = "file type not recognised"
XLRD_FORMS = {20: "BIFF2", 21: "BIFF2", 30: "BIFF3", 40: "BIFF4", 45: "BIFF4", 50: "BIFF5", 70: "BIFF5",
              80: "BIFF8"}


def sanitizer_env():
    """The environment for our side: the filter handles failed allocations, so
    the sanitizer must let them fail; a sanitizer report ends with its own exit
    status. Options already set come first, ours override them."""
    env = dict(os.environ)
    ours = {"ASAN_OPTIONS": "allocator_may_return_null=1:exitcode=%d" % SANITIZER_EXIT,
            "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1:exitcode=%d" % SANITIZER_EXIT}
    for name, value in ours.items():
        env[name] = (env[name] + ":" + value) if env.get(name) else value
    return env


VIEWER_BACKSTOP_SECONDS = 3600


def load_average():
    try:
        with open("/proc/loadavg") as f:
            return "load average " + " ".join(f.read().split()[:3])
    except OSError:
        return "load average unknown"


def run(argv, timeout, env=None):
    """(returncode or None on time-out, stdout, stderr) of argv, no shell."""
    try:
        done = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout, env=env)
    except subprocess.TimeoutExpired as expired:
        return None, expired.stdout or b"", expired.stderr or b""
    return done.returncode, done.stdout, done.stderr


def first_line(data, limit=200):
    text = data.decode("utf-8", "replace").strip()
    return (text.splitlines() or [""])[0][:limit]


def ours_raw(args, path):
    """The viewer's --json of path, parsed: (raw, code, stderr, failure text
    or None); raw is None when the viewer did not recognise the file type."""
    argv = [args.xlview, "--json", args.library, path]
    # The viewer judges its own hangs by counted work and its watchdog
    # (host/work_budget.h, host/watchdog.h); the time-out is only a far
    # backstop, the same on any machine, never the verdict.
    code, out, err = run(argv, VIEWER_BACKSTOP_SECONDS, sanitizer_env())
    errtext = err.decode("utf-8", "replace")
    if code is None:
        return None, code, err, "backstop: the viewer still ran after %ss (%s)" % (
            VIEWER_BACKSTOP_SECONDS, load_average())
    if SANITIZER_REPORT.search(errtext) or code == SANITIZER_EXIT:
        report = [l for l in errtext.splitlines() if SANITIZER_REPORT.search(l)]
        return None, code, err, "sanitizer report: " + (report[0] if report else first_line(err))[:200]
    if code < 0:
        return None, code, err, "killed by signal %d" % -code
    if code == 1 and not out.strip() and NOT_RECOGNISED in errtext:
        return None, code, err, None
    if code not in (0, 1):
        return None, code, err, "exit status %d: %s" % (code, first_line(err))
    try:
        raw = json.loads(out.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        return None, code, err, "unreadable --json output (%s)" % error
    if raw.get("errors"):
        return None, code, err, "protocol errors: %s" % raw["errors"][0]
    return raw, code, err, None


def ours_view(args, path):
    """Our side, normalized: (view, failure text or None). view is None when
    the viewer did not recognise the file type."""
    raw, code, err, failure = ours_raw(args, path)
    if failure:
        return None, failure
    if raw is None:
        return {"status": "refused", "reason": "unrecognised", "sections": [],
                "detail": first_line(err)}, None
    if any("columns" not in s for s in raw.get("sections", [])):
        return None, "the viewer's --json has no \"columns\" (an older viewer?)"
    if any("fonts" not in s or "number_formats" not in s for s in raw.get("sections", [])):
        return None, "the viewer's --json has no \"fonts\" (an older viewer?)"
    if any("cell_styles" not in s for s in raw.get("sections", [])):
        return None, "the viewer's --json has no \"cell_styles\" (an older viewer?)"
    if any("hyperlinks" not in s or "header" not in s for s in raw.get("sections", [])):
        return None, "the viewer's --json has no \"hyperlinks\" (an older viewer?)"
    if any("merged" not in s or "row_heights" not in s for s in raw.get("sections", [])):
        return None, "the viewer's --json has no \"merged\" (an older viewer?)"
    fonts, formats, styles = {}, set(), {}
    for s in raw.get("sections", []):
        for font in s["fonts"]:
            fonts.setdefault(font["number"], font)
        formats.update(s["number_formats"])
        for style in s["cell_styles"]:
            styles.setdefault(style["xf"], style)
    sections = [{"name": s["name"], "kind": s["kind"], "hidden": s["hidden"],
                 "columns": [{"width": c["width"], "hidden": c["hidden"]} for c in s["columns"]],
                 "cells": [[c["row"], c["column"], c["kind"],
                            c.get("text") if c["kind"] == "text" else c.get("value")]
                           for c in s["cells"]],
                 "cell_xfs": [[c["row"], c["column"], c["xf"], c.get("format")]
                              for c in s["cells"] if c["xf"] is not None],
                 "hyperlinks": s["hyperlinks"], "header": s["header"], "footer": s["footer"],
                 "merged": s["merged"], "row_heights": s["row_heights"],
                 "objects": s.get("objects", []),
                 **compare_print.our_fields(s)}
                for s in raw.get("sections", [])]
    view = {"status": "ok", "reason": None, "sections": sections, "file_type": raw["file_type"],
            "detail": None, "fonts": fonts, "number_formats": sorted(formats), "cell_styles": styles,
            "properties": [p for s in raw.get("sections", []) for p in s.get("properties", [])],
            "doc_charsets": [c for s in raw.get("sections", []) for c in s.get("doc_charsets", [])]}
    if raw["open"] != 0:
        view.update(status="refused", reason=OPEN_REASONS.get(raw["open"], "open %d" % raw["open"]),
                    detail="open %d" % raw["open"])
    elif raw["aborted"]:
        view.update(status="refused", reason="aborted", detail=first_line(err))
    if (code == 0) != (view["status"] == "ok"):
        return None, "exit status %d does not fit the open result %d" % (code, raw["open"])
    return view, None


def reader_view(args, script, path):
    """One reader's side, script run by --python over path: (view, failure
    text or None)."""
    name = os.path.basename(script)
    cache = getattr(args, "cache_dir", None)
    key = reader_cache.digest(reader_identity(args, script), reader_cache.file_digest(path)) \
        if cache else None
    kept = reader_cache.get_json(cache, "views", key)
    if kept is not None:
        return kept, None
    # A reader's time-out is a far backstop too: a reader still running then
    # is a failure of the run, never a verdict on the file.
    code, out, err = run([args.python, script, path], args.timeout)
    if code is None:
        return None, "backstop: %s still ran after %ss (%s)" % (name, args.timeout, load_average())
    if code != 0:
        return None, "%s exit status %d: %s" % (name, code, first_line(err))
    try:
        view = json.loads(out.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        return None, "%s output unreadable (%s)" % (name, error)
    reader_cache.put(cache, "views", key, out)
    return view, None


SIBLING_IMPORT = re.compile(r"^import (\w+)", re.MULTILINE)


def reader_identity(args, script):
    """What a reader script's output depends on besides the file: its
    sources (the script and the modules beside it that it imports) and the
    readers' versions (args.reader_versions)."""
    identities = args.__dict__.setdefault("reader_identities", {})
    if script not in identities:
        with open(script, encoding="utf-8", errors="replace") as f:
            imported = SIBLING_IMPORT.findall(f.read())
        siblings = [os.path.join(os.path.dirname(script), m + ".py") for m in imported]
        sources = [script] + sorted(p for p in siblings if os.path.isfile(p))
        identities[script] = reader_cache.digest(args.python, args.reader_versions,
                                                 reader_cache.sources_digest(*sources))
    return identities[script]


def theirs_view(args, path):
    """The side we are compared with: (view, the reader that judged the file
    ("xlrd", "gnumeric" or "none"), failure text or None). xlrd's view, or,
    when xlrd refuses the file and a second reader is at hand, that
    reader's view when it reads the file."""
    theirs, failure = reader_view(args, args.xlrd_dump, path)
    if failure or theirs["status"] == "ok":
        return theirs, "xlrd", failure
    if args.second_reader is None:
        return theirs, "none", None
    second, failure = reader_view(args, args.second_reader, path)
    if failure or second["status"] == "ok":
        return second, "gnumeric", failure
    return theirs, "none", None


def form_of(theirs):
    book = theirs.get("book")
    if theirs["status"] != "ok" or not book:
        return "unread"
    return "%s %s" % (XLRD_FORMS.get(book["biff_version"], "BIFF?"),
                      "workbook" if book["globals"] else "worksheet")


def verdict(view):
    """The verdict as the report shows it. A file the reader reads whole but
    finds no section in is "ok:no_sections": the filter should answer it
    with -3 (nothing to show), see same_verdict."""
    if view["status"] != "ok":
        return "refused:" + str(view["reason"])
    if view["sections"] or "reader" not in view:  # only the reader's view has "reader"
        return "ok"
    return "ok:no_sections"


def same_verdict(ours, theirs):
    a, b = verdict(ours), verdict(theirs)
    return a == b or (a == "refused:nothing_to_show" and b == "ok:no_sections")


def section_text(section):
    if section is None:
        return "absent"
    return "%s (%s%s)" % (json.dumps(section["name"], ensure_ascii=False), section["kind"],
                          ", hidden" if section["hidden"] else "")


def value_text(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, str):
        return json.dumps(value, ensure_ascii=False)
    return str(value)


def expected_width(column, font_height):
    """The width in twips the filter should send for the reader's column
    entry, or None when it cannot be derived."""
    if column["source"] == "COLINFO":
        return int(column["coldx"] / COLINFO_COLDX_PER_TWIP)
    if column["source"] == "COLWIDTH" and font_height is not None:
        return column["coldx"] * font_height * COLWIDTH_SCALE // COLWIDTH_DIVISOR
    return None


def column_differences(i, ours, theirs, font_height, detail):
    """(field, ours, theirs) of every column difference of section i; theirs
    None: the reader could not read the columns, one difference."""
    if theirs is None:
        yield "sections[%d].columns" % i, "%d columns" % len(ours), "unread (%s)" % detail
        return
    for column in theirs:
        c = column["column"]
        if c >= len(ours):
            continue  # beyond the columns we sent
        prefix = "sections[%d].columns[%d]" % (i, c)
        if ours[c]["hidden"] != column["hidden"]:
            yield prefix + ".hidden", value_text(ours[c]["hidden"]), value_text(column["hidden"])
        width = expected_width(column, font_height)
        if width is not None and ours[c]["width"] != width:
            yield (prefix + ".width", str(ours[c]["width"]),
                   "%d (%s coldx %d)" % (width, column["source"], column["coldx"]))


def error_code(value):
    """The error code behind one of our error values: a name the viewer knows,
    else the code's number as text."""
    if value in ERROR_CODES:
        return ERROR_CODES[value]
    return int(value) if isinstance(value, str) and value.isdigit() else value


def double_bits(value):
    return struct.pack("<d", float(value))


def our_cell(cell):
    """(kind, value) of one of our cells, in the terms cells_agree compares:
    "number" with the double's bits, "boolean", "error" with the code,
    "value" (no value), "text" with its text."""
    if cell is None:
        return None
    kind, value = cell
    if kind in ("number", "integer"):
        return "number", double_bits(value)
    if kind == "boolean":
        return "boolean", bool(value)
    if kind == "error":
        return "error", error_code(value)
    if kind == "text":
        return "text", value
    return kind, None


def their_cell(cell):
    """(kind, value) of one of the reader's cells in the same terms; a text
    keeps its text (already reduced by reader_text)."""
    if cell is None:
        return None
    kind, value = cell
    if kind in ("number", "date"):
        return "number", double_bits(value)
    if kind == "boolean":
        return "boolean", bool(value)
    return kind, value


def yen_for_backslash(book):
    """Whether the filter sends a shared string's backslash as the yen sign:
    in a BIFF8 workbook whose double-byte family is Shift-JIS. The family is
    the one the last CODEPAGE or COUNTRY record that names one gives; the
    COUNTRY record comes after CODEPAGE in the globals, so its family decides
    when it names one."""
    if not book or book.get("biff_version") != 80:
        return False
    family = DOUBLE_BYTE_COUNTRIES.get(book.get("country")) or DOUBLE_BYTE_CODE_PAGES.get(book.get("codepage"))
    return family == "Shift-JIS"


def reader_text(text, source, yen):
    """The reader's text as the filter is to deliver it; source is
    xlrd_dump.py's ("SST", "RSTRING" or "record")."""
    if source == "RSTRING":
        return text
    text = text.replace(CARRIAGE_RETURN, "")
    if source != "SST":
        return text
    text = "".join(ch for ch in text
                   if (ord(ch) >= 0x20 or ch in SHARED_KEPT_CONTROLS) and ord(ch) not in SHARED_DROPPED_SPACES)
    return text.replace(BACKSLASH, YEN) if yen else text


def cells_agree(ours, theirs, second=False):
    """Whether our cell and the reader's at one position agree; either is
    None when that side has no cell there. second: the second reader
    judges, which keeps no cell for an empty text."""
    a, b = our_cell(ours), their_cell(theirs)
    if a is not None and a[0] == "value":
        # a formula's error or empty-string result
        return b is not None and (b[0] == "error" or b == ("text", ""))
    if second and a == ("text", "") and b is None:
        return True
    return a == b


def text_excerpts(a, b):
    """Two texts as the report shows them: whole when both are short, else
    each cut to TEXT_SHOWN characters from a little before the first
    character where they part, marked "@OFFSET:" and "..."."""
    if len(a) <= TEXT_SHOWN and len(b) <= TEXT_SHOWN:
        return a, b
    apart = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    start = max(0, apart - TEXT_CONTEXT)

    def cut(text):
        piece = text[start:start + TEXT_SHOWN]
        return "@%d:%s%s (%d characters)" % (start, piece, "..." if start + TEXT_SHOWN < len(text) else "",
                                           len(text))
    return cut(a), cut(b)


def cell_texts(mine, reader):
    """Our cell and the reader's as the report shows them; two texts are cut
    alike (text_excerpts)."""
    if mine is not None and reader is not None and mine[0] == reader[0] == "text":
        a, b = text_excerpts(mine[1], reader[1])
        return cell_text(("text", a)), cell_text(("text", b))
    return cell_text(mine), cell_text(reader)


def cell_text(cell):
    """A cell as the report shows it: "KIND VALUE" or "absent"."""
    if cell is None:
        return "absent"
    kind, value = cell
    if kind == "value":
        return "value null"
    if kind == "text":
        return "text " + json.dumps(value, ensure_ascii=False)
    if kind == "error":
        code = error_code(value)
        return "error " + ERROR_NAMES.get(code, str(code))
    if kind in ("number", "date"):
        return "%s %r" % (kind, float(value))
    return "%s %s" % (kind, value_text(value))


def cell_comparison(i, ours, theirs, book, second=None):
    """(positions compared, [(field, ours, theirs)] of every cell difference
    of section i, row by row); the reader's texts are reduced by reader_text
    first. A position is compared when either side has a cell there.
    second: the second reader's section when it judges (see the header):
    its formula positions are not compared and our texts lose their
    carriage returns."""
    yen = yen_for_backslash(book)
    a = {(r, c): (kind, value.replace(CARRIAGE_RETURN, "") if second is not None and kind == "text" else value)
         for r, c, kind, value in ours}
    b = {}
    for r, c, kind, value, *source in theirs:
        if c < WANTED_COLUMNS:
            b[r, c] = ("text", reader_text(value, source[0] if source else None, yen)) \
                if kind == "text" else (kind, value)
    formulas = {(r, c) for r, c, _ in second.get("formula_cells", [])} if second is not None else set()
    positions = sorted((set(a) | set(b)) - formulas)
    differences = []
    for position in positions:
        mine, reader = a.get(position), b.get(position)
        if not cells_agree(mine, reader, second is not None):
            differences.append(("sections[%d].cells[%d,%d]" % (i, position[0], position[1]),)
                               + cell_texts(mine, reader))
    return len(positions), differences


def font_text(font):
    """One of our fonts or the reader's as the report shows it."""
    if font is None:
        return "absent"
    return json.dumps(font.get("name"), ensure_ascii=False)


def colour_text(value):
    if isinstance(value, int):
        return "0x%08X" % value
    if isinstance(value, list):
        return "#%02X%02X%02X" % tuple(value)
    return json.dumps(value)


def their_font_values(font):
    """The reader's font in our view's terms (see the header); a colour that
    cannot be compared is left out."""
    underline = font["underline_type"]
    values = {"name": font["name"], "size": font["height"] // 10,
              "bold": font["weight"] >= WEIGHT_BOLD, "italic": font["italic"],
              "underline": underline != 0, "double_underline": underline in DOUBLE_UNDERLINES,
              "strikeout": font["struck_out"], "outline": font["outline"], "shadow": font["shadow"],
              "superscript": font["escapement"] == ESCAPEMENT_SUPERSCRIPT,
              "subscript": font["escapement"] == ESCAPEMENT_SUBSCRIPT}
    if font["colour_index"] == AUTOMATIC_COLOUR_INDEX:
        values["colour"] = "auto"
    elif isinstance(font["colour"], list):
        values["colour"] = font["colour"]
    return values


def our_font_values(font):
    """Our font in the same terms: the size as sent (0 when none was), the
    colour word's red, green and blue."""
    values = dict(font)
    values["size"] = font["size"] or 0
    values["underline"] = font["underline"] or font["double_underline"]
    colour = font["colour"]
    if isinstance(colour, int):
        values["colour"] = [colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF]
    return values


def font_differences(ours, theirs):
    """(field, ours, theirs) of every font difference, in font order; ours
    is a dict by number, theirs the reader's list."""
    by_number = {font["index"]: font for font in theirs}
    for number in sorted(set(ours) | set(by_number)):
        mine, reader = ours.get(number), by_number.get(number)
        if mine is None or reader is None:
            yield "fonts[%d]" % number, font_text(mine), font_text(reader)
            continue
        a, b = our_font_values(mine), their_font_values(reader)
        for key, value in b.items():
            if a.get(key) != value:
                shown = colour_text if key == "colour" else value_text
                yield ("fonts[%d].%s" % (number, key), shown(mine[key] if key == "colour" else a.get(key)),
                       shown(value))


def format_differences(ours, theirs):
    """(field, ours, theirs) of every format index of the reader's that we
    did not define."""
    defined = set(ours)
    for entry in theirs:
        index = entry["index"]
        if entry["source"] == "standard" and index > LAST_BUILT_IN_FORMAT:
            continue  # xlrd's own locale formats
        if index not in defined:
            yield "number_formats[%d]" % index, "absent", entry["source"]


def rotation_code(rotation):
    """The filter's orientation code of a rotation."""
    if rotation == 255:
        return 4
    if 46 <= rotation <= 90:
        return 1
    if 136 <= rotation <= 180:
        return 3
    return 0


def rgb_of(word):
    """The red, green and blue of one of our colour words (0x??BBGGRR)."""
    return [word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF]


def their_style_values(xf, biff):
    """The style the filter is to send for xlrd's XF in our view's terms
    (see the header); a colour that cannot be compared is left out. Colours
    are [red, green, blue]."""
    values = {"font": xf["font_index"],
              "protection": (2 if xf["locked"] else 0) | (1 if xf["hidden"] else 0)}
    h, v = xf["hor_align"], xf["vert_align"]
    values["horizontal"] = XF_MAPS["horizontal"][h] if h < len(XF_MAPS["horizontal"]) else \
        XF_MAPS["horizontal_beyond"]
    values["vertical"] = XF_MAPS["vertical"][v] if v < len(XF_MAPS["vertical"]) else XF_MAPS["vertical_beyond"]
    biff2 = biff < 30
    values["wrap"] = None if biff2 else \
        int(xf["text_wrapped"] or (biff >= 50 and v == VERTICAL_JUSTIFIED))
    values["orientation"] = rotation_code(xf["rotation"]) if biff >= 40 else None
    count = PATTERN_COUNT_BIFF5 if biff >= 50 else PATTERN_COUNT_BIFF3
    pattern = xf["fill_pattern"]
    if pattern == 0 or pattern > count:
        values["fill"] = None
    else:
        kind, percent = XF_MAPS["patterns"][pattern - 1]
        values["fill.kind"], values["fill.percent"] = kind, percent
        if biff2:
            values["fill.fore"] = values["fill.back"] = None
        else:
            for name, colour in (("fore", xf["pattern_colour"]), ("back", xf["background_colour"])):
                if isinstance(colour, list):
                    values["fill." + name] = colour
    table = XF_MAPS["borders8"] if biff >= 80 else XF_MAPS["borders"]
    for side, pen in zip(BORDER_SIDES, xf["borders"]):
        style = pen["line_style"]
        host_style, width = table[style] if style < len(table) else XF_MAPS["border_beyond"]
        values["borders.%s.style" % side] = host_style
        if biff2:
            continue
        values["borders.%s.width" % side] = width
        if biff == 30 and pen["colour_index"] > LAST_BIFF3_BORDER_COLOUR:
            values["borders.%s.colour" % side] = [0, 0, 0]
        elif isinstance(pen["colour"], list):
            values["borders.%s.colour" % side] = pen["colour"]
    return values


def our_style_values(style):
    """Our cell style in the same terms: flat fields, colours as [red,
    green, blue]."""
    values = {key: style[key] for key in ("font", "protection", "horizontal", "vertical", "wrap",
                                          "orientation")}
    fill = style["fill"]
    values["fill"] = fill
    if fill is not None:
        values["fill.kind"], values["fill.percent"] = fill["kind"], fill["percent"]
        for name in ("fore", "back"):
            values["fill." + name] = rgb_of(fill[name]) if fill[name] is not None else None
    for side, pen in zip(BORDER_SIDES, style["borders"] or []):
        values["borders.%s.style" % side] = pen["style"]
        values["borders.%s.width" % side] = pen["width"]
        values["borders.%s.colour" % side] = rgb_of(pen["colour"])
    return values


def style_value_text(value):
    if value is None:
        return "none"
    if isinstance(value, dict):
        return "fill"
    if isinstance(value, list):
        return "#%02X%02X%02X" % tuple(value)
    return value_text(value)


def styles_compared(ours, theirs):
    """Whether the file's cell styles are compared (see the header)."""
    return theirs.get("xfs") is not None and theirs.get("xf_biff_version") not in (None, XLRD_FAKED_XFS) \
        and bool(ours["cell_styles"])


def cell_xf_differences(i, ours, theirs):
    """(field, ours, theirs) of every cell of section i both sides list whose
    XF index differs."""
    if theirs is None:
        return
    b = {(r, c): xf for r, c, xf in theirs}
    for r, c, xf, _ in sorted(ours, key=lambda cell: (cell[0], cell[1])):
        if (r, c) in b and b[r, c] != xf:
            yield "sections[%d].cells[%d,%d].xf" % (i, r, c), str(xf), str(b[r, c])


def style_differences(ours, theirs):
    """(field, ours, theirs) of every cell-style difference, in XF order; ours
    is the view (its cell styles by XF and each section's cell_xfs), theirs
    the reader's view."""
    mine, xfs = ours["cell_styles"], {xf["index"]: xf for xf in theirs["xfs"]}
    their_formats = {entry["index"] for entry in theirs.get("formats") or []}
    formats = {}  # XF: {format: (section, row, column) of the first cell of ours naming both}
    for i, section in enumerate(ours["sections"]):
        for r, c, xf, fmt in section["cell_xfs"]:
            if fmt is not None:
                formats.setdefault(xf, {}).setdefault(fmt, (i, r, c))
    biff = theirs["xf_biff_version"]
    for x in sorted(set(mine) | set(xfs)):
        if x not in mine or x not in xfs:
            yield ("cell_styles[%d]" % x, "absent" if x not in mine else "present",
                   "absent" if x not in xfs else "present")
            continue
        a, b = our_style_values(mine[x]), their_style_values(xfs[x], biff)
        key_of_xf = xfs[x]["format_key"]
        for fmt, (i, r, c) in sorted(formats.get(x, {}).items(), key=lambda item: item[1]):
            replaced = key_of_xf == 0 and fmt not in their_formats  # xlrd's stand-in for an unknown key
            if fmt != key_of_xf and not replaced:
                yield ("cell_styles[%d].format" % x, "%d (sections[%d].cells[%d,%d])" % (fmt, i, r, c),
                       str(key_of_xf))
        for key, value in b.items():
            if a.get(key) != value:
                yield "cell_styles[%d].%s" % (x, key), style_value_text(a.get(key)), style_value_text(value)


# The cell records whose cells the filter tags with their hyperlink, and
# what the filter sends as a link's kind for xlrd's link types.
TAGGED_CELL_RECORDS = {0x0203: "NUMBER", 0x027E: "RK", 0x00BD: "MULRK", 0x00FD: "LABELSST"}
CELL_RECORD_NAMES = {**TAGGED_CELL_RECORDS, 0x0006: "FORMULA", 0x0201: "BLANK", 0x0204: "LABEL",
                     0x0205: "BOOLERR", 0x00BE: "MULBLANK", 0x00D6: "RSTRING", 0x0406: "FORMULA"}
LINK_KINDS = {"url": "url", "local file": "file", "unc": "file", "workbook": None}
FILE_UP_LEVEL, OUR_UP_LEVEL = "..\\", "../"
HEADER_FOOTER_COUNT_MASK = 0xFF  # BIFF8: the filter reads the count's low byte


def cell_record_text(kind):
    if kind is None:
        return "no cell"
    return CELL_RECORD_NAMES.get(kind, "record 0x%04X" % kind)


def expected_link(link):
    """The link as the filter is to send it: {field: value}; a field left out
    is not compared."""
    kind = link["type"]
    if kind not in LINK_KINDS:
        return {"location": link["textmark"], "description": link["desc"]}
    expected = {"kind": LINK_KINDS[kind], "location": link["textmark"], "description": link["desc"]}
    target = link["url_or_path"]
    if kind == "workbook":
        expected["target"] = None
    elif kind == "local file" and target is not None and target.startswith(FILE_UP_LEVEL):
        levels = 0
        while target.startswith(FILE_UP_LEVEL):
            target, levels = target[len(FILE_UP_LEVEL):], levels + 1
        expected["target"] = OUR_UP_LEVEL * levels + target
    elif kind != "local file" or link.get("short_path", True):
        expected["target"] = target
    return expected


def hyperlink_differences(i, ours, theirs):
    """(field, ours, theirs) of every hyperlink difference of section i, by
    position; theirs None: not compared."""
    if theirs is None:
        return
    mine, their = {}, {}
    for link in ours:
        mine.setdefault((link["row"], link["column"]), link)
    for link in theirs:
        their[link["row"], link["column"]] = link  # the last one of a cell
    for r, c in sorted(set(mine) | set(their)):
        prefix = "sections[%d].hyperlinks[%d,%d]" % (i, r, c)
        a, b = mine.get((r, c)), their.get((r, c))
        tagged = b is not None and b["cell"] in TAGGED_CELL_RECORDS and c < WANTED_COLUMNS
        if a is None:
            if tagged:
                yield prefix, "absent", "present on %s" % cell_record_text(b["cell"])
            continue
        if b is None or not tagged:
            yield prefix, "present", "absent" if b is None else "present on %s" % cell_record_text(b["cell"])
            continue
        for field, value in expected_link(b).items():
            if a[field] != value:
                yield "%s.%s" % (prefix, field), value_text(a[field]) if a[field] is not None else "null", \
                    value_text(value) if value is not None else "null"


def header_footer_form(code, sheet_name, path):
    """xlrd's header or footer code string in the form of the view's composed
    text (see the header)."""
    out, is_open, i, n = [], False, 0, len(code)

    def open_default():
        nonlocal is_open
        if not is_open:
            out.append("&C")
            is_open = True

    while i < n:
        ch = code[i]
        i += 1
        if ch != "&":
            open_default()
            out.append(ch)
            continue
        if i >= n:
            break
        letter = code[i]
        i += 1
        if letter in "LCR":
            out.append("&" + letter)
            is_open = True
            continue
        open_default()
        if "0" <= letter <= "9":
            while i < n and "0" <= code[i] <= "9":
                i += 1
        elif letter in "PDT":
            out.append("&" + letter)
        elif letter == "A":
            out.append(sheet_name)
        elif letter == "F":
            out.append(os.path.basename(path))
        elif letter == "Z":
            code_follows = i + 1 < n and code[i] == "&"
            if code_follows and code[i + 1] == "F":
                i += 2
                out.append(path)
            elif not (code_follows and code[i + 1].isascii() and code[i + 1].isalpha()):
                out.append(os.path.dirname(path) + "/")
        elif letter == '"':
            close = code.find('"', i)
            i = n if close < 0 else close + 1
    return "".join(out)


def header_footer_differences(i, ours, theirs, path, book):
    """(field, ours, theirs) of the header and footer differences of section
    i; theirs' header_footer None: not compared."""
    strings = theirs.get("header_footer")
    if strings is None:
        return
    full = os.path.realpath(path)
    for field in ("header", "footer"):
        code = strings[field] or ""
        if book and book["biff_version"] >= 80:
            code = code[:len(code) & HEADER_FOOTER_COUNT_MASK]
        expected = header_footer_form(code, theirs["name"], full) if code else ""
        mine = ours[field] or ""
        if mine != expected:
            yield "sections[%d].%s" % (i, field), value_text(mine), value_text(expected)


def range_text(cells):
    """[r0, r1, c0, c1] (inclusive) as R0:R1,C0:C1."""
    return "%d:%d,%d:%d" % tuple(cells)


def merged_differences(i, ours, theirs, second=False):
    """(field, ours, theirs) of every merged range that one side holds more
    often than the other, in row and column order; theirs None: not
    compared. second: the second reader judges, both sides are sets."""
    if theirs is None:
        return
    mine = sorted(tuple(r) for r in ours)
    reader = sorted((rlo, rhi - 1, clo, chi - 1) for rlo, rhi, clo, chi in theirs)
    if second:
        mine, reader = sorted(set(mine)), sorted(set(reader))
    shown = lambda n: "absent" if n == 0 else "range" if n == 1 else "range x%d" % n
    for cells in sorted(set(mine) | set(reader)):
        a, b = mine.count(cells), reader.count(cells)
        if a != b:
            yield "sections[%d].merged[%s]" % (i, range_text(cells)), shown(a), shown(b)


def expected_row_height(row, rows, default, default_hidden):
    """The height the filter is to send for `row`, or None when not compared
    (see the header)."""
    info = rows.get(row)
    if info is not None:
        _, height, hidden, _, _ = info
        return 0 if hidden else height
    if default is None:
        return None
    return 0 if default_hidden else default


def row_height_differences(i, ours, theirs):
    """(field, ours, theirs) of every row whose height differs."""
    if theirs.get("rows") is None:
        return
    rows = {info[0]: info for info in theirs["rows"]}
    default, default_hidden = theirs.get("default_row_height"), theirs.get("default_row_hidden")
    for row, height in enumerate(ours):
        expected = expected_row_height(row, rows, default, default_hidden)
        if expected is not None and height != expected:
            source = "ROW" if row in rows else "DEFAULTROWHEIGHT"
            yield "sections[%d].row_heights[%d]" % (i, row), str(height), "%d (%s)" % (expected, source)


def pair_sections(a, b):
    """{our section index: the reader's} for the sections both sides show:
    first by name (a name that each side gives to one section only), then
    the rest in order, each of ours taking the reader's first one left of
    the same kind."""
    count_a = collections.Counter(s["name"] for s in a)
    count_b = collections.Counter(s["name"] for s in b)
    index_b = {s["name"]: j for j, s in enumerate(b)}
    pairs = {i: index_b[s["name"]] for i, s in enumerate(a)
             if count_a[s["name"]] == 1 and count_b[s["name"]] == 1}
    left = [j for j in range(len(b)) if j not in pairs.values()]
    for i, section in enumerate(a):
        if i in pairs:
            continue
        j = next((j for j in left if b[j]["kind"] == section["kind"]), None)
        if j is not None:
            pairs[i] = j
            left.remove(j)
    return pairs


def section_differences(a, b, pairs, theirs):
    """(field, ours, theirs) of every section one side shows alone and of
    every compared field of the pairs that differs."""
    for i in range(len(a)):
        if i not in pairs:
            yield "sections[%d]" % i, section_text(a[i]), "absent"
    for j in sorted(set(range(len(b))) - set(pairs.values())):
        yield "reader_sections[%d]" % j, "absent", section_text(b[j])
    for i, j in sorted(pairs.items()):
        for field in COMPARED_SECTION_FIELDS:
            if field not in b[j]:
                continue  # a field the reader does not give
            if field == "columns":
                yield from column_differences(i, a[i]["columns"], b[j]["columns"],
                                              theirs.get("first_font_height"), theirs.get("columns_detail"))
            elif a[i][field] != b[j][field]:
                yield "sections[%d].%s" % (i, field), value_text(a[i][field]), value_text(b[j][field])


def all_differences(ours, theirs, path="", second=False, print_counts=None):
    """(cell positions compared, [(field, ours, theirs)] of every difference
    in the compared subset, in the order of the header); a verdict that
    differs is the one difference. second: the second reader judges (its
    rules in the header). print_counts (compare_print.file_counts) gets the
    page breaks and print ranges compared."""
    if not same_verdict(ours, theirs):
        return 0, [("status", verdict(ours), verdict(theirs))]
    if ours["status"] != "ok":
        return 0, []  # nothing to show on either side
    a, b = ours["sections"], theirs["sections"]
    pairs = pair_sections(a, b)
    found = list(section_differences(a, b, pairs, theirs))
    compared = 0
    for i, j in sorted(pairs.items()):
        if "cells" in b[j]:
            count, differences = cell_comparison(i, a[i]["cells"], b[j]["cells"], theirs.get("book"),
                                                 b[j] if second else None)
            compared += count
            found += differences
    if theirs.get("fonts") is not None:
        found += font_differences(ours["fonts"], theirs["fonts"])
    if theirs.get("formats") is not None:
        found += format_differences(ours["number_formats"], theirs["formats"])
    if styles_compared(ours, theirs):
        for i, j in sorted(pairs.items()):
            found += cell_xf_differences(i, a[i]["cell_xfs"], b[j].get("cell_xfs"))
        found += style_differences(ours, theirs)
    for i, j in sorted(pairs.items()):
        found += hyperlink_differences(i, a[i]["hyperlinks"], b[j].get("hyperlinks"))
        found += header_footer_differences(i, a[i], b[j], path, theirs.get("book"))
    for i, j in sorted(pairs.items()):
        found += merged_differences(i, a[i]["merged"], b[j].get("merged"), second)
        found += row_height_differences(i, a[i]["row_heights"], b[j])
    # Page breaks and print ranges (compare_print.py).
    counts = print_counts if print_counts is not None else compare_print.file_counts(theirs)
    for i, j in sorted(pairs.items()):
        found += compare_print.differences(i, a[i], b[j], counts)
    return compared, found


def properties_sent(ours):
    """Whether the filter got as far as the properties: it opened the file
    and started a section (a run aborted later has sent them)."""
    return ours["status"] == "ok" or (ours["reason"] == "aborted" and bool(ours["sections"]))


def property_differences(args, rel, path, ours, result):
    """The file's property differences against POI's (compare_props.py), its
    counts noted in result; nothing when POI's side is not at hand. `ours`
    is None when our side failed."""
    if getattr(args, "poi", None) is None:
        return []
    record = args.poi.get(rel)
    if ours is not None and not properties_sent(ours):
        result["props_unsent"] = compare_props.expected_count(record)
        return []
    counts = compare_props.differences(ours or {}, record, path)
    result.update({"props_compared": counts[0], "props_agree": counts[1],
                   "charsets_compared": counts[2]})
    return counts[3]


def compare_file(args, path):
    """One file's result: class, reader, form, the verdicts, the count of cell
    positions compared and every difference (field, ours, theirs); the
    views themselves are not kept (results.json would grow too big)."""
    rel = os.path.relpath(path, args.corpus)
    result = {"file": rel, "class": None, "reader": None, "form": None, "failure": None,
              "verdicts": None, "cells_compared": 0, "differences": []}
    ours, failure = ours_view(args, path)
    if failure is None and ours and ours["reason"] == "unrecognised" and \
            not path.lower().endswith(EXTENSIONS):
        result["class"] = "skipped"
        return result
    theirs, reader, their_failure = theirs_view(args, path)
    result["reader"] = reader
    props = property_differences(args, rel, path, None if failure else ours, result)
    if failure or their_failure:
        result.update({"class": "failure", "failure": failure or their_failure})
        return result
    result["form"] = form_of(theirs)
    result["verdicts"] = [verdict(ours), verdict(theirs)]
    if ours["status"] == "refused" and theirs["status"] == "refused":
        # Refused by both, but a run that aborted has its properties to show.
        result.update({"class": "differ" if props else "refused", "differences": props,
                       "sources": ["properties"] * len(props)})
        return result
    print_counts = compare_print.file_counts(theirs)
    compared, differences = all_differences(ours, theirs, path, reader == "gnumeric", print_counts)
    sources = ["workbook"] * len(differences) + ["properties"] * len(props)
    differences += props
    # BIFF8 pictures, BLIP store and drawing objects against Apache POI
    # (compare_pictures.py).
    if getattr(args, "pictures", None) is not None:
        paired = same_verdict(ours, theirs)
        counts, found = compare_pictures.file_differences(
            args, path, ours, args.pictures.get(rel), theirs,
            pair_sections(ours["sections"], theirs["sections"]) if paired else {},
            expected_width, expected_row_height)
        result.update(counts)
        differences = differences + found
        sources += ["pictures"] * len(found)
    # Drawing objects (compare_objects.py).
    if same_verdict(ours, theirs):
        pairs = pair_sections(ours["sections"], theirs["sections"])
        result["objects_compared"], result["objects_agree"], found = \
            compare_objects.object_differences(path, ours, theirs, pairs, expected_width,
                                               expected_row_height)
        differences = differences + found
        sources += ["objects"] * len(found)
    result.update({"class": "differ" if differences else "agree", "cells_compared": compared,
                   "differences": differences, "sources": sources, "print_counts": print_counts})
    return result


# Known-list entries: the file literal, the field literal or, for cells, one
# section and a range (see the header).
WILDCARDS = "*?["
FIELD_PATTERN = re.compile(r"^(?P<field>[^=]+?)(?:=(?P<ours>.*?) vs (?P<theirs>.*?)(?: in (?P<form>.*))?)?$")
CELL_ENTRY = re.compile(r"^sections\[(?P<section>\d+)\]\.cells\[(?:(?P<row>\d+),(?P<column>\d+)|"
                        r"(?P<r0>\d+):(?P<r1>\d+),(?P<c0>\d+):(?P<c1>\d+))\](?P<suffix>\.xf)?$")
CELL_FIELD = re.compile(r"^sections\[(?P<section>\d+)\]\.cells\[(?P<row>\d+),(?P<column>\d+)\]"
                        r"(?P<suffix>\.xf)?$")
XLRD_DECLARATION = re.compile(r"^#\s*xlrd:\s*(?P<version>\S+)\s*$")
# Every entry stands under a group header naming the cause its entries share
# and which side is right: the other reader's fault (the filter is right), a
# limit of this filter or a fault of it (the reader is right), a damaged file
# (the file is wrong; each side makes what it can of it), or both sides by
# their design (the file is whole, both read it and show it differently).
# An entry of another side than its group's opens its reason with '[SIDE] '.
GROUP_FORM = "'## CAUSE: <one line> | side: <side>'"
GROUP_HEADER = re.compile(r"^## CAUSE: (?P<cause>.*?) \| side: (?P<side>.*?)\s*$")
SIDES = ("reader's fault", "filter limit", "filter fault", "damaged file", "by design")
SIDE_OVERRIDE = re.compile(r"^\[(?P<side>[^\]]*)\](?P<reason>.*)$")


def cell_entry(field):
    """(section, first row, last row, first column, last column, suffix) of a
    cell entry's field, "bad" for a field that names cells otherwise, None
    for a field that is no cell field."""
    if "cells" not in field:
        return None
    match = CELL_ENTRY.match(field)
    if not match:
        return "bad"
    if match.group("row") is not None:
        r0 = r1 = int(match.group("row"))
        c0 = c1 = int(match.group("column"))
    else:
        r0, r1, c0, c1 = (int(match.group(k)) for k in ("r0", "r1", "c0", "c1"))
        if r0 > r1 or c0 > c1:
            return "bad"
    return int(match.group("section")), r0, r1, c0, c1, match.group("suffix") or ""


def read_group(number, line):
    """(group, problem) of a '## ' line: the group is a dict of its line,
    cause and side; the side is None when the line is no valid group header
    (its entries are not read: the problem fails the run)."""
    header = GROUP_HEADER.match(line.strip())
    group = {"line": number, "cause": header.group("cause").strip() if header else line, "side": None,
             "entries": 0}
    if not header or not group["cause"]:
        return group, "known line %d: malformed group header (%s), its entries not read: %s" % (
            number, GROUP_FORM, line)
    if header.group("side") not in SIDES:
        return group, "known line %d: unknown side %r (one of %s), its entries not read: %s" % (
            number, header.group("side"), ", ".join(SIDES), line)
    group["side"] = header.group("side")
    return group, None


def empty_group(group):
    """The problem of a group header followed by no entry line (up to the
    next header or the end), [] for any other group or None."""
    if group is None or group["entries"]:
        return []
    return ["known line %d: group without entries: ## CAUSE: %s" % (group["line"], group["cause"])]


def entry_side(number, line, group, reason):
    """(side, reason, problem) of an entry under its group: the group's side,
    or the entry's own when its reason opens with '[SIDE] '."""
    own = SIDE_OVERRIDE.match(reason)
    if own is None:
        return group["side"], reason, None
    if own.group("side") not in SIDES:
        return None, reason, "known line %d: unknown side %r (one of %s): %s" % (
            number, own.group("side"), ", ".join(SIDES), line)
    return own.group("side"), own.group("reason").strip(), None


def read_known(path):
    """(entries, problems, the xlrd version the list declares or None); each
    entry is a dict with its line number, its group's cause and its side."""
    entries, problems, version = [], [], None
    group = None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            declared = XLRD_DECLARATION.match(line.strip())
            if declared:
                version = declared.group("version")
                continue
            if line.lstrip().startswith("##"):
                problems += empty_group(group)
                group, problem = read_group(number, line)
                if problem:
                    problems.append(problem)
                continue
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if group is None:
                problems.append("known line %d: entry under no group header: %s" % (number, line))
                continue
            group["entries"] += 1  # a line with a problem too: the group is not empty
            if group["side"] is None:
                continue
            parts = [p.strip() for p in line.split(" | ")]
            if len(parts) < 2 or len(parts) > 3:
                problems.append("known line %d: not 'FILE | FIELD | REASON': %s" % (number, line))
                continue
            side, reason, problem = entry_side(number, line, group, parts[2] if len(parts) == 3 else "")
            if problem:
                problems.append(problem)
                continue
            if not reason:
                problems.append("known line %d: entry without a reason: %s" % (number, line))
                continue
            request = FIELD_PATTERN.match(parts[1])
            if not parts[0] or not request:
                problems.append("known line %d: malformed file or field: %s" % (number, line))
                continue
            field = request.group("field").strip()
            if any(c in parts[0] for c in WILDCARDS):
                problems.append("known line %d: wildcard in the file (name one file): %s" % (number, line))
                continue
            if "*" in field or "?" in field:
                problems.append("known line %d: wildcard in the field (name one field): %s" % (number, line))
                continue
            cells = cell_entry(field)
            if cells == "bad":
                problems.append("known line %d: a cell entry names one section and a range "
                                "(sections[S].cells[R,C] or [R0:R1,C0:C1]): %s" % (number, line))
                continue
            entries.append({"line": number, "file": parts[0], "field": field, "cells": cells,
                            "ours": request.group("ours"), "theirs": request.group("theirs"),
                            "form": request.group("form"), "reason": reason, "side": side,
                            "cause": group["cause"], "covered": []})
    problems += empty_group(group)
    return entries, problems, version


# The known-list reader's own cases, run before every comparison (self_test):
# (line, the problem it must report or None for a good entry).
KNOWN_LIST_CASES = (
    ("a.xls | status | the reason", None),
    ("a.xls | status=ok vs refused:* in BIFF8 workbook | the reason", None),
    ("a/b.xls | sections[0].cells[3,1] | the reason", None),
    ("a.xls | sections[2].cells[0:40,1:3].xf | the reason", None),
    ("a.xls | status", "entry without a reason"),
    ("a.xls | status |", "entry without a reason"),
    ("a.xls | status | ", "entry without a reason"),
    ("a.xls | status |    ", "entry without a reason"),
    ("a.xls", "not 'FILE | FIELD | REASON'"),
    (" | status | the reason", "malformed file or field"),
    ("*.xls | status | the reason", "wildcard in the file"),
    ("poi/[a-z]*.xls | status | the reason", "wildcard in the file"),
    ("a.xls | sections[*].name | the reason", "wildcard in the field"),
    ("a.xls | fonts[?].colour | the reason", "wildcard in the field"),
    ("a.xls | cells[3,1] | the reason", "a cell entry names one section and a range"),
    ("a.xls | sections[0].cells | the reason", "a cell entry names one section and a range"),
    ("a.xls | sections[0].cells[A1:C20] | the reason", "a cell entry names one section and a range"),
    ("a.xls | sections[0].cells[9:3,0:1] | the reason", "a cell entry names one section and a range"),
)


# Lists of group headers and entries (group_self_test): (the list's lines,
# the one problem it must report and at which line, or None; the sides of
# the entries it takes).
GOOD_GROUP = "## CAUSE: the self-test's cause | side: by design"
GROUP_CASES = (
    ([GOOD_GROUP, "a.xls | status | the reason"], None, ["by design"]),
    ([GOOD_GROUP, "a.xls | status | [damaged file] the reason"], None, ["damaged file"]),
    (["## CAUSE: a cause | side: reader's fault", "a.xls | status | the reason"], None, ["reader's fault"]),
    (["# a comment", "a.xls | status | the reason"], ("entry under no group header", 2), []),
    (["## CAUSE: a cause | side: nobody's", "a.xls | status | the reason"], ("unknown side", 1), []),
    ([GOOD_GROUP, "a.xls | status | [nobody's] the reason"], ("unknown side", 2), []),
    ([GOOD_GROUP, "a.xls | status | [filter limit]"], ("entry without a reason", 2), []),
    ([GOOD_GROUP, "a.xls | status |"], ("entry without a reason", 2), []),
    (["## CAUSE: a cause", "a.xls | status | the reason"], ("malformed group header", 1), []),
    (["## CAUSE:  | side: by design", "a.xls | status | the reason"], ("malformed group header", 1), []),
    (["## a cause | side: by design", "a.xls | status | the reason"], ("malformed group header", 1), []),
    ([GOOD_GROUP, GOOD_GROUP, "a.xls | status | the reason"], ("group without entries", 1), ["by design"]),
    ([GOOD_GROUP, "a.xls | status | the reason", GOOD_GROUP], ("group without entries", 3), ["by design"]),
)


def read_lines(lines):
    """read_known over a list of the given lines."""
    import tempfile
    with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="utf-8", delete=False) as f:
        f.write("".join(line + "\n" for line in lines))
    try:
        return read_known(f.name)
    finally:
        os.unlink(f.name)


def self_test():
    """The problems of the known-list reader's cases, [] when it reads each
    as KNOWN_LIST_CASES and GROUP_CASES say: an entry without a reason, one
    without a group saying which side is right, or one that could cover more
    than one file, field or range, must never be taken as a known
    difference."""
    failed = []
    for line, problem in KNOWN_LIST_CASES:
        entries, problems, _ = read_lines([GOOD_GROUP, "", line])
        if problem is None:
            if problems or len(entries) != 1 or not entries[0]["reason"]:
                failed.append("%r: read as %r, %r" % (line, entries, problems))
        elif entries or len(problems) != 1 or problem not in problems[0] or "line 3" not in problems[0]:
            failed.append("%r: expected one problem %r at line 3, got %r, %r" % (line, problem, entries, problems))
    failed += group_self_test()
    failed += width_self_test()
    return failed


def group_self_test():
    failed = []
    for lines, problem, sides in GROUP_CASES:
        entries, problems, _ = read_lines(lines)
        if [e["side"] for e in entries] != sides or any(e["reason"] != "the reason" for e in entries):
            failed.append("%r: expected entries of the sides %r, got %r" % (lines, sides, entries))
        if problem is None:
            if problems:
                failed.append("%r: expected no problem, got %r" % (lines, problems))
        elif len(problems) != 1 or problem[0] not in problems[0] or "line %d:" % problem[1] not in problems[0]:
            failed.append("%r: expected the one problem %r at line %d, got %r" % (lines, problem[0], problem[1],
                                                                               problems))
    return failed


# Entries matched against differences (entry_problems): (field, the fields
# it covered, whether it is too wide).
ENTRY_WIDTH_CASES = (
    ("sections[0].cells[1:2,0:0]", ["sections[0].cells[1,0]", "sections[0].cells[2,0]"], False),
    ("sections[0].cells[1:3,0:0]", ["sections[0].cells[1,0]", "sections[0].cells[2,0]"], True),
    ("cell_styles[17].format", ["cell_styles[17].format"], False),
    ("cell_styles[17].format", ["cell_styles[17].format", "cell_styles[17].format"], True),
)


def width_self_test():
    failed = []
    for field, covered, too_wide in ENTRY_WIDTH_CASES:
        entry = entries_of_line("a.xls | %s | the reason" % field)[0]
        entry["covered"] = list(covered)
        problems = entry_problems(entry)
        if bool(problems) != too_wide or (problems and "too wide" not in problems[0]):
            failed.append("%s covering %r: expected %s, got %r" %
                          (field, covered, "too wide" if too_wide else "no problem", problems))
    return failed


def entries_of_line(line):
    """The entries read_known makes of one list line."""
    return read_lines([GOOD_GROUP, line])[0]


def covers(entry, result, difference):
    """Whether the entry covers one difference (field, ours, theirs) of the
    result's file."""
    if result["file"] != entry["file"]:
        return False
    field, ours, theirs = difference
    if entry["cells"] is None:
        if field != entry["field"]:
            return False
    else:
        cell = CELL_FIELD.match(field)
        section, r0, r1, c0, c1, suffix = entry["cells"]
        if not cell or int(cell.group("section")) != section or (cell.group("suffix") or "") != suffix or \
                not (r0 <= int(cell.group("row")) <= r1 and c0 <= int(cell.group("column")) <= c1):
            return False
    for key, value in (("ours", ours), ("theirs", theirs), ("form", result["form"])):
        if entry[key] is not None and not fnmatch.fnmatchcase(value, entry[key].strip()):
            return False
    return True


def entry_text(entry):
    return "%s | %s" % (entry["file"], entry["field"])


def entry_problems(entry):
    """What is wrong with an entry once the run is matched: stale (it covers
    no difference), a cell range wider than the bounding box of the
    differences it covers, or an entry of another field that covers more than
    one difference (a field can part in several values, e.g. the formats an
    XF's cells name: each is an entry of its own, told apart by its values,
    so that a new value of the same field is never taken as known)."""
    if not entry["covered"]:
        return ["known line %d: stale, covers no difference of this run: %s" % (entry["line"], entry_text(entry))]
    if entry["cells"] is None:
        if len(entry["covered"]) > 1:
            return ["known line %d: too wide: covers %d differences of its field; name each by its "
                    "values (FIELD=OURS vs THEIRS): %s" % (entry["line"], len(entry["covered"]), entry_text(entry))]
        return []
    positions = [CELL_FIELD.match(field) for field in entry["covered"]]
    rows = [int(p.group("row")) for p in positions]
    columns = [int(p.group("column")) for p in positions]
    box = (min(rows), max(rows), min(columns), max(columns))
    if box != entry["cells"][1:5]:
        shown = "%d,%d" % (box[0], box[2]) if box[0] == box[1] and box[2] == box[3] else range_text(box)
        return ["known line %d: too wide: differences only in %s: %s" % (entry["line"], shown, entry_text(entry))]
    return []


def corpus_files(root):
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            yield os.path.join(folder, name)


def table(rows, header):
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    line = lambda r: "  ".join(str(v).ljust(w) for v, w in zip(r, widths)).rstrip()
    return [line(header), line(["-" * w for w in widths])] + [line(r) for r in rows]


def is_cell(field):
    return CELL_FIELD.match(field) is not None and not field.endswith(".xf")


def tally(result):
    """The result's counts: cells equal, known and unexplained; other
    differences known and unexplained."""
    counts = {"cells_equal": result["cells_compared"], "cells_known": 0, "cells_unexplained": 0,
              "other_known": 0, "other_unexplained": 0}
    for field, _, _, reason in result["differences"]:
        kind = "cells" if is_cell(field) else "other"
        counts[kind + ("_known" if reason else "_unexplained")] += 1
        if kind == "cells":
            counts["cells_equal"] -= 1
    return counts


def kinds_of(result):
    """{kind: content_kinds.entry} of compare.py's kinds for one marked
    result."""
    found = {kind: [] for kind in content_kinds.WORKBOOK_KINDS}
    for (field, _, _, reason), source in zip(result["differences"], result.get("sources", [])):
        found[content_kinds.workbook_kind(source, field, is_cell)].append((field, reason is not None))
    opened = result["verdicts"] is not None and result["verdicts"][0] == "ok"
    return {kind: content_kinds.entry(content_kinds.items_of(result, kind), found[kind],
                                      opened if kind == "other fields" else None)
            for kind in content_kinds.WORKBOOK_KINDS}


def second_reader(args):
    """The second reader's script, or None: the one named by --second-reader
    when it exists; else gnumeric_dump.py beside this file when it exists
    and ssconvert is on PATH."""
    if args.second_reader is not None:
        return args.second_reader if os.path.isfile(args.second_reader) else None
    script = os.path.join(HERE, "gnumeric_dump.py")
    return script if os.path.isfile(script) and shutil.which("ssconvert") else None


def in_ci():
    return os.environ.get("CI") == "true"


def missing_reader(why):
    """A reader that is not installed: under CI=true the run fails (CI
    installs every reader, tools/setup.sh), elsewhere it is skipped."""
    if in_ci():
        print("compat: FAILED: %s (tools/setup.sh installs it)" % why)
        return 1
    print("compat: SKIPPED: %s (tools/setup.sh installs it)" % why)
    return SKIP


def gnumeric_version():
    """ssconvert's version, for the reader cache's keys."""
    import tempfile
    import gnumeric_dump
    with tempfile.TemporaryDirectory(prefix="gnumeric_version.") as home:
        return gnumeric_dump.version_of(home)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("corpus")
    parser.add_argument("--xlview", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--known", default=os.path.join(HERE, "known_differences.txt"))
    parser.add_argument("--python", default="/usr/bin/python3")
    parser.add_argument("--xlrd-dump", default=os.path.join(HERE, "xlrd_dump.py"))
    parser.add_argument("--second-reader", help="the reader for files xlrd refuses "
                        "(default: gnumeric_dump.py beside this file, when ssconvert is on PATH)")
    parser.add_argument("--timeout", type=float, default=600.0,
                        help="far backstop in seconds for a reader's run over one file")
    parser.add_argument("--jobs", type=int,
                        default=int(os.environ.get("XL_TEST_JOBS") or len(os.sched_getaffinity(0))))
    parser.add_argument("--report-dir", help="where report.txt and results.json go")
    parser.add_argument("--charts", action="store_true",
                        help="compare the corpus's charts with Gnumeric instead (compare_charts.py)")
    parser.add_argument("--cache-dir", help="where the other readers' outputs are kept between "
                        "runs (reader_cache.py); nothing is kept without it")
    args = parser.parse_args()
    if args.report_dir:
        # A run that stops early leaves no results for the one summary
        # (compat_summary.py) to take for this run's.
        stale = "charts_results.json" if args.charts else "results.json"
        if os.path.exists(os.path.join(args.report_dir, stale)):
            os.unlink(os.path.join(args.report_dir, stale))
    if args.cache_dir:
        args.cache_dir = os.path.abspath(args.cache_dir)
        os.environ[reader_cache.ENVIRONMENT] = args.cache_dir  # for the converters we run
    if args.charts:
        import compare_charts
        return compare_charts.main(args, sys.modules[__name__])

    failed = self_test()
    if failed:
        print("compat: SELF-TEST FAILED: the known-list reader:\n  " + "\n  ".join(failed))
        return 1
    if not os.path.isdir(args.corpus):
        print("compat: SKIPPED: no corpus folder %s" % args.corpus)
        return SKIP
    code, out, _ = run([args.python, "-c", "import xlrd; print(xlrd.__VERSION__)"], 60)
    if code != 0:
        return missing_reader("%s has no xlrd" % args.python)
    xlrd_version = out.decode("utf-8", "replace").strip()
    args.corpus = os.path.abspath(args.corpus)
    if args.second_reader is None and shutil.which("ssconvert") is None and in_ci():
        # The default second reader; one named on the command line (the
        # harness's self-test) is the caller's to choose.
        return missing_reader("no ssconvert, the reader of the files xlrd refuses")
    args.second_reader = second_reader(args)
    args.reader_versions = "xlrd %s; ssconvert %s" % (
        xlrd_version, gnumeric_version() if args.second_reader else "none")

    entries, problems, declared = read_known(args.known)
    # The chart entries belong to the charts run (compare_charts.py), which
    # matches them and finds them stale as this run does the others.
    import compare_charts
    entries = [e for e in entries if not compare_charts.is_chart_field(e["field"])]
    if declared is None:
        print("compat: the known list %s declares no xlrd version ('# xlrd: X.Y.Z')" % args.known)
        return 1
    if declared != xlrd_version:
        print("compat: xlrd %s found, the known list was written against %s" % (xlrd_version, declared))
        return 1
    paths = list(corpus_files(args.corpus))
    # The document properties against Apache POI (compare_props.py).
    args.poi, poi_missing = compare_props.load(args, paths)
    args.pictures, pictures_missing = compare_pictures.load(args, paths)
    if in_ci() and (args.poi is None or args.pictures is None):
        return missing_reader("Apache POI: %s" % (poi_missing or pictures_missing))
    if in_ci() and not compare_props.olefile_present():
        return missing_reader("no python3-olefile, the properties' cross-check")
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda p: compare_file(args, p), paths))
    results = [r for r in results if r["class"] != "skipped"]

    for result in results:
        own = [e for e in entries if e["file"] == result["file"]]
        marked = []
        for difference in result["differences"]:
            entry = next((e for e in own if covers(e, result, difference)), None)
            if entry:
                entry["covered"].append(difference[0])
            marked.append(tuple(difference) + (entry["reason"] if entry else None,))
        result["differences"] = marked
        result.update(tally(result))
        result["kinds"] = kinds_of(result)
    for entry in entries:
        problems += entry_problems(entry)

    count = lambda c: sum(1 for r in results if r["class"] == c)
    total = lambda key: sum(r.get(key, 0) for r in results)
    readers = collections.Counter(r["reader"] for r in results)
    failures = [r for r in results if r["class"] == "failure"]
    unexplained = total("cells_unexplained") + total("other_unexplained")
    summary = ("compat: xlrd %s; %d files (judged by xlrd %d, gnumeric %d, none %d): %d agree, %d differ, "
               "%d refused by both, %d failures; cells: %d compared, %d equal, %d known, %d unexplained; "
               "other differences: %d known, %d unexplained; %d known-list problems" %
               (xlrd_version, len(results), readers["xlrd"], readers["gnumeric"], readers["none"],
                count("agree"), count("differ"), count("refused"), len(failures), total("cells_compared"),
                total("cells_equal"), total("cells_known"), total("cells_unexplained"),
                total("other_known"), total("other_unexplained"), len(problems)))
    summary += compare_print.summary(results)
    if args.poi is None:
        summary += "; properties: not compared (%s)" % poi_missing
    else:
        summary += ("; properties: %d compared, %d agree, %d in files the filter does not open; "
                    "document charsets: %d compared" % (
                        total("props_compared"), total("props_agree"), total("props_unsent"),
                        total("charsets_compared")))
        cross = compare_props.olefile_cross_check(args.corpus, args.poi)
        if cross is not None:
            summary += "; POI and olefile agree on %d of %d mapped strings" % (cross[1], cross[0])
    summary += "; objects: %d compared, %d agree" % (total("objects_compared"),
                                                     total("objects_agree"))
    if args.pictures is None:
        summary += "; pictures: not compared (%s)" % pictures_missing
    else:
        summary += compare_pictures.summary(total)
    lines = [summary]
    differ = [r for r in results if r["class"] == "differ"]
    if differ:
        lines += ["", "Differing files (differences known / unexplained):"]
        rows = [[r["file"], r["reader"], r["form"], "%d/%d" % (r["cells_known"], r["cells_unexplained"]),
                 "%d/%d" % (r["other_known"], r["other_unexplained"])] for r in differ]
        lines += table(rows, ["file", "reader", "form", "cells", "other"])
    rows = []
    for r in differ:
        unknown = [d for d in r["differences"] if d[3] is None]
        rows += [[r["file"], r["reader"], field, ours, theirs] for field, ours, theirs, _ in unknown[:SHOWN_PER_FILE]]
        if len(unknown) > SHOWN_PER_FILE:
            rows.append([r["file"], r["reader"], "... and %d more" % (len(unknown) - SHOWN_PER_FILE), "", ""])
    if rows:
        lines += ["", "Unexplained differences (the first %d per file):" % SHOWN_PER_FILE]
        lines += table(rows, ["file", "reader", "field", "ours", "theirs"])
    if failures:
        lines += ["", "Failures (never covered by the known list):"]
        lines += ["  %s (%s): %s" % (r["file"], r["reader"], r["failure"]) for r in failures]
    if problems:
        lines += ["", "Known-list problems:"] + ["  " + p for p in problems]
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    if args.report_dir:
        os.makedirs(args.report_dir, exist_ok=True)
        with open(os.path.join(args.report_dir, "report.txt"), "w", encoding="utf-8") as f:
            f.write(text)
        for r in results:
            r["unexplained"] = [d[:3] for d in r.pop("differences") if d[3] is None][:SHOWN_PER_FILE]
            r.pop("sources", None)
        with open(os.path.join(args.report_dir, "results.json"), "w", encoding="utf-8") as f:
            f.write('{"xlrd": %s, "summary": %s, "problems": %d, "results": [\n' % (
                json.dumps(xlrd_version), json.dumps(summary), len(problems)))
            f.write(",\n".join(json.dumps(r, ensure_ascii=False) for r in results) + "\n]}\n")
    return 1 if unexplained or failures or problems else 0


if __name__ == "__main__":
    sys.exit(main())
