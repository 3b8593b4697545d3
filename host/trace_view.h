// The view of what a host received: sections and their cells, rebuilt from
// the recorded calls as the routine index describes them.
//
//   SoSetSectionAttr(1, 1, 0)         the section is a hidden worksheet
//   SoSetSectionAttr(8, v, 0)         the section is a chart
//   SoRegisterString + SoSectionName  the section's name
//   SoSetCharset(c)                   the character set of the text that follows
//   SoBeginEmptyCell(n, ...)          n empty cells (not listed, but counted)
//   SoEmitPaddingCell                 one empty cell
//   SoBeginTextCell + SoEmitChar ...  a text cell, up to SoEmitControl(13)
//   SoBeginValueCell + SoCellValue    a value cell (SoValueCode 0x10107/0x10108
//                                     make it a boolean); modifier 329 divides
//                                     the stored number by 100; a value cell
//                                     without a value stays kind "value"
//   SoSetAttribute(145, 3, height, 0) ends the row; height is the row's
//                                     height in twips (0: a hidden row)
//   SoOpenMergedCells(n) ... SoCloseMergedCells
//                                     the sheet's merged ranges: each
//                                     SoMergedRange(&range) between them one
//                                     range, first and last row and column
//                                     inclusive, in the order sent
//   SoColumnWidth(width, label, flags) one column, when between SoOpenColumns
//                                     and SoCloseColumns (flags & 4: hidden)
//   SoFontTableEntry(n, 1, name)      font n of the font table, when between
//   SoFontTableEntryWide(n, family,   SoOpenFontTable and SoCloseFontTable: an
//     name, length, charset)          8-bit name (read in the character set in
//                                     force) or one of 16-bit characters in
//                                     `charset` (UTF-16 units, or double-byte
//                                     pairs as lead << 8 | trail)
//   SoOpenTag(0xA008001C, n | 0x04000000, ...) ... SoCloseTag(0xA008001C, ...)
//                                     the style of font n: SoSetFontSize(size),
//                                     SoSetAttribute(8, attribute, on, 0) (2 bold,
//                                     3 italic, 4 underline, 5 double underline,
//                                     7 outline, 8 shadow, 10 subscript,
//                                     11 superscript, 12 strikeout),
//                                     SoSetTextColor(which, word) (which 1: the
//                                     automatic colour), SoSetCharset(c)
//   SoOpenTag(0xA008001C, x | 0x02000000, ...) ... SoCloseTag(0xA008001C, ...)
//                                     the cell style of XF x: SoSetFont(n),
//                                     SoSetAttribute(151, protection, 0, 0)
//                                     (2 locked, 1 hidden), SoSetCellAlign
//                                     (horizontal code in the low 16 bits,
//                                     vertical code in the high ones),
//                                     SoSetAttribute(150, wrap, 0, 0),
//                                     SoSetAttribute(149, orientation, 0, 0),
//                                     SoSetFillPattern(kind, percent),
//                                     SoSetFillForeColor(word),
//                                     SoSetFillBackColor(word),
//                                     SoSetCellBorders(&borders) (the four
//                                     pens: top, left, bottom, right)
//   SoOpenTag(0xA0100000, id, ...)    a number-format definition (or condition
//                                     header) when id & 0xFF000000 is 0x01000000:
//                                     format index id & 0xFFFF (bits 16-23 name
//                                     the definition's section)
//   SoBeginAttrBlock(&block) ... SoSetAttribute(194, ...)
//                                     a link's attribute block: SoSetAttribute
//                                     (193, 128 URL | 2 file path, handle, 0) its
//                                     target, (193, 512, handle, 0) its location
//   SoOpenTag(0x8003000C, ..., &info) the hyperlink of the cell whose begin
//                                     call it follows: info (HyperlinkInfo)
//                                     names the block and the description's
//                                     registered string
//   SoOpenTag(0xA0090000, ...), SoEmbeddedGraphic, SoPlaceObject
//                                     the section's drawing objects
//                                     (trace_view_objects.h)
//   SoPageBreak(&info)                one manual page break (PageBreakInfo:
//                                     kind, position, first, last)
//   SoPrintRange(&range, titles, 0)   one range of the print area (titles 0)
//                                     or print titles (1), PrintRangeInfo
//   SoDefineHeaderFooter(14 | 22, ...) a page header (14) or footer (22); each
//     SoOpenTag(0xA0260000, ...) ...  of its parts: SoSetAttribute(12, a, 0, 0)
//     SoCloseTag(0xA0260000, ...)     aligns it (1 left, 3 centre, 2 right),
//                                     SoEmitChar its characters, SoEmitControl
//                                     5 a line break, 8 page, 9 date, 10 time
//
// No routine carries a row or column number: the grid starts at row 0 and
// each row at the first wanted column, and every cell moves one column on.
// The XF index is the cell style word's low 24 bits when the flags say a
// style is given (bit 0) and it is tagged 0x02000000; the number format is
// the format word's low 16 bits when the flags say one is given (bit 1) and
// it is tagged 0x01000000.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/recording_host.h"
#include "host/trace_view_chart.h"
#include "host/trace_view_objects.h"
#include "host/view_properties.h"

