// The category object of a chart as the views show it: category numbers,
// X values with a number format, label texts and labels of several levels
// (each level ended by a line break), cells by the name of their section.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/common/host_records.h"
#include "host/recording_host.h"
#include "host/trace_view_chart.h"

namespace {

// Plays one category object into a recorder, replays the recorded calls through ViewChartStep,
// then checks the same chart in the text and JSON views. 0x400 and 0x401 enclose each entry: the
// two pairs between 0x483 and 0x484 come out as values, the three between 0x485 and 0x486 as
// labels.
TEST(ViewChartCategories, ShowsValuesAndLabelsByLevel) {
  host::Recorder rec;
  host::RecorderInit(&rec, {});
  const SoUser u1 = host::RecorderUser1(&rec);
  const SoUser u2 = host::RecorderUser2(&rec);
  const auto object = [&](uint32_t code) { host::RecordSoChartObject(code, 0, nullptr, u1, u2); };
  host::RecordSoSetSectionAttr(8, 1, 0, u1, u2);
  object(0x410);
  object(0x481);
  object(0x483);
  object(0x400);
  const uint32_t number[4] = {0, 0, 0, 13};
  host::RecordSoCellValue(14, 0, number, u1, u2);
  object(0x401);
  object(0x400);
  // The format word is shown whole, high byte included: 0x01000017 is 16777216 + 23 = 16777239 in
  // both views.
  host::RecordSoSetAttribute(92, 0, 0x01000017, 0, u1, u2);
  // The middle member is the column: {1, 0, 1} prints as [Data, 1, 0], row 1 and column 0, both
  // counted from zero.
  const ChartCellRef x{1, 0, 1};
  host::RecordSoCellReference(&x, 0, 0, 6, u1, u2);
  object(0x401);
  object(0x484);
  object(0x485);
  // Two levels: column B then column A of row 2.
  object(0x400);
  const ChartCellRef inner{1, 1, 1}, outer{1, 0, 1};
  host::RecordSoCellReference(&inner, 0xFFFFFFFF, 0, 12, u1, u2);
  // Control 5 ends a level, so this label gets two. The X value above sends no such break, and its
  // single reference still makes one level.
  host::RecordSoEmitControl(5, u1, u2);
  host::RecordSoCellReference(&outer, 0xFFFFFFFF, 0, 12, u1, u2);
  host::RecordSoEmitControl(5, u1, u2);
  object(0x401);
  object(0x400);
  host::RecordSoEmitChar('1', u1, u2);
  host::RecordSoEmitChar('2', u1, u2);
  host::RecordSoEmitControl(13, u1, u2);
  object(0x401);
  // An entry with nothing inside still counts and keeps its place: "label 2: -" in the text, nulls
  // and an empty levels list in JSON.
  object(0x400);
  object(0x401);
  object(0x486);
  object(0x482);
  // The streamed message is evaluated only on failure, so front() is never called on an empty
  // list.
  ASSERT_TRUE(rec.errors.empty()) << rec.errors.front();
  host::ViewChart chart;
  for (const host::RecordedCall& call : rec.parts[0].calls) host::ViewChartStep(call, &chart);
  // Names are set after the replay because the views look them up when they render: section 1
  // becomes "Data".
  chart.section_names = {"Chart1", "Data"};
  const std::string text = host::ViewChartText(chart);
  EXPECT_NE(text.find("  categories: values 2, labels 3\n"
                      "    value 0: number 0\n"
                      "    value 1: format 16777239 [Data, 1, 0]\n"
                      "    label 0: [Data, 1, 1] / [Data, 1, 0]\n"
                      "    label 1: \"12\"\n"
                      "    label 2: -\n"),
            std::string::npos)
      << text;
  const std::string json = host::ViewChartJson(chart);
  const std::string data_b2 = "{\"section\":1,\"name\":\"Data\",\"row\":1,\"column\":1}";
  const std::string data_a2 = "{\"section\":1,\"name\":\"Data\",\"row\":1,\"column\":0}";
  EXPECT_NE(json.find(",\"categories\":{\"values\":["
                      "{\"number\":0,\"format\":null,\"text\":null,\"levels\":[]},"
                      "{\"number\":null,\"format\":16777239,\"text\":null,\"levels\":[[" +
                      data_a2 +
                      "]]}],\"labels\":["
                      "{\"number\":null,\"format\":null,\"text\":null,\"levels\":[[" +
                      data_b2 + "],[" + data_a2 +
                      "]]},"
                      "{\"number\":null,\"format\":null,\"text\":\"12\",\"levels\":[]},"
                      "{\"number\":null,\"format\":null,\"text\":null,\"levels\":[]}]}"),
            std::string::npos)
      << json;
}

// A chart without a category object shows none.
TEST(ViewChartCategories, NullWithoutTheCategoryObject) {
  // No call is replayed, so the chart keeps its defaults. JSON still writes the member, as null,
  // while the text view leaves the line out.
  host::ViewChart chart;
  EXPECT_NE(host::ViewChartJson(chart).find(",\"categories\":null"), std::string::npos);
  EXPECT_EQ(host::ViewChartText(chart).find("categories:"), std::string::npos);
}

}  // namespace
