/*
 * Builds chart records byte by byte and nests them into whole chart streams for tests. Small
 * functions each return one record; block builders wrap records in BEGIN and END; Body or BodyOld
 * puts the chart header around them; Workbook or ChartFile adds the surrounding stream, and
 * SampleCharts turns the results into named byte strings. Nothing is shared between calls, so
 * order lives in the returned lists: a reader sees the records exactly as they are joined, and
 * each BEGIN needs its END. Lengths and counts inside records are written by hand or taken from
 * the argument, without checks.
 */
#include "tests/support/biff_writer_charts.h"

#include <cstring>

#include "tests/support/biff_writer_bytes.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_objects.h"

namespace fixture::chart {

Record Units() { return rec(0x1001, U16(0)); }
Record Area8(uint16_t dx, uint16_t dy) {
  // Each size is widened to 32 bits before the shift, so the whole points land in the upper half
  // of the 16.16 number and no bits are lost: 400 points become 0x01900000.
  return rec(0x1002, Cat({U32(0), U32(0), U32(uint32_t{dx} << 16), U32(uint32_t{dy} << 16)}));
}
Record AreaOld(int32_t x, int32_t y, int32_t dx, int32_t dy) {
  // The casts keep the bit pattern, so a negative coordinate is written as its two's complement
  // i32.
  return rec(0x1002, Cat({U32(static_cast<uint32_t>(x)), U32(static_cast<uint32_t>(y)),
                          U32(static_cast<uint32_t>(dx)), U32(static_cast<uint32_t>(dy))}));
}
// Writes the 12-byte form with four categories and four values whatever the version, so the counts
// stay 4 even when a sample's data has another size.
Record Series() { return rec(0x1003, Cat({U16(1), U16(1), U16(4), U16(4), U16(1), U16(0)})); }
// Series index and number are fixed at 0, so blocks built for several series differ in their
// position in the stream, not in these fields.
Record DataFormat(uint16_t point) { return rec(0x1006, Cat({U16(point), U16(0), U16(0), U16(0)})); }
Record LineFormat(uint32_t colour, uint16_t pattern, uint16_t weight) {
  // The last two words are the flags and the colour index. Both stay 0 in every version, which
  // gives a 12-byte record.
  return rec(0x1007, Cat({U32(colour), U16(pattern), U16(weight), U16(0), U16(0)}));
}
Record AreaFormat(uint32_t foreground, uint32_t background, uint16_t pattern) {
  return rec(0x100A, Cat({U32(foreground), U32(background), U16(pattern), U16(0)}));
}
Record ChartFormat(uint16_t flags) { return rec(0x1014, Cat({Fill(16), U16(flags), U16(0)})); }
Record Legend() { return rec(0x1015, Cat({Fill(16), U8(3), U8(1), U16(0x1F)})); }
// Overlap 0 and gap 150 are fixed here; BarSpacing writes the same record with those two chosen
// and the flags at 0.
Record Bar(uint16_t flags) { return rec(0x1017, Cat({U16(0), U16(150), U16(flags)})); }
Record Line(uint16_t flags) { return rec(0x1018, U16(flags)); }
Record Pie(uint16_t angle, uint16_t hole) {
  return rec(0x1019, Cat({U16(angle), U16(hole), U16(0)}));
}
Record Pie2() { return rec(0x1019, U16(0)); }
Record AreaGroup(uint16_t flags) { return rec(0x101A, U16(flags)); }
Record Scatter(uint16_t flags) { return rec(0x101B, Cat({U16(100), U16(1), U16(flags)})); }
Record Radar() { return rec(0x103E, U16(0)); }
Record Surface() { return rec(0x103F, U16(0)); }
Record BopPop() { return rec(0x1061, Fill(22)); }
Record Chart3d() { return rec(0x103A, Fill(14)); }
Record Axis() { return rec(0x101D, Cat({U16(0), Fill(16)})); }
Record DefaultText(uint16_t id) { return rec(0x1024, U16(id)); }
Record Text() { return rec(0x1025, Fill(26)); }
Record FontX(uint16_t font) { return rec(0x1026, U16(font)); }
Record ObjectLink(uint16_t kind) { return rec(0x1027, Cat({U16(kind), U16(0), U16(0)})); }
Record Frame() { return rec(0x1032, Cat({U16(0), U16(3)})); }
Record Begin() { return rec(0x1033); }
Record End() { return rec(0x1034); }
Record PlotArea() { return rec(0x1035); }
Record AxisParent(uint16_t group, uint32_t x, uint32_t y, uint32_t dx, uint32_t dy) {
  return rec(0x1041, Cat({U16(group), U32(x), U32(y), U32(dx), U32(dy)}));
}
Record ShtProps(uint16_t flags) { return rec(0x1044, Cat({U16(flags), U8(0), U8(0)})); }
Record SerToCrt(uint16_t group) { return rec(0x1045, U16(group)); }
Record Pos(uint32_t x, uint32_t y, uint32_t dx, uint32_t dy) {
  return rec(0x104F, Cat({U16(2), U16(2), U32(x), U32(y), U32(dx), U32(dy)}));
}
Record SiIndex(uint16_t cache) { return rec(0x1065, U16(cache)); }

Record PieFormat(uint16_t percent) { return rec(0x100B, U16(percent)); }
Record MarkerFormat(Biff version, uint32_t foreground, uint32_t background, uint16_t kind,
                    uint16_t flags, uint32_t size) {
  // These 12 bytes are common to all versions. BIFF8 adds two colour indexes and the size for 20
  // bytes; for other versions `size` is ignored.
  Bytes data = Cat({U32(foreground), U32(background), U16(kind), U16(flags)});
  if (version == Biff::k8) data = Cat({data, U16(8), U16(9), U32(size)});
  return rec(0x1009, data);
}
Record AttachedLabel(uint16_t flags) { return rec(0x100C, U16(flags)); }
Record PicF(uint16_t type, uint16_t format) {
  return rec(0x103C, Cat({U16(type), U16(format), U16(0), Fill(8)}));
}
// The size field of 4 must match the four data bytes after it. This fixed record is separate from
// fixture::ImData, which takes a format and a size and returns a list of records.
Record ImData() { return rec(0x007F, Cat({U16(9), U16(1), U32(4), U32(0x11223344)})); }
Record SeriesText8(const std::string& ascii) {
  // The length byte holds the low eight bits of the size while all characters are appended, so the
  // two agree up to 255 characters. "North" gives length 5 and flags 0, which marks one byte per
  // character.
  Bytes data = Cat({U16(0), U8(static_cast<uint8_t>(ascii.size())), U8(0)});
  data.insert(data.end(), ascii.begin(), ascii.end());
  return rec(0x100D, data);
}
Record SeriesTextWide(const std::u16string& text) {
  // The length counts 16-bit units, not characters, so a surrogate pair counts as 2. Flags 1 tells
  // the reader that each unit takes two bytes.
  Bytes data = Cat({U16(0), U8(static_cast<uint8_t>(text.size())), U8(1)});
  for (char16_t unit : text) data = Cat({data, U16(unit)});
  return rec(0x100D, data);
}
Record SeriesText5(const Bytes& bytes) {
  return rec(0x100D, Cat({U16(0), U8(static_cast<uint8_t>(bytes.size())), bytes}));
}
Record AiName(const Bytes& formula) {
  // The reference type stays 2 even for an empty formula. AiName({}) is therefore an 8-byte link
  // with formula length 0, and the name has to come from a SERIESTEXT after it or be generated.
  return rec(0x1051, Cat({U8(0), U8(2), U16(0), U16(0), U16(static_cast<uint16_t>(formula.size())),
                          formula}));
}
Record ChartLinkName(uint16_t first_row, uint16_t last_row, uint8_t first_column,
                     uint8_t last_column) {
  // The name length 2 covers the literal 'n' and 'm'. The row and column fields follow the name
  // directly, so changing the name without its length shifts them for a reader.
  return rec(0x1004, Cat({U8(0), U16(0), U8(0), U8(0), U16(1), U8(2), U8('n'), U8('m'),
                          U16(first_row), U16(last_row), U8(first_column), U8(last_column)}));
}
Record AiCategories(uint16_t flags, uint16_t format, const Bytes& formula) {
  // Gives the same bytes as AiLink with id 2.
  return rec(0x1051, Cat({U8(2), U8(2), U16(flags), U16(format),
                          U16(static_cast<uint16_t>(formula.size())), formula}));
}
Record ChartLinkCategories(uint8_t sheet, uint8_t format, uint16_t first_row, uint16_t last_row,
                           uint8_t first_column, uint8_t last_column) {
  // Same layout as ChartLinkName, but with link id 2 and with the sheet and format bytes chosen by
  // the caller instead of 0.
  return rec(0x1004, Cat({U8(2), U16(0), U8(sheet), U8(format), U16(1), U8(2), U8('c'), U8('t'),
                          U16(first_row), U16(last_row), U8(first_column), U8(last_column)}));
}
Record SerParent(uint16_t parent) { return rec(0x104A, U16(parent)); }
Record Chart3dView(int16_t rotation, int16_t elevation, int16_t distance, int16_t gap,
                   uint16_t flags) {
  // Going through uint16_t keeps the bits of a negative value: -1 is written as 0xFFFF.
  const auto w = [](int16_t v) { return U16(static_cast<uint16_t>(v)); };
  // Seven words make 14 bytes, the same length as the record from Chart3d. The fourth and fifth
  // are fixed at 100.
  return rec(0x103A,
             Cat({w(rotation), w(elevation), w(distance), U16(100), U16(100), w(gap), U16(flags)}));
}
Record BarSpacing(int16_t overlap, uint16_t gap) {
  // A negative overlap keeps its two's complement bits, so -20 is written as 0xFFEC.
  return rec(0x1017, Cat({U16(static_cast<uint16_t>(overlap)), U16(gap), U16(0)}));
}
Record LegendAt(uint32_t x, uint32_t y, uint32_t dx, uint32_t dy, uint8_t position,
                uint16_t flags) {
  return rec(0x1015, Cat({U32(x), U32(y), U32(dx), U32(dy), U8(position), U8(1), U16(flags)}));
}
Record PosModes(uint16_t top_left, uint16_t bottom_right, uint32_t x, uint32_t y, uint32_t dx,
                uint32_t dy) {
  // Pos writes the same record with both placement modes fixed at 2.
  return rec(0x104F, Cat({U16(top_left), U16(bottom_right), U32(x), U32(y), U32(dx), U32(dy)}));
}
Record TextColored(uint32_t colour) {
  // The fixed fields and the colour take 8 bytes; the 18 filler bytes bring the record to the same
  // 26 as Text.
  return rec(0x1025, Cat({U8(2), U8(2), U16(1), U32(colour), Fill(18)}));
}

Record TextWith(const TextFields& f) {
  const auto word = [](int32_t v) { return U32(static_cast<uint32_t>(v)); };
  // The fields add up to 32 bytes, six more than Text and TextColored write.
  return rec(0x1025,
             Cat({U8(f.horizontal), U8(f.vertical), U16(f.background_mode), U32(f.colour),
                  word(f.x), word(f.y), word(f.width), word(f.height), U16(f.flags), Fill(6)}));
}

Record TextOffset(int16_t x, int16_t y) {
  return rec(0x1037, Cat({U16(static_cast<uint16_t>(x)), U16(static_cast<uint16_t>(y))}));
}

Records SeriesBlock(uint16_t group) {
  // The inner BEGIN and END belong to the DATAFORMAT, whose point 0xFFFF covers the whole series.
  // SERTOCRT comes after that inner block, so it applies to the series and not to the format.
  return {Series(),        Begin(), DataFormat(0xFFFF), Begin(), LineFormat(0, 0, 0), End(),
          SerToCrt(group), End()};
}

Records Group(const Record& type, const Records& inner, uint16_t flags) {
  // The type record comes first inside the block, so a reader knows the kind of group before it
  // meets a legend or a 3-D view in `inner`.
  Records out{ChartFormat(flags), Begin(), type};
  out.insert(out.end(), inner.begin(), inner.end());
  out.push_back(End());
  return out;
}

Records Body(const Records& inside, uint16_t dx_points, uint16_t dy_points) {
  // UNITS and CHART stand ahead of BEGIN. `inside` must be balanced in its own BEGIN and END
  // records, or the END added here closes the wrong block.
  Records out{Units(), Area8(dx_points, dy_points), Begin()};
  out.insert(out.end(), inside.begin(), inside.end());
  out.push_back(End());
  return out;
}

Records BodyOld(const Records& inside, int32_t x, int32_t y, int32_t dx, int32_t dy) {
  // Same frame as Body, but the CHART record carries four plain integers instead of fixed-point
  // sizes.
  Records out{Units(), AreaOld(x, y, dx, dy), Begin()};
  out.insert(out.end(), inside.begin(), inside.end());
  out.push_back(End());
  return out;
}

Records Substream(Biff version, const Records& body) {
  // The qualified name selects the general writer of the outer namespace, which takes the
  // substream type as an argument.
  return fixture::Substream(version, BofType::kChart, body);
}

Records Workbook(Biff version, const std::vector<Sheet>& sheets, const Records& globals) {
  // The globals substream is closed before any sheet begins. The caller's `globals` go ahead of
  // the BOUNDSHEET records.
  Records out{Bof(version, BofType::kGlobals)};
  out.insert(out.end(), globals.begin(), globals.end());
  for (size_t i = 0; i < sheets.size(); ++i) {
    // Names come from adding the index to the digit '1': index 0 gives S1 and index 2 gives S3.
    // The digits last for nine sheets.
    const std::u16string name = u"S" + std::u16string(1, static_cast<char16_t>(u'1' + i));
    out.push_back(BoundSheet(version, name, Visibility::kVisible,
                             sheets[i].chart ? SheetType::kChart : SheetType::kWorksheet));
  }
  out.push_back(Eof());
  // Substreams follow in the order of their BOUNDSHEET records, and the same `chart` flag picks
  // both the sheet type there and the BOF type here, so the two agree.
  for (const Sheet& sheet : sheets) {
    const Records part = fixture::Substream(
        version, sheet.chart ? BofType::kChart : BofType::kWorksheet, sheet.body);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

Records ValueCache8(uint32_t row_limit, const std::vector<double>& values, uint16_t column) {
  // `row_limit` goes into DIMENSIONS as given and is not derived from `values`, so a test can
  // declare a different number of rows than it writes. SIINDEX 1 opens the values cache; an empty
  // `values` leaves it without cells.
  Records out{Dimensions(Biff::k8, 0, row_limit, 0, 1), SiIndex(1)};
  for (size_t i = 0; i < values.size(); ++i)
    out.push_back(Number(static_cast<uint16_t>(i), column, 0, values[i]));
  return out;
}

Record FileFont(Biff version, uint16_t height) {
  // The length byte 5 is the length of "Arial" and must change with the name. The layout for later
  // versions adds the colour word 0x7FFF before it.
  if (version == Biff::k2) return rec(0x0031, Cat({U16(height), U16(0), U8(5), Chars8("Arial")}));
  return rec(0x0231, Cat({U16(height), U16(0), U16(0x7FFF), U8(5), Chars8("Arial")}));
}

Record FileFormat(Biff version) {
  // Only BIFF4 gets the index word, here 164, in front of the code; every other version takes the
  // short form.
  if (version == Biff::k4) return rec(0x041E, Cat({U16(164), U8(4), Chars8("0.00")}));
  return rec(0x001E, Cat({U8(4), Chars8("0.00")}));
}

Record FileXf(Biff version) {
  if (version == Biff::k2) return rec(0x0043, Fill(4));
  return rec(version == Biff::k3 ? 0x0243 : 0x0443, Fill(12));
}

// The count of 1 matches the single EXTERNSHEET that ChartFile writes right after it.
Record ExternCount() { return rec(0x0016, U16(1)); }
Record ExternSheet() { return rec(0x0017, Cat({U8(4), Chars8("Data")})); }
Record SeriesList() { return rec(0x1016, Cat({U16(1), U16(0)})); }

Records ChartFile(Biff version, const Records& data, const Records& body) {
  // A chart file is one substream with no sheet list, so the global records, the data cells and
  // the chart all sit between one BOF and one EOF. The version passed here should also be the one
  // used to build `data`, whose cell layouts depend on it.
  Records out{Bof(version, BofType::kChart),
              FileFont(version, 200),
              FileFormat(version),
              FileXf(version),
              ExternCount(),
              ExternSheet()};
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(Eof());
  return out;
}

Records DataSheet(Biff version, const std::vector<double>& values) {
  // The count and all row numbers are 16 bits wide. The last row is 2n-1, so up to 32768 values
  // fit.
  const auto n = static_cast<uint16_t>(values.size());
  // For the values {1, 2, 3}, n is 3: the labels take rows 0 to 2, the numbers rows 3 to 5, and
  // DIMENSIONS gets a row limit of 6.
  Records out{Dimensions(version, 0, 2u * n, 0, 1)};
  // Every category has the same label "c". BIFF2 needs its own record, built by hand with three
  // bytes between the column and the length where Label5 takes a format index.
  for (uint16_t i = 0; i < n; ++i)
    out.push_back(version == Biff::k2
                      ? rec(0x0004, Cat({U16(i), U16(0), Fill(3), U8(1), Chars8("c")}))
                      : Label5(i, 0, 15, "c"));
  for (uint16_t i = 0; i < n; ++i) {
    // The sum is computed as int, hence the cast back to the 16-bit row. Starting at n puts each
    // value n rows below its category.
    const auto row = static_cast<uint16_t>(n + i);
    out.push_back(version == Biff::k2 ? Number2(row, 0, values[i]) : Number(row, 0, 15, values[i]));
  }
  return out;
}

uint16_t ChartFileId(Biff version) {
  switch (version) {
    case Biff::k2:
      return 1529;
    case Biff::k3:
      return 1530;
    // Covers k4, and also any later version, since no value is rejected.
    default:
      return 1531;
  }
}

namespace {

Records SampleInside() {
  // The AXISPARENT block opens in the fourth list and is closed by the first END of the last list,
  // so both chart groups lie inside it. The two series name groups 0 and 1, which are the bar and
  // the line group in the order written.
  return Join({{DefaultText(0), Text(), Begin(), FontX(5), End(), ShtProps(0x0008),
                Pos(100, 200, 2000, 1000)},
               SeriesBlock(0),
               SeriesBlock(1),
               {AxisParent(0, 400, 400, 3200, 3200), Begin(), Axis(), Begin(), End(), PlotArea(),
                Frame(), Begin(), AreaFormat(0, 0, 1), End()},
               Group(Bar(0x0001), {Legend(), Begin(), End()}),
               Group(Line()),
               {End(), Text(), Begin(), ObjectLink(4), End()}});
}

// A pie whose first series writes its series-wide format before two point
// formats, with a default text style and a legend.
Records SamplePie() {
  // The point formats each set a different part. Point 1 brings an area format and no explosion,
  // point 2 an explosion of 40 and no area format, and point 0 has none of its own, leaving it the
  // series-wide colour and 25 per cent.
  const Records series = {Series(),
                          Begin(),
                          DataFormat(0xFFFF),
                          Begin(),
                          AreaFormat(0x00112233, 0, 1),
                          PieFormat(25),
                          End(),
                          DataFormat(1),
                          Begin(),
                          AreaFormat(0x00445566, 0, 0),
                          End(),
                          DataFormat(2),
                          Begin(),
                          PieFormat(40),
                          End(),
                          SerToCrt(0),
                          End()};
  return Join({{DefaultText(2), TextColored(0x00102030), Begin(), FontX(5), End()},
               series,
               {AxisParent(0, 400, 400, 3200, 3200), Begin()},
               Group(Pie(90, 0), {Legend(), Begin(), End()}),
               {End()}});
}

// A 3-D bar chart with default texts and a legend of two series, one named
// by its SERIESTEXT, one with a generated name.
Records Sample3dBar() {
  const Records named = {Series(), Begin(), AiName({}), SeriesText8("North"), SerToCrt(0), End()};
  const Records unnamed = {Series(), Begin(), AiName({}), SerToCrt(0), End()};
  // The text and the frame each have a nested block inside the legend's own. The POS record comes
  // after both are closed, so it belongs to the legend.
  const Records legend = {LegendAt(100, 200, 300, 400, 7, 0),
                          Begin(),
                          TextColored(0),
                          Begin(),
                          FontX(5),
                          End(),
                          Frame(),
                          Begin(),
                          LineFormat(0x00336699, 1, 0xFFFF),
                          AreaFormat(0x00FFFFFF, 0, 1),
                          End(),
                          PosModes(2, 1, 3000, 400, 90, 40),
                          End()};
  // Text id 0 gets an empty block and id 1 a colour and a font, which covers a default text with
  // and without content.
  return Join({{DefaultText(0), Text(), Begin(), End(), DefaultText(1), TextColored(0x00112233),
                Begin(), FontX(5), End()},
               named,
               unnamed,
               {AxisParent(0, 400, 400, 3200, 3200), Begin()},
               Group(BarSpacing(20, 150), Join({{Chart3dView(20, 15, 30, 150, 1)}, legend})),
               {End()}});
}

// An older chart whose series is named by the link record's area.
Records SampleLinkName() {
  // The area is rows 0 to 2 and columns 0 to 1. With the three-value data sheet these rows hold
  // the category labels in column 0, and column 1 is empty. The group stands directly in the chart
  // block, without an AXISPARENT.
  return Join({{Series(), Begin(), ChartLinkName(0, 2, 0, 1), SerToCrt(0), End()},
               Group(Line(), {Legend(), Begin(), End()})});
}

// A line chart with a title, axis titles in both axis groups (after the
// AXIS blocks of their AXISPARENT, tied to the axis by OBJECTLINK) and a
// data label placed by a text offset.
Records SampleTitled(Biff version) {
  // `more` goes between the OBJECTLINK and the SERIESTEXT, so a frame or an offset is read before
  // the characters. The version decides whether the text has a flags byte.
  const auto text = [version](uint16_t link, const std::string& chars, const Records& more) {
    TextFields fields;
    fields.x = 1500;
    fields.y = 100;
    fields.width = 1000;
    fields.height = 300;
    fields.colour = 0x000000FF;
    Records out{TextWith(fields), Begin(), FontX(0), ObjectLink(link)};
    out.insert(out.end(), more.begin(), more.end());
    out.push_back(version == Biff::k8 ? SeriesText8(chars)
                                      : SeriesText5(Bytes(chars.begin(), chars.end())));
    out.push_back(End());
    return out;
  };
  const auto group = [](uint16_t index, const Records& titles) {
    return Join({{AxisParent(index, 400, 400, 3200, 3200), Begin(), Axis(), Begin(), End(), Axis(),
                  Begin(), End()},
                 titles,
                 Group(Line()),
                 {End()}});
  };
  // Link kind 1 is the chart title, 3 and 2 are the axis titles and 4 is the data label. The
  // second axis group has one title, the first has two. The offset -50 is stored as 0xFFCE.
  return Join({text(1, "Sales by quarter", {Frame(), Begin(), LineFormat(0, 0, 0), End()}),
               SeriesBlock(0), SeriesBlock(1),
               group(0, Join({text(3, "Quarter", {}), text(2, "Units", {})})),
               group(1, text(2, "Revenue", {})), text(4, "42", {TextOffset(100, -50)})});
}

// A series whose values are Data!B2:B5 and whose categories link is
// `categories` (a BIFF8 3-D area on XTI entry 0), in a group of `type`.
Records SampleCategories(const Record& type, const Bytes& categories) {
  // Rows and columns count from 0, so rows 1 to 4 in column 1 are B2:B5. The token byte, the XTI
  // index and the four bounds make 11 bytes, which is the formula length written below.
  const Bytes values = Cat({U8(0x3B), U16(0), U16(1), U16(4), U16(1), U16(1)});
  const Record ai_values =
      rec(0x1051,
          Cat({U8(1), U8(2), U16(0), U16(0), U16(static_cast<uint16_t>(values.size())), values}));
  // The links come in the order name, values, categories, and all precede the series format and
  // SERTOCRT.
  return Join({{Series(), Begin(), AiName({}), ai_values, AiCategories(0, 0, categories),
                DataFormat(0xFFFF), Begin(), LineFormat(0, 0, 0), End(), SerToCrt(0), End()},
               Group(type, {Legend(), Begin(), End()})});
}

// Two series filled with pictures: a bitmap whose IMDATA runs on in a
// CONTINUE record and a metafile in one IMDATA, in a bar group.
Records SamplePictureFills() {
  // PICF and the picture get the same `format`, so they cannot disagree. The picture records stay
  // inside the DATAFORMAT block, ahead of its END, which ties the fill to this series.
  const auto series = [](uint16_t format, std::size_t size) {
    return Join(
        {{Series(), Begin(), DataFormat(0xFFFF), Begin(), LineFormat(0, 0, 0), PicF(1, format)},
         fixture::ImData(format, size),
         {End(), SerToCrt(0), End()}});
  };
  return Join({series(9, 3000), series(2, 400), Group(Bar())});
}

}  // namespace

std::vector<SampleChart> SampleCharts() {
  constexpr uint16_t kXf = 15;
  const Record blank = rec(0x0201, Cat({U16(0), U16(0), U16(kXf)}));
  const Records embedded = Substream(Biff::k8, Body(SampleInside()));
  // The blank cell has a format but no value, so the first copy of the chart comes before any
  // value of the sheet and the second between two values.
  const Records sheet =
      Join({{blank}, embedded, {Number(0, 1, kXf, 2)}, embedded, {Number(1, 1, kXf, 3)}});
  const Records book8 =
      Workbook(Biff::k8, {{true, Body(SampleInside())}, {false, sheet}, {false, {blank}}});
  const Records embedded5 = Substream(Biff::k5, Body(SampleInside()));
  const Records book5 = Workbook(Biff::k5, {{false, Join({{Number(0, 0, kXf, 1)}, embedded5})}});
  const Records groups8 =
      Workbook(Biff::k8, {{true, Body(SamplePie())}, {true, Body(Sample3dBar())}});
  std::vector<SampleChart> out{{"hand-built BIFF8 charts", 1438, Stream(book8)},
                               {"hand-built BIFF5 embedded chart", 1424, Stream(book5)},
                               {"hand-built BIFF8 pie and 3-D bar charts", 1438, Stream(groups8)}};
  // The number in the name is the enumerator's value plus 2, so it follows the numbering of Biff.
  // File id, cells and global records all take the same `biff`.
  for (const Biff biff : {Biff::k2, Biff::k3, Biff::k4}) {
    const Records file = ChartFile(biff, DataSheet(biff, {1, 2, 3}), BodyOld(SampleInside()));
    out.push_back({"hand-built chart file " + std::to_string(static_cast<int>(biff) + 2),
                   ChartFileId(biff), Stream(file)});
  }
  const Records linked =
      ChartFile(Biff::k3, DataSheet(Biff::k3, {1, 2, 3}), BodyOld(SampleLinkName()));
  out.push_back(
      {"hand-built chart file with a link-record name", ChartFileId(Biff::k3), Stream(linked)});
  // Categories linked to the worksheet (section 2, XTI entry 0): a scatter
  // chart's X values A2:A5, and labels of two levels in A2:B5 (sent once the
  // series set the category count and the layout of their values).
  const Records data = {Number(1, 0, kXf, 1), Number(1, 1, kXf, 2), Number(4, 1, kXf, 5)};
  // The first record's 3 is the number of sheets in this workbook. The second holds one XTI entry
  // whose first and last sheet are both 2, the worksheet listed third below. Adding or moving a
  // sheet means changing these numbers. The cells above fill A2, B2 and B5, so the linked areas
  // also contain empty cells.
  const Records linked_globals = {rec(0x01AE, Cat({U16(3), U16(0x0401)})),
                                  rec(0x0017, Cat({U16(1), U16(0), U16(2), U16(2)}))};
  // This and the next formula differ in the last column alone: 0 to 0 is A2:A5, one level, while 0
  // to 1 is A2:B5, two levels.
  const Bytes a2_a5 = Cat({U8(0x3B), U16(0), U16(1), U16(4), U16(0), U16(0)});
  const Bytes a2_b5 = Cat({U8(0x3B), U16(0), U16(1), U16(4), U16(0), U16(1)});
  const Records categories8 = Workbook(Biff::k8,
                                       {{true, Body(SampleCategories(Scatter(), a2_a5))},
                                        {true, Body(SampleCategories(Line(), a2_b5))},
                                        {false, data}},
                                       linked_globals);
  out.push_back(
      {"hand-built BIFF8 scatter X values and multi-level categories", 1438, Stream(categories8)});
  const Records titled8 = Workbook(Biff::k8, {{true, Body(SampleTitled(Biff::k8))}});
  out.push_back({"hand-built BIFF8 chart with axis titles and data labels", 1438, Stream(titled8)});
  // The version goes to all three builders, because the titles too depend on it: here they are
  // written without the flags byte.
  const Records titled4 =
      ChartFile(Biff::k4, DataSheet(Biff::k4, {1, 2, 3}), BodyOld(SampleTitled(Biff::k4)));
  out.push_back({"hand-built chart file with axis titles and data labels", ChartFileId(Biff::k4),
                 Stream(titled4)});
  // Picture fills in a chart sheet and in an embedded chart, read through
  // the picture stream like the sheets' pictures.
  const Records filled = Substream(Biff::k8, Body(SamplePictureFills()));
  const Records fills8 =
      Workbook(Biff::k8, {{true, Body(SamplePictureFills())}, {false, Join({{blank}, filled})}});
  out.push_back({"hand-built BIFF8 chart picture fills", 1438, Stream(fills8)});
  // The chart body holds the same records as in the BIFF8 book; what changes is the version given
  // to the substream and the workbook, and a value cell instead of a blank one ahead of the chart.
  const Records fills5 = Workbook(
      Biff::k5,
      {{false, Join({{Number(0, 0, kXf, 1)}, Substream(Biff::k5, Body(SamplePictureFills()))})}});
  out.push_back({"hand-built BIFF5 chart picture fills", 1424, Stream(fills5)});
  return out;
}

Record AxisOf(uint16_t type, std::array<uint32_t, 4> words) {
  // The four words take the place of the 16 filler bytes in Axis, so both records are 18 bytes
  // long.
  return rec(0x101D, Cat({U16(type), U32(words[0]), U32(words[1]), U32(words[2]), U32(words[3])}));
}
Record Tick(uint8_t major, uint8_t minor, uint8_t labels, uint32_t colour) {
  return rec(0x101E, Cat({U8(major), U8(minor), U8(labels), U8(0), U32(colour), Fill(22)}));
}
Record ValueRange(double minimum, double maximum, double major, double minor, uint16_t flags) {
  // Copies the double's bytes as they lie in memory, so the output is little-endian when the host
  // is. memcpy avoids reading the value through a pointer of another type.
  const auto number = [](double value) {
    uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    return Bytes(bytes, bytes + 8);
  };
  // Five doubles and the flags make 42 bytes; the fifth, the crossing, is fixed at 0.
  return rec(0x101F, Cat({number(minimum), number(maximum), number(major), number(minor),
                          number(0.0), U16(flags)}));
}
Record CatSerRange(uint16_t flags) {
  return rec(0x1020, Cat({U16(1), U16(1), U16(1), U16(flags)}));
}
Record AxisLineFormat(uint16_t line) { return rec(0x1021, U16(line)); }
Record Ifmt(uint16_t index) { return rec(0x104E, U16(index)); }
Record AiLink(uint8_t id, uint16_t flags, uint16_t format, const Bytes& formula) {
  // The formula length is cut to 16 bits, so it matches the data for formulas of up to 65535
  // bytes.
  return rec(0x1051, Cat({U8(id), U8(2), U16(flags), U16(format),
                          U16(static_cast<uint16_t>(formula.size())), formula}));
}
Records AxisBlock(const Record& axis, const Records& inner) {
  // With an empty `inner` the result is AXIS, BEGIN, END, the same shape as the axis blocks
  // spelled out in the samples.
  Records out{axis, Begin()};
  out.insert(out.end(), inner.begin(), inner.end());
  out.push_back(End());
  return out;
}

}  // namespace fixture::chart
