// Pictures of BIFF8 sheets as the host receives them: hand-built workbooks
// with a BLIP store, each picture's attribute block checked against where
// its bytes lie in the laid-out stream (found by searching for them), and
// the bytes read back through the picture sub-stream.
//
// The drawing group is a container (0xF000) with a group atom and the BLIP
// store container (0xF001) of FBSE entries; an FBSE is 36 bytes (name
// length 0) and its embedded BLIP: header, 16 bytes of identifier (32 for
// an odd instance), then a metafile's 34-byte header (compression byte at
// 32: 0 DEFLATE) or a bitmap's tag byte, then the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/common/so_attributes.h"
#include "core/common/so_codes.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/picture_substream.h"
#include "host/trace_view_objects.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_drawing.h"
#include "tests/support/biff_writer_objects.h"
#include "tests/support/filter_run.h"

namespace {

using fixture::Blip;
using fixture::Bytes;
using fixture::Cat;
using fixture::rec;
using fixture::Record;
using fixture::Records;
using fixture::U16;
using fixture::U32;
using fixture::U8;

constexpr uint16_t kPicture = 8;
constexpr uint16_t kChart = 5;
constexpr uint16_t kComment = 0x19;

Records Sheet(const Records& drawing) {
  return fixture::Join(
      {{fixture::Dimensions(fixture::Biff::k8, 0, 1, 0, 1), fixture::Rk(0, 0, 15, 2)},
       drawing,
       {fixture::Rk(0, 1, 15, 2)}});
}

// One reported picture, as the attribute block gives it.
struct Seen {
  uint32_t offset = 0, length = 0;
  bool compressed = false;
  Bytes bytes;        // read through the sub-stream
  uint32_t size = 0;  // tell after a seek to the end
};

// What a picture with these bytes should report: where they begin in the
// stream (searched for in the records' data joined without their headers,
// so that a picture cut by a CONTINUE is found), and their bytes in the
// record that holds that place.
Seen Expected(const Records& records, const Bytes& picture, bool compressed) {
  const fixture::Laid laid = fixture::Lay(records);
  Bytes joined;
  std::vector<uint32_t> at;      // file offset of each joined byte
  std::vector<uint32_t> to_end;  // bytes from it to its record's end
  for (std::size_t r = 0; r < records.size(); ++r) {
    const Bytes& data = records[r].data;
    for (std::size_t i = 0; i < data.size(); ++i) {
      joined.push_back(data[i]);
      at.push_back(static_cast<uint32_t>(laid.offsets[r] + 4 + i));
      to_end.push_back(static_cast<uint32_t>(data.size() - i));
    }
  }
  Seen want;
  want.compressed = compressed;
  want.bytes = picture;
  want.size = static_cast<uint32_t>(picture.size());
  const auto found = std::search(joined.begin(), joined.end(), picture.begin(), picture.end());
  if (found != joined.end()) {
    const auto i = static_cast<std::size_t>(found - joined.begin());
    want.offset = at[i];
    want.length = std::min<uint32_t>(to_end[i], want.size);
  }
  return want;
}

Seen NotFound() { return Seen{}; }

struct PictureCase {
  const char* name;
  Records records;
  std::vector<Seen> pictures;
  int charts = 0;
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

PictureCase Build(const char* name, const Records& globals, const Records& drawing,
                  const std::vector<std::optional<std::pair<Bytes, bool>>>& want, int charts = 0) {
  PictureCase c{name, fixture::Workbook8({Sheet(drawing)}, globals), {}, charts};
  for (const auto& w : want)
    c.pictures.push_back(w ? Expected(c.records, w->first, w->second) : NotFound());
  return c;
}

std::vector<PictureCase> PictureCases() {
  const Bytes png = fixture::Picture(300, 1);
  const Bytes jpeg = fixture::Picture(200, 2);
  const Bytes emf = fixture::Picture(150, 3);
  const Bytes big = fixture::Picture(10000, 4);
  const Records three = fixture::Group(
      {fixture::Fbse({0x6E0, png}), fixture::Fbse({0x46A, jpeg}), fixture::Fbse({0x3D4, emf, 0})});
  // Entry 1's picture starts at byte 109 of the group's data: 8 + 24 + 8
  // of containers and group atom, 8 + 36 + 8 of FBSE and BLIP headers, 16
  // identifier bytes and the tag byte.
  constexpr std::size_t kFirstPictureAt = 109;
  return {
      Build("png_jpeg_deflate_emf_by_index", three,
            {fixture::Shape(3), fixture::Obj8(kPicture), fixture::Shape(1), fixture::Obj8(kPicture),
             fixture::Shape(2), fixture::Obj8(kPicture)},
            {{{emf, true}}, {{png, false}}, {{jpeg, false}}}),
      Build(
          "index_past_the_store_and_index_0", three,
          {fixture::Shape(4), fixture::Obj8(kPicture), fixture::Shape(0), fixture::Obj8(kPicture)},
          {std::nullopt, std::nullopt}),
      // A second shape without a BLIP index: not the first shape's picture.
      Build("picture_without_blip_property", three,
            {fixture::Shape(2), fixture::Obj8(kPicture), fixture::Shape(std::nullopt),
             fixture::Obj8(kPicture)},
            {{{jpeg, false}}, std::nullopt}),
      Build(
          "empty_entry_is_not_found_and_not_its_successor",
          fixture::Group({fixture::EmptyFbse(), fixture::Fbse({0x46A, jpeg})}),
          {fixture::Shape(1), fixture::Obj8(kPicture), fixture::Shape(2), fixture::Obj8(kPicture)},
          {std::nullopt, {{jpeg, false}}}),
      Build("odd_instance_metafile_has_two_identifiers",
            fixture::Group({fixture::Fbse({0x3D5, emf, 0})}),
            {fixture::Shape(1), fixture::Obj8(kPicture)}, {{{emf, true}}}),
      Build("picture_over_several_records", fixture::Group({fixture::Fbse({0x6E0, big})}),
            {fixture::Shape(1), fixture::Obj8(kPicture)}, {{{big, false}}}),
      Build(
          "headers_straddle_a_record_cut",
          fixture::Group({fixture::Fbse({0x46A, jpeg}), fixture::Fbse({0x6E0, png})}, 60),
          {fixture::Shape(2), fixture::Obj8(kPicture), fixture::Shape(1), fixture::Obj8(kPicture)},
          {{{png, false}}, {{jpeg, false}}}),
      Build("picture_begins_at_a_record_cut",
            fixture::Group({fixture::Fbse({0x6E0, png})}, kFirstPictureAt),
            {fixture::Shape(1), fixture::Obj8(kPicture)}, {{{png, false}}}),
      Build("no_drawing_group", {}, {fixture::Shape(1), fixture::Obj8(kPicture)}, {std::nullopt}),
      // The second shape's data lies in a CONTINUE behind a text box.
      Build("shape_in_a_continue_after_a_text_box", three,
            fixture::Join({{fixture::Shape(1), fixture::Obj8(kPicture)},
                           fixture::TextBox("abc"),
                           {rec(0x003C, fixture::ShapeData(2, 3, 3)), fixture::Obj8(kPicture)}}),
            {{{png, false}}, {{jpeg, false}}}),
      // A property table that claims more entries than its record holds
      // gives no BLIP index; the anchor behind it still counts.
      Build("property_table_longer_than_its_record", three,
            {rec(0x00EC,
                 fixture::Draw(0x000F, 0xF004,
                               Cat({fixture::Draw(0x0B42, 0xF00A, fixture::Fill(8)),
                                    fixture::Draw(100 << 4 | 3, 0xF00B, Cat({U16(0x4104), U32(1)})),
                                    fixture::Draw(0, 0xF010, fixture::Fill(18))}))),
             fixture::Obj8(kPicture)},
            {std::nullopt}),
      // A common-data sub-record too short for its type, and one larger than
      // the record: the object is not known, nothing goes out.
      Build("object_data_cut_short", three,
            {fixture::Shape(1), rec(0x005D, Cat({U16(0x15), U16(2), U16(kPicture), U32(0)})),
             fixture::Shape(1), rec(0x005D, Cat({U16(0x15), U16(40), U16(kPicture), U16(1)}))},
            {}),
      Build("chart_and_comment", three,
            {fixture::Shape(std::nullopt), fixture::Obj8(kChart), fixture::Shape(std::nullopt),
             fixture::Obj8(kComment)},
            {}, 1),
  };
}

class PictureTest : public testing::TestWithParam<PictureCase> {};

// Reads the case's workbook and every picture it reports, and checks them.
// `walk_store`: as when there is no room for the list of the BLIP store,
// every lookup walks the store.
void CheckPictures(const PictureCase& c, bool walk_store) {
  testing_support::FilterRun run(fixture::Stream(c.records));
  ASSERT_EQ(run.Open(1438), 0);
  if (walk_store) run.proc->Work.BlipTableState = 2;
  std::vector<Seen> got;
  int charts = 0;
  ASSERT_EQ(run.Section(), 0);
  int32_t result = 0;
  for (int step = 0; step < 1000 && result == 0; ++step) {
    result = run.Read();
    for (const host::RecordedCall& call : run.Calls()) {
      if (call.id == kSoEmbeddedGraphic) ++charts;
      if (call.id != kSoSetAttribute || call.words[0] != kSoAttrLink) continue;
      if (call.words[1] == kSoLinkPictureBytes)
        got.push_back(Seen{call.words[2], call.words[3], false, {}, 0});
      if (call.words[1] == kSoLinkPictureCompressed && !got.empty()) got.back().compressed = true;
    }
  }
  for (Seen& s : got) {
    if (s.length == 0) continue;
    SpecialStream* stream = nullptr;
    VwDoSpecial(&run.mem.file, s.offset, &stream, s.length, 0, 0, run.proc);
    ASSERT_NE(stream, nullptr);
    Bytes buffer(s.length + 20000);
    uint32_t n = 0;
    EXPECT_EQ(xl::SpecialRead(stream, buffer.data(), static_cast<int32_t>(buffer.size()), &n), 0);
    s.bytes.assign(buffer.begin(), buffer.begin() + n);
    EXPECT_EQ(xl::SpecialRead(stream, buffer.data(), 1, &n), -9);
    EXPECT_EQ(xl::SpecialSeek(stream, 2, 0), 0);
    EXPECT_EQ(xl::SpecialTell(stream, &s.size), 0);
    xl::SpecialClose(stream);
  }
  run.Close();
  ASSERT_EQ(got.size(), c.pictures.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    EXPECT_EQ(got[i].offset, c.pictures[i].offset);
    EXPECT_EQ(got[i].length, c.pictures[i].length);
    EXPECT_EQ(got[i].compressed, c.pictures[i].compressed);
    EXPECT_EQ(got[i].size, c.pictures[i].size);
    EXPECT_TRUE(got[i].bytes == c.pictures[i].bytes);
  }
  EXPECT_EQ(charts, c.charts);
}

TEST_P(PictureTest, AttributeBlocksNameThePicturesBytes) { CheckPictures(GetParam(), false); }

TEST_P(PictureTest, WalkingTheStoreForEachLookupFindsTheSame) { CheckPictures(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Pictures, PictureTest, testing::ValuesIn(PictureCases()),
                         [](const testing::TestParamInfo<PictureCase>& param) {
                           return std::string(param.param.name);
                         });

// An embedded chart's OBJ, the chart's substream right behind it, then the
// next picture's shape in CONTINUE records and the picture's OBJ: the
// substream is passed over and the shape still reaches the OBJ, with its
// BLIP index and anchor. A second substream, or another record, between
// the EOF and the CONTINUE ends the drawing data: the picture then has
// neither (its frame at 0,0).
struct BehindChartCase {
  const char* name;
  Records between;  // records between the substream's EOF and the CONTINUE
  bool shape_taken;
};

void PrintTo(const BehindChartCase& c, std::ostream* os) { *os << c.name; }

class ShapeBehindChartTest : public testing::TestWithParam<BehindChartCase> {};

TEST_P(ShapeBehindChartTest, PictureTakesTheShapeOnlyRightBehindTheEof) {
  const BehindChartCase& c = GetParam();
  const Bytes jpeg = fixture::Picture(200, 2);
  const Records group = fixture::Group(
      {fixture::Fbse({0x6E0, fixture::Picture(300, 1)}), fixture::Fbse({0x46A, jpeg})});
  const Records drawing =
      fixture::Join({{fixture::Shape(std::nullopt, 0, 0), fixture::Obj8(kChart)},
                     fixture::EmbeddedChart(fixture::Biff::k8),
                     c.between,
                     {rec(0x003C, fixture::ShapeData(2, 3, 3)), fixture::Obj8(kPicture)}});
  const Records records = fixture::Workbook8({Sheet(drawing)}, group);
  testing_support::FilterRun run(fixture::Stream(records));
  ASSERT_EQ(run.Open(1438), 0);
  ASSERT_EQ(run.Section(), 0);
  std::vector<host::ViewObject> objects;
  int64_t open = -1;
  int32_t result = 0;
  for (int step = 0; step < 1000 && result == 0; ++step) {
    result = run.Read();
    for (const host::RecordedCall& call : run.Calls()) host::ViewObjectsStep(call, &open, &objects);
  }
  run.Close();
  ASSERT_EQ(objects.size(), 2u);  // the chart and the picture
  const host::ViewObject& picture = objects.back();
  ASSERT_TRUE(picture.placed);
  const Seen want = c.shape_taken ? Expected(records, jpeg, false) : NotFound();
  EXPECT_EQ(picture.picture_offset, want.offset);
  EXPECT_EQ(picture.picture_length, want.length);
  EXPECT_EQ(
      std::vector<uint32_t>(
          {picture.from.column, picture.from.row, picture.to.column, picture.to.row}),
      c.shape_taken ? std::vector<uint32_t>({3, 3, 4, 5}) : std::vector<uint32_t>({0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ShapeBehindChartTest,
    testing::Values(BehindChartCase{"right_behind_the_eof", {}, true},
                    BehindChartCase{"behind_a_second_substream",
                                    fixture::EmbeddedChart(fixture::Biff::k8), false},
                    BehindChartCase{"behind_another_record", {rec(0x0055, U16(8))}, false}),
    [](const testing::TestParamInfo<BehindChartCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
