// The series of a chart as the views show them: the values' number format
// comes inside the values object, a data label's format in the series
// object itself, and the two are shown apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "host/recording_host.h"
#include "host/trace_view_chart.h"

namespace {

struct FormatCase {
  const char* name;
  bool value_format;  // 0x48C inside the values object 0x47C
  bool label_format;  // 0x48C after the label flags, in the series object
  const char* text;   // what the text view's series line holds
  const char* json;   // the series' two format members in the JSON view
};

TEST(ViewChartSeries, ShowsTheValueFormatAndTheLabelFormatApart) {
  const FormatCase cases[] = {
      {"values only", true, false, ", format 0x1000005, pen", "\"value_format\":16777221,\"pen\""},
      {"label only", false, true, ", labels 1, label format 0x1000000\n",
       "\"value_format\":null,\"pen\":null,\"fill\":null,\"marker\":null,\"label_flags\":1,"
       "\"label_format\":16777216"},
      {"both", true, true, ", format 0x1000005, pen",
       "\"label_flags\":1,\"label_format\":16777216"},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    host::Recorder rec;
    host::RecorderInit(&rec, {});
    const SoUser u1 = host::RecorderUser1(&rec);
    const SoUser u2 = host::RecorderUser2(&rec);
    const auto object = [&](uint32_t code, uint32_t word = 0) {
      host::RecordSoChartObject(code, word == 0 ? 0 : 4, word == 0 ? nullptr : &word, u1, u2);
    };
    const auto attribute = [&](uint32_t code, std::vector<uint32_t> words) {
      host::RecordSoChartAttribute(code, static_cast<uint32_t>(words.size() * 4), words.data(), u1,
                                   u2);
    };
    host::RecordSoSetSectionAttr(8, 1, 0, u1, u2);
    object(0x410);
    object(0x470, 7);
    object(0x47C);
    if (c.value_format) attribute(0x48C, {0x01000005});
    const ChartCellRef b2{1, 1, 1};
    host::RecordSoCellReference(&b2, 0, 0, 0, u1, u2);
    object(0x47D);
    if (c.value_format) attribute(0x47A, {0, 1, 1, 0x02000000});
    if (c.label_format) {
      attribute(0x477, {1});
      attribute(0x48C, {0x01000000});
    }
    object(0x471);
    object(0x411);
    ASSERT_TRUE(rec.errors.empty()) << rec.errors.front();
    host::ViewChart chart;
    for (const host::RecordedCall& call : rec.parts[0].calls) host::ViewChartStep(call, &chart);
    chart.section_names = {"Chart1", "Data"};
    ASSERT_EQ(chart.series.size(), 1u);
    const std::string text = host::ViewChartText(chart);
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    if (!c.value_format) {
      EXPECT_EQ(text.find(", format "), std::string::npos) << text;
    }
    if (!c.label_format) {
      EXPECT_EQ(text.find("label format"), std::string::npos) << text;
    }
    const std::string json = host::ViewChartJson(chart);
    EXPECT_NE(json.find(c.json), std::string::npos) << json;
  }
}

}  // namespace
