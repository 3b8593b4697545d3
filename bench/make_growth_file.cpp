// make_growth_file CASE N OUTPUT.xls
//
// Writes a file whose structure repeats N times, for checking that the
// filter's work grows with the file and no faster (tools/bench_growth.sh
// times each case at N, 2N and 4N with bench_stream). Cases:
//   dimensions  BIFF4 worksheet: N DIMENSIONS records, then 5N NUMBER cells
//   styles      BIFF8 workbook: N cell XFs and N STYLE records, STYLE i
//               naming XF i (XF indexes are 12 bits: from 4096 on, an XF
//               has no STYLE and every STYLE is looked at for it)
//   hyperlinks  BIFF8 worksheet: a number at A1, then N HLINK records (of
//               link data no reader knows: the list of them is what grows)
//   charts      BIFF8 worksheet: a number at A1, then N embedded charts
//   charts-ahead  the same with the charts ahead of the number (the sheet
//               walker queues them, not the read loop)
//   far-cell    BIFF8 worksheet whose only cell is at (N - 1, 255), N up to
//               65536: the grid sends every empty position before it
//   tall-objects  BIFF5 workbook: a number at A1, then N chart OBJs (45
//               bytes each, no substream) from row 0 to row 65535: each
//               object's height sums the rows between its anchors
//   pictures    BIFF8 workbook: N empty entries in the BLIP store, and a
//               sheet of a number at A1 and N pictures naming entry N:
//               each picture's entry lies behind all the others
//   hidden-row  BIFF5 workbook: N ROW records, row 0 hidden, no INDEX, a
//               number at A1, then N chart OBJs over rows N - 3 to N - 1
//   text-frames BIFF8 chart sheet: one TEXT whose block holds N FRAMEs
//               without blocks of their own (each FRAME is read where it
//               stands, not by a walk to the TEXT block's END)
//   point-formats  BIFF8 chart sheet: one series without SERTOCRT whose
//               block holds N point DATAFORMATs (2 bytes, no block of their own)
//   group-formats  BIFF8 chart sheet: N series without formats of their
//               own, then the chart group whose format stands for theirs
//   label-fonts BIFF8 chart sheet: a series of 65535 values, N series
//               without formats, a chart group with data labels, and N
//               data-label texts, one per series, each with its font
//   series-cache  BIFF8 chart sheet: N series whose values links name no
//               cells, and the chart's value cache of one number per series
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_charts.h"
#include "tests/support/biff_writer_drawing.h"
#include "tests/support/biff_writer_formats.h"
#include "tests/support/biff_writer_objects.h"
#include "tests/support/cfb_writer.h"

