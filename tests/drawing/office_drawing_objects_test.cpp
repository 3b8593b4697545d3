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
#include "filter/frame/picture_substream.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/filter_run.h"

namespace {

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

Bytes Draw(uint16_t version_instance, uint16_t type, const Bytes& data) {
  return Cat({U16(version_instance), U16(type), U32(static_cast<uint32_t>(data.size())), data});
}

// Picture bytes no other part of a fixture holds: `seed` picks them.
Bytes Picture(std::size_t size, uint8_t seed) {
  Bytes bytes(size);
  uint32_t x = 0x9E3779B9u * (seed + 1u);
  for (uint8_t& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

struct Blip {
  uint16_t instance;  // 0x6E0 PNG, 0x46A JPEG, 0x3D4 EMF, 0x216 WMF; +1 two identifiers
  Bytes picture;
  uint8_t compression = 0xFE;  // of a metafile: 0 DEFLATE
};

bool IsMetafile(uint16_t instance) {
  const uint16_t even = instance & 0xFFFE;
  return even == 0x216 || even == 0x3D4 || even == 0x542;
}

// Types, identifier, tag, size, references, delay offset, usage; name
// length 0; two reserved bytes.
Bytes FbseFixed() { return Cat({fixture::Fill(33, 0x33), U8(0), U16(0)}); }

Bytes Fbse(const Blip& blip) {
  const Bytes ids = fixture::Fill((blip.instance & 1) != 0 ? 32 : 16, 0x11);
  const Bytes head = IsMetafile(blip.instance)
                         ? Cat({fixture::Fill(32, 0x22), U8(blip.compression), U8(0xFE)})
                         : U8(0xFF);
  const uint16_t type = static_cast<uint16_t>(0xF018 + (IsMetafile(blip.instance) ? 2 : 6));
  const Bytes embedded =
      Draw(static_cast<uint16_t>(blip.instance << 4), type, Cat({ids, head, blip.picture}));
  return Draw(0x0062, 0xF007, Cat({FbseFixed(), embedded}));
}

// An FBSE of a deleted or linked picture: its fixed part only.
Bytes EmptyFbse() { return Draw(0x0062, 0xF007, FbseFixed()); }

// The MSODRAWINGGROUP record of these entries, cut into CONTINUE records
// every `limit` bytes.
Records Group(const std::vector<Bytes>& entries, std::size_t limit = fixture::kMaxData8) {
  Bytes store;
  for (const Bytes& e : entries) store = Cat({store, e});
  const Bytes group =
      Draw(0x000F, 0xF000,
           Cat({Draw(0x0000, 0xF006, fixture::Fill(16, 0x44)),
                Draw(static_cast<uint16_t>(entries.size() << 4 | 0xF), 0xF001, store)}));
  return fixture::SplitContinue(rec(0x00EB, group), limit);
}

// The shape data of one picture: FSP, FOPT (BLIP index when given), client
// anchor (columns and rows, offsets 0), client data.
Bytes ShapeData(std::optional<uint32_t> blip, uint16_t column, uint16_t row) {
  const Bytes properties = blip ? Cat({U16(0x4104), U32(*blip), U16(0x01CB), U32(12700)})
                                : Cat({U16(0x01CB), U32(12700)});
  const uint16_t count = blip ? 2 : 1;
  const Bytes anchor =
      Cat({U16(2), U16(column), U16(0), U16(row), U16(0), U16(static_cast<uint16_t>(column + 1)),
           U16(0), U16(static_cast<uint16_t>(row + 2)), U16(0)});
  return Draw(0x000F, 0xF004,
              Cat({Draw(0x0B42, 0xF00A, fixture::Fill(8, 0)),
                   Draw(static_cast<uint16_t>(count << 4 | 3), 0xF00B, properties),
                   Draw(0x0000, 0xF010, anchor), Draw(0x0000, 0xF011, {})}));
}

Record Shape(std::optional<uint32_t> blip, uint16_t column = 1, uint16_t row = 1) {
  return rec(0x00EC, ShapeData(blip, column, row));
}

// TXO with `text` characters and 16 bytes of runs, and its two CONTINUEs.
Records TextBox(const std::string& text) {
  const Record txo = rec(0x01B6, Cat({U16(0x0212), U16(0), fixture::Fill(6),
                                      U16(static_cast<uint16_t>(text.size())), U16(16), U32(0)}));
  return {txo, rec(0x003C, Cat({U8(0), fixture::Chars8(text)})), rec(0x003C, fixture::Fill(16, 0))};
}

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
  const Bytes png = Picture(300, 1);
  const Bytes jpeg = Picture(200, 2);
  const Bytes emf = Picture(150, 3);
  const Bytes big = Picture(10000, 4);
  const Records three = Group({Fbse({0x6E0, png}), Fbse({0x46A, jpeg}), Fbse({0x3D4, emf, 0})});
  // Entry 1's picture starts at byte 109 of the group's data: 8 + 24 + 8
  // of containers and group atom, 8 + 36 + 8 of FBSE and BLIP headers, 16
  // identifier bytes and the tag byte.
  constexpr std::size_t kFirstPictureAt = 109;
  return {
      Build("png_jpeg_deflate_emf_by_index", three,
            {Shape(3), fixture::Obj8(kPicture), Shape(1), fixture::Obj8(kPicture), Shape(2),
             fixture::Obj8(kPicture)},
            {{{emf, true}}, {{png, false}}, {{jpeg, false}}}),
      Build("index_past_the_store_and_index_0", three,
            {Shape(4), fixture::Obj8(kPicture), Shape(0), fixture::Obj8(kPicture)},
            {std::nullopt, std::nullopt}),
      // A second shape without a BLIP index: not the first shape's picture.
      Build("picture_without_blip_property", three,
            {Shape(2), fixture::Obj8(kPicture), Shape(std::nullopt), fixture::Obj8(kPicture)},
            {{{jpeg, false}}, std::nullopt}),
      Build("empty_entry_is_not_found_and_not_its_successor",
            Group({EmptyFbse(), Fbse({0x46A, jpeg})}),
            {Shape(1), fixture::Obj8(kPicture), Shape(2), fixture::Obj8(kPicture)},
            {std::nullopt, {{jpeg, false}}}),
      Build("odd_instance_metafile_has_two_identifiers", Group({Fbse({0x3D5, emf, 0})}),
            {Shape(1), fixture::Obj8(kPicture)}, {{{emf, true}}}),
      Build("picture_over_several_records", Group({Fbse({0x6E0, big})}),
            {Shape(1), fixture::Obj8(kPicture)}, {{{big, false}}}),
      Build("headers_straddle_a_record_cut", Group({Fbse({0x46A, jpeg}), Fbse({0x6E0, png})}, 60),
            {Shape(2), fixture::Obj8(kPicture), Shape(1), fixture::Obj8(kPicture)},
            {{{png, false}}, {{jpeg, false}}}),
      Build("picture_begins_at_a_record_cut", Group({Fbse({0x6E0, png})}, kFirstPictureAt),
            {Shape(1), fixture::Obj8(kPicture)}, {{{png, false}}}),
      Build("no_drawing_group", {}, {Shape(1), fixture::Obj8(kPicture)}, {std::nullopt}),
      // The second shape's data lies in a CONTINUE behind a text box.
      Build("shape_in_a_continue_after_a_text_box", three,
            fixture::Join({{Shape(1), fixture::Obj8(kPicture)},
                           TextBox("abc"),
                           {rec(0x003C, ShapeData(2, 3, 3)), fixture::Obj8(kPicture)}}),
            {{{png, false}}, {{jpeg, false}}}),
      Build("chart_and_comment", three,
            {Shape(std::nullopt), fixture::Obj8(kChart), Shape(std::nullopt),
             fixture::Obj8(kComment)},
            {}, 1),
  };
}

class PictureTest : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureTest, AttributeBlocksNameThePicturesBytes) {
  const PictureCase& c = GetParam();
  testing_support::FilterRun run(fixture::Stream(c.records));
  ASSERT_EQ(run.Open(1438), 0);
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

INSTANTIATE_TEST_SUITE_P(Pictures, PictureTest, testing::ValuesIn(PictureCases()),
                         [](const testing::TestParamInfo<PictureCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