namespace host {

enum class CellKind : uint8_t { kText, kNumber, kInteger, kBoolean, kError, kValue };

inline constexpr uint32_t kNoXf = 0xFFFFFFFF;
inline constexpr uint32_t kNoFormat = 0xFFFFFFFF;
// A cell style value the style did not send.
inline constexpr uint32_t kNotSent = 0xFFFFFFFF;

struct ViewCell {
  uint32_t row = 0;
  uint32_t column = 0;
  CellKind kind = CellKind::kValue;
  double number = 0;    // kNumber
  int64_t integer = 0;  // kInteger, kBoolean (0 or 1), kError (the error code)
  std::string text;     // kText, UTF-8
  uint32_t xf = kNoXf;
  uint32_t format = kNoFormat;  // the number-format index the cell named
};

struct ViewColumn {
  uint32_t width = 0;  // twips, as sent
  bool hidden = false;
};

// One font of the font table with what its font style said. The filter
// sends the table and the styles once per open, in the reads of the first
// section, so the section that received them holds the file's fonts.
struct ViewFont {
  uint32_t number = 0;
  std::string name;     // UTF-8
  uint32_t family = 0;  // SoFontTableEntryWide's family code; 0 for an 8-bit entry
  bool listed = false;  // a table entry was received
  bool styled = false;  // a font style was received
  uint32_t size = 0;    // SoSetFontSize: the height in twips / 10; 0 when none was sent
  bool bold = false;
  bool italic = false;
  bool underline = false;         // single (or single accounting)
  bool double_underline = false;  // double (or double accounting)
  bool strikeout = false;
  bool subscript = false;
  bool superscript = false;
  bool outline = false;
  bool shadow = false;
  bool colour_sent = false;
  bool automatic_colour = false;  // SoSetTextColor(1, ...)
  uint32_t colour = 0;            // the colour word otherwise
  uint32_t charset = 0;           // the style's SoSetCharset; 0 when none was sent
};

// One side of a cell's frame as SoSetCellBorders gave it.
struct ViewPen {
  uint32_t style = 0;  // host line style (1: no line)
  uint32_t width = 0;
  uint32_t colour = 0;  // colour word
};

// The cell style of one XF, as its calls between the style tags said. Like
// the fonts, the styles are sent once per open, in the reads of the first
// section. Each value is kNotSent when its call did not come.
struct ViewCellStyle {
  uint32_t xf = 0;
  uint32_t font = kNotSent;        // SoSetFont
  uint32_t protection = kNotSent;  // 2 locked | 1 hidden
  uint32_t alignment = kNotSent;   // SoSetCellAlign: horizontal | vertical code
  uint32_t wrap = kNotSent;
  uint32_t orientation = kNotSent;
  uint32_t fill_kind = kNotSent;  // SoSetFillPattern
  uint32_t fill_percent = 0;
  uint32_t fill_fore = kNotSent;  // SoSetFillForeColor
  uint32_t fill_back = kNotSent;  // SoSetFillBackColor
  bool has_borders = false;
  std::array<ViewPen, 4> borders{};  // top, left, bottom, right
};

// One hyperlink as its cell's tag and attribute block gave it; a string the
// link does not have is empty and its flag false.
struct ViewHyperlink {
  uint32_t row = 0;  // the tagged cell's
  uint32_t column = 0;
  uint32_t kind = 0;  // the target's attribute value: 128 URL, 2 file path; 0 without target
  bool has_target = false;
  bool has_location = false;
  bool has_description = false;
  std::string target;  // UTF-8
  std::string location;
  std::string description;
};

// A page header or footer, composed back into the &-code form of the file:
// each part as &L, &C or &R (by its alignment) and its text, the page,
// date and time fields as &P, &D and &T, a line break as U+000A. Sheet
// and file names arrive as plain characters; character attributes and font
// sizes are not kept.
struct ViewHeaderFooter {
  bool sent = false;
  std::string text;  // UTF-8
};

// One merged range as SoMergedRange gave it; last row and column inclusive.
struct ViewMergedRange {
  uint32_t first_row = 0;
  uint32_t last_row = 0;
  uint32_t first_column = 0;
  uint32_t last_column = 0;
};

// One manual page break as SoPageBreak gave it.
struct ViewPageBreak {
  uint32_t kind = 0;      // 2 horizontal, 1 vertical
  uint32_t position = 0;  // the last row (column) before the break
  uint32_t first = 0;
  uint32_t last = 0;
};

// One print range as SoPrintRange gave it: the print area's (titles false)
// or the print titles'; last row and column inclusive, 0xFFFFFFFF for whole
// columns or rows.
struct ViewPrintRange {
  bool titles = false;
  uint32_t sheet = 0;  // the first cell's sheet word
  uint32_t last_sheet = 0;
  uint32_t first_row = 0;
  uint32_t last_row = 0;
  uint32_t first_column = 0;
  uint32_t last_column = 0;
};

struct ViewSection {
  std::string label;  // the trace part's label
  std::string name;   // UTF-8; empty when the filter sent none
  bool chart = false;
  bool hidden = false;
  uint32_t rows = 0;                     // rows ended with SoSetAttribute(145, ...)
  uint32_t empty_cells = 0;              // empty and padding cells, not listed
  uint32_t cell_count = 0;               // cells sent: those of `cells` when ViewBuild keeps them
  std::vector<ViewCell> cells;           // ViewBuild's; empty in a section a ViewBuilder hands out
  std::vector<ViewColumn> columns;       // in the order sent, column 0 first
  std::vector<ViewFont> fonts;           // in the order the table listed them
  std::vector<uint32_t> number_formats;  // the format indexes defined, ascending, once each
  std::vector<ViewCellStyle> cell_styles;  // in the order their tags opened
  std::vector<ViewHyperlink> hyperlinks;   // in the order their cells were tagged
  ViewHeaderFooter header;
  ViewHeaderFooter footer;
  std::vector<ViewMergedRange> merged;       // in the order sent
  std::vector<ViewPageBreak> page_breaks;    // in the order sent
  std::vector<ViewPrintRange> print_ranges;  // in the order sent
  std::vector<uint32_t> row_heights;         // per row ended, row 0 first (twips)
  // The document properties and document character sets, in the order sent
  // (view_properties.h); the first section's start sends them.
  std::vector<ViewProperty> properties;
  std::vector<uint32_t> doc_charsets;
  std::vector<ViewObject> objects;  // drawing objects, in the order their tags came
  ViewChart chart_tree;             // a chart section's chart (trace_view_chart.h)
};

// The incremental view: calls go in one by one, as a recorder's sink hands
// them over (Script::sink), and the view goes out as it completes: each
// section to `begin` when its part begins (label only), each cell to `cell`
// once complete (a text cell at its end of text, a value cell when the next
// position, the row's end or the section's end comes: no later value can
// reach it then), and the section to `end` when the next part begins or the
// builder finishes, with everything but its cells. What the builder keeps
// beyond the open cell: the registered strings and link blocks of the whole
// run, and the current section's fonts, styles, columns, merged ranges,
// hyperlinks and row heights.
struct ViewSink {
  void (*begin)(void* context, const ViewSection& section) = nullptr;
  void (*cell)(void* context, const ViewCell& cell) = nullptr;
  void (*end)(void* context, const ViewSection& section) = nullptr;
  void* context = nullptr;
};

struct ViewRegisteredString {
  uint32_t charset = 0;
  std::vector<uint32_t> units;
};

// What one attribute block said of a link's target and location.
struct ViewLinkBlock {
  uint32_t kind = 0;
  uint32_t target = 0;
  uint32_t location = 0;
  bool has_target = false;
  bool has_location = false;
};

enum class ViewOpenCell : uint8_t { kNone, kText, kValue };

// The walk's state: within one section, and (charset, link blocks, the
// merged-cells bracket) across them.
struct ViewWalk {
  uint32_t charset = 0;
  bool charset_sent = false;  // a SoSetCharset came
  uint16_t first_column = 0;
  const ViewSink* sink = nullptr;
  uint32_t row = 0;
  uint32_t column = 0;
  ViewCell cell;                               // the cell begun and not yet complete
  ViewOpenCell open = ViewOpenCell::kNone;     // what `cell` awaits: text, a value, nothing
  bool in_columns = false;                     // between SoOpenColumns and SoCloseColumns
  bool in_merged = false;                      // between SoOpenMergedCells and SoCloseMergedCells
  bool in_font_table = false;                  // between SoOpenFontTable and SoCloseFontTable
  int64_t font_style = -1;                     // index of the font whose style is being defined
  int64_t cell_style = -1;                     // index of the cell style being defined
  std::map<uint32_t, std::size_t> font_index;  // font number: index in the section's fonts
  std::vector<uint32_t> characters;            // the open text cell's
  std::map<uint32_t, ViewLinkBlock> link_blocks;  // by block id, for the whole run
  uint32_t link_block = 0;                        // the block being filled; 0 when none
  ViewHeaderFooter* header_footer = nullptr;      // the definition whose parts come
  bool in_part = false;                           // between a part's tags
  std::vector<uint32_t> part_units;               // the part's characters and field codes
  ViewPropertyWalk property;                      // the property whose tag is open
  int64_t open_object = -1;                       // the object whose tag is open
};

// Holds the address of its own members: set up in place, never copied or moved.
struct ViewBuilder {
  ViewSink sink;
  std::map<uint32_t, ViewRegisteredString> strings;  // by handle, as registered
  ViewWalk walk;
  ViewSection section;                     // the current part's (the open's calls: a scratch one)
  bool in_section = false;                 // a part after the open has begun
  std::vector<std::string> section_names;  // of the sections ended, by section number
};

// Starts a view whose rows start at column `first_column`; the calls that
// come first are the open's, read into a scratch section that is dropped:
// a cell among them never reaches the sink.
void ViewBuilderInit(ViewBuilder* builder, uint16_t first_column, const ViewSink& sink);
// Ends the part before and begins section `label`. Text is read in
// `open_charset` (the character set the open reported; only the first
// section's call counts) until SoSetCharset names another.
void ViewBuilderPart(ViewBuilder* builder, const std::string& label, uint32_t open_charset);
void ViewBuilderCall(ViewBuilder* builder, const RecordedCall& call);
// Ends the last section.
void ViewBuilderFinish(ViewBuilder* builder);

// The whole view of a recorder that kept its calls, built by a ViewBuilder:
// one section per trace part after the first (the open), with its cells.
// Text is read in `charset` (the character set the open reported) until
// SoSetCharset names another; each row starts at column `first_column`.
std::vector<ViewSection> ViewBuild(const Recorder& rec, uint32_t charset, uint16_t first_column);

// "A", ..., "Z", "AA", ... for column 0, 1, ...
std::string ViewColumnName(uint32_t column);

// A readable view: each section's name and kind, the count of fonts and
// number formats it received (when it received any), the count of cell
// styles (when it received any), its drawing objects (when it received
// any), then its cells row by row. ViewTextHead
// writes the section's lines before its cells, ViewTextCell one cell's line,
// behind a "row N" line when `row` (kViewNoRow at a section's start) says
// the row changed.
inline constexpr uint32_t kViewNoRow = 0xFFFFFFFF;
std::string ViewText(const std::vector<ViewSection>& sections);
std::string ViewTextHead(const ViewSection& section);
std::string ViewTextCell(const ViewCell& cell, uint32_t* row);

// A machine-readable view: a JSON array of sections
// [{"label","cells":[{"row","column","kind","value" or "text","xf","format"}],"kind",
// "name","chart","hidden","rows","empty_cells","merged":[[first_row,last_row,first_column,
// last_column]],"row_heights":[twips],"columns":[{"width","hidden"}],"objects":[ViewObjectsJson's
// objects],"properties":[property (view_properties.h)],"doc_charsets":[charset],"page_breaks":[{
// "kind","position","first","last"}],"print_ranges":[{"titles","sheet","last_sheet","first_row",
// "last_row","first_column","last_column"}],"hyperlinks":[{"row",
// "column","kind","target","location","description"}],"header","footer","cell_styles":[{"xf","font",
// "protection","horizontal","vertical","wrap","orientation","fill":{"kind","percent","fore",
// "back"},"borders":[{"style","width","colour"}]}],"fonts":[{"number","name","family","listed",
// "styled","size","bold","italic","underline","double_underline","strikeout","subscript",
// "superscript","outline","shadow","colour","charset"}],"number_formats":[index]}];
// "chart" is null for a worksheet, for a chart the object ViewChartJson writes;
// the properties and document character sets in the order sent;
// a page break's kind is "horizontal" or "vertical", a print range's titles true for print
// titles;
// a link's kind is "url", "file", null (no target) or another target code
// as its number, a string it lacks null; header and footer are null when
// none was sent, the composed text otherwise; rows and columns count from 0, xf is null when no
// style was given, format is there only when the cell named a number format; a cell style's
// horizontal is the alignment's low 16 bits, its vertical the high 16 bits shifted down (1 top, 2
// bottom, 3 centre, 4 justified), a value not sent is null (fill: the whole member, fore and back
// each; borders: the whole member, four pens top, left, bottom, right otherwise); a font's size and
// charset are null when none was sent, its colour "auto" for the automatic colour, the colour word
// otherwise, null when none was sent. A number is written so that it reads back as the same double
// and always as a floating-point one (3.0, never 3); a value cell without a value has "value":null.
// The cells come first so that a section can be written as its calls come:
// ViewJsonHead when it begins, ViewJsonCell for each cell (comma-separated),
// ViewJsonTail when it ends.
std::string ViewJson(const std::vector<ViewSection>& sections);
std::string ViewJsonHead(const ViewSection& section);
std::string ViewJsonCell(const ViewCell& cell);
std::string ViewJsonTail(const ViewSection& section);

// `text` as a JSON string, quotes included.
std::string ViewJsonQuote(const std::string& text);
// `number` as JSON: the shortest text that reads back as the same double,
// always as a floating-point one; "inf" and "nan" as strings.
std::string ViewJsonNumber(double number);

}  // namespace host