namespace {

using fixture::Biff;
using fixture::BofType;
using fixture::Bytes;
using fixture::Cat;
using fixture::rec;
using fixture::Records;
using fixture::U16;
using fixture::U8;

constexpr uint16_t kHlink = 0x01B8;
constexpr uint16_t kStyle = 0x0293;

Bytes Book8(const Records& sheet, const Records& globals = {}) {
  Records formatting = globals.empty() ? fixture::StandardFormatting8() : globals;
  return fixture::InCompoundFile(fixture::Stream(fixture::Workbook8({sheet}, formatting)));
}

Bytes Dimensions(uint32_t n) {
  Records records = {fixture::Bof(Biff::k4, BofType::kWorksheet)};
  for (uint32_t i = 0; i < n; ++i) records.push_back(fixture::Dimensions(Biff::k4, 0, 100, 0, 5));
  for (uint32_t i = 0; i < 5 * n; ++i)
    records.push_back(fixture::Number(static_cast<uint16_t>(i / 5 % 65536),
                                      static_cast<uint16_t>(i % 5), 0, 1.0));
  records.push_back(fixture::Eof());
  return fixture::Stream(records);
}

Bytes Styles(uint32_t n) {
  Records xfs, styles;
  for (uint32_t i = 0; i < n; ++i) xfs.push_back(fixture::Xf8(0, 0, false));
  Records globals = fixture::StandardFormatting8({}, xfs);
  // The standard formatting holds 21 XFs before the workbook's own.
  for (uint32_t i = 0; i < n; ++i) {
    const auto xf = static_cast<uint16_t>((21 + i) & 0x0FFF);
    globals.push_back(rec(kStyle, Cat({U16(xf), U16(1), U8(0), U8('s')})));
  }
  return Book8({fixture::Number(0, 0, 15, 1.0)}, globals);
}

Bytes Hyperlinks(uint32_t n) {
  Records sheet = {fixture::Number(0, 0, 15, 1.0)};
  // The cell A1 and link data that is no known link: every HLINK is listed
  // at the section start all the same, and the list is what grows.
  const Bytes link = Cat({U16(0), U16(0), U16(0), U16(0), fixture::Fill(32)});
  for (uint32_t i = 0; i < n; ++i) sheet.push_back(rec(kHlink, link));
  return Book8(sheet);
}

Bytes Charts(uint32_t n, bool ahead) {
  Records sheet;
  if (!ahead) sheet.push_back(fixture::Number(0, 0, 15, 1.0));
  for (uint32_t i = 0; i < n; ++i) {
    const Records chart = fixture::Substream(Biff::k8, BofType::kChart,
                                             {rec(0x1001, U16(0)), rec(0x1002, fixture::Fill(16))});
    sheet.insert(sheet.end(), chart.begin(), chart.end());
  }
  if (ahead) sheet.push_back(fixture::Number(0, 0, 15, 1.0));
  return Book8(sheet);
}

Bytes FarCell(uint32_t n) {
  const auto row = static_cast<uint16_t>(n - 1);
  return Book8(
      {fixture::Dimensions(Biff::k8, row, n, 255, 256), fixture::Number(row, 255, 15, 1.0)});
}

Bytes TallObjects(uint32_t n) {
  Records sheet = {fixture::Number(0, 0, 15, 1.0)};
  for (uint32_t i = 0; i < n; ++i)
    sheet.push_back(fixture::Obj5(5, 0, {0, 0, 0, 0, 1, 0, 65535, 0}, {}, 4));
  return fixture::Stream(fixture::Workbook(Biff::k5, {sheet}));
}

Bytes Pictures(uint32_t n) {
  const std::vector<Bytes> entries(n, fixture::EmptyFbse());
  Records sheet = {fixture::Number(0, 0, 15, 1.0)};
  for (uint32_t i = 0; i < n; ++i) {
    sheet.push_back(fixture::Shape(n));
    sheet.push_back(fixture::Obj8(8));
  }
  return Book8(sheet, fixture::Join({fixture::StandardFormatting8(), fixture::Group(entries)}));
}

Bytes HiddenRow(uint32_t n) {
  constexpr uint16_t kHidden = 0x0020;
  Records sheet = {fixture::RowFormatted(0, 255, kHidden, 15)};
  for (uint32_t row = 1; row < n; ++row)
    sheet.push_back(fixture::Row(static_cast<uint16_t>(row), 0, 1));
  sheet.push_back(fixture::Number(0, 0, 15, 1.0));
  const auto top = static_cast<uint16_t>(n - 3);
  for (uint32_t i = 0; i < n; ++i)
    sheet.push_back(
        fixture::Obj5(5, 0, {0, 0, top, 0, 1, 0, static_cast<uint16_t>(n - 1), 0}, {}, 4));
  return fixture::Stream(fixture::Workbook(Biff::k5, {sheet}));
}

Bytes TextFrames(uint32_t n) {
  namespace chart = fixture::chart;
  Records inside = {chart::TextWith(chart::TextFields{}), chart::Begin()};
  for (uint32_t i = 0; i < n; ++i) inside.push_back(chart::Frame());
  inside.push_back(chart::End());
  return fixture::InCompoundFile(
      fixture::Stream(chart::Workbook(Biff::k8, {{true, chart::Body(inside)}})));
}

// A BIFF8 workbook of one chart sheet holding `inside`.
Bytes ChartSheet(const Records& inside) {
  return fixture::InCompoundFile(fixture::Stream(fixture::chart::Workbook(
      Biff::k8, {{true, fixture::chart::Body(inside)}}, fixture::StandardFormatting8())));
}

Records ValueSeries(uint16_t values) {
  return {rec(0x1003, Cat({U16(1), U16(1), U16(values), U16(values), U16(1), U16(0)})),
          fixture::chart::Begin(), fixture::chart::SerToCrt(0), fixture::chart::End()};
}

Bytes PointFormats(uint32_t n) {
  using namespace fixture::chart;
  Records inside = {Series(), Begin()};
  for (uint32_t i = 0; i < n; ++i) inside.push_back(rec(0x1006, U16(static_cast<uint16_t>(i))));
  inside.push_back(End());
  const Records group = Group(Bar());
  inside.insert(inside.end(), group.begin(), group.end());
  return ChartSheet(inside);
}

Bytes GroupFormats(uint32_t n) {
  using namespace fixture::chart;
  Records inside;
  for (uint32_t i = 0; i < n; ++i) {
    const Records series = ValueSeries(4);
    inside.insert(inside.end(), series.begin(), series.end());
  }
  const Records group = Group(Bar(), {DataFormat(0xFFFF), Begin(), LineFormat(0, 0, 0), End()});
  inside.insert(inside.end(), group.begin(), group.end());
  return ChartSheet(inside);
}

Bytes LabelFonts(uint32_t n) {
  using namespace fixture::chart;
  Records inside = ValueSeries(65535);
  for (uint32_t i = 0; i < n; ++i) {
    const Records series = ValueSeries(1);
    inside.insert(inside.end(), series.begin(), series.end());
  }
  const Records group = Group(Bar(), {AttachedLabel(1)});
  inside.insert(inside.end(), group.begin(), group.end());
  for (uint32_t i = 1; i <= n; ++i) {
    const Records text = {Text(), Begin(), FontX(5),
                          rec(0x1027, Cat({U16(4), U16(static_cast<uint16_t>(i)), U16(0xFFFF)})),
                          End()};
    inside.insert(inside.end(), text.begin(), text.end());
  }
  return ChartSheet(inside);
}

Bytes SeriesCache(uint32_t n) {
  using namespace fixture::chart;
  const fixture::Record values_link = rec(0x1051, Cat({U8(1), U8(2), U16(0), U16(0), U16(0)}));
  Records inside;
  for (uint32_t i = 0; i < n; ++i) {
    const Records series = {rec(0x1003, Cat({U16(1), U16(1), U16(1), U16(1), U16(1), U16(0)})),
                            Begin(), values_link, SerToCrt(0), End()};
    inside.insert(inside.end(), series.begin(), series.end());
  }
  const Records group = Group(Bar());
  inside.insert(inside.end(), group.begin(), group.end());
  inside.push_back(fixture::Dimensions(Biff::k8, 0, 1, 0, static_cast<uint16_t>(n)));
  inside.push_back(SiIndex(1));
  for (uint32_t i = 0; i < n; ++i)
    inside.push_back(fixture::Number(0, static_cast<uint16_t>(i), 0, 1.0));
  return ChartSheet(inside);
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned long n = argc == 4 ? std::strtoul(argv[2], nullptr, 10) : 0;
  const std::string kind = argc == 4 ? argv[1] : "";
  Bytes file;
  if (n == 0 || n > 1000000) {
  } else if (kind == "dimensions" && n <= 60000) {
    file = Dimensions(static_cast<uint32_t>(n));
  } else if (kind == "styles" && n <= 100000) {
    file = Styles(static_cast<uint32_t>(n));
  } else if (kind == "hyperlinks") {
    file = Hyperlinks(static_cast<uint32_t>(n));
  } else if ((kind == "charts" || kind == "charts-ahead") && n <= 60000) {
    file = Charts(static_cast<uint32_t>(n), kind == "charts-ahead");
  } else if (kind == "far-cell" && n <= 65536) {
    file = FarCell(static_cast<uint32_t>(n));
  } else if (kind == "tall-objects") {
    file = TallObjects(static_cast<uint32_t>(n));
  } else if (kind == "hidden-row" && n >= 4 && n <= 65536) {
    file = HiddenRow(static_cast<uint32_t>(n));
  } else if (kind == "pictures" && n <= 100000) {
    file = Pictures(static_cast<uint32_t>(n));
  } else if (kind == "text-frames" && n <= 200000) {
    file = TextFrames(static_cast<uint32_t>(n));
  } else if (kind == "point-formats" && n <= 60000) {
    file = PointFormats(static_cast<uint32_t>(n));
  } else if (kind == "group-formats" && n <= 60000) {
    file = GroupFormats(static_cast<uint32_t>(n));
  } else if (kind == "label-fonts" && n <= 60000) {
    file = LabelFonts(static_cast<uint32_t>(n));
  } else if (kind == "series-cache" && n <= 60000) {
    file = SeriesCache(static_cast<uint32_t>(n));
  }
  if (file.empty()) {
    std::fprintf(
        stderr,
        "usage: make_growth_file dimensions|styles|hyperlinks|charts|charts-ahead|far-cell|"
        "tall-objects|pictures|hidden-row|text-frames|point-formats|group-formats|label-fonts|"
        "series-cache N OUTPUT\n");
    return 2;
  }
  std::FILE* out = std::fopen(argv[3], "wb");
  const bool written =
      out != nullptr && std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (out == nullptr || std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "make_growth_file: writing %s failed\n", argv[3]);
    return 1;
  }
  return 0;
}
