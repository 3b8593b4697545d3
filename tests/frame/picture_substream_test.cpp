// The picture sub-stream over IMDATA pictures: one table of operations on
// a stream over an IMDATA record, its CONTINUE record and the next
// picture's IMDATA, each case's bytes worked out from the record layout:
// a fresh stream delivers the IMDATA data whole (its 8-byte header of
// format, environment and size first); a rewound one the picture after
// that header, and for a metafile (format 2) after 8 more bytes in BIFF5.
#include "filter/frame/picture_substream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "filter/frame/base/reader.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_objects.h"
#include "tests/support/filter_run.h"

namespace {

using fixture::Bytes;
using fixture::Records;

constexpr std::size_t kPictureSize = 3000;  // 2072 bytes in the IMDATA, 928 in its CONTINUE

// The picture bytes ImData writes: byte i is i x 7 + 1.
Bytes PictureBytes(std::size_t from, std::size_t to) {
  Bytes out;
  for (std::size_t i = from; i < to; ++i) out.push_back(static_cast<uint8_t>(i * 7 + 1));
  return out;
}

// IMDATA of `format` at offset `*imdata`, then another picture's IMDATA,
// in a BIFF5 sheet.
Bytes Workbook(uint16_t format, uint32_t* imdata) {
  const Records first = fixture::ImData(format, kPictureSize);
  const Records body =
      fixture::Join({{fixture::Dimensions(fixture::Biff::k5, 0, 1, 0, 1), fixture::Rk(0, 0, 15, 2)},
                     first,
                     fixture::ImData(9, 16),
                     {fixture::Rk(0, 1, 15, 2)}});
  const Records records = fixture::Workbook(fixture::Biff::k5, {body});
  const fixture::Laid laid = fixture::Lay(records);
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].id == fixture::kIdImData) {
      *imdata = laid.offsets[i];
      break;
    }
  }
  return laid.bytes;
}

Bytes Read(SpecialStream* s, int32_t count, int32_t* result) {
  Bytes out(count > 0 ? static_cast<std::size_t>(count) : 0);
  uint32_t n = 0;
  *result = xl::SpecialRead(s, out.data(), count, &n);
  out.resize(n);
  return out;
}

Bytes ReadAll(SpecialStream* s) {
  int32_t result = 0;
  return Read(s, 100000, &result);
}

struct StreamCase {
  const char* name;
  uint16_t format;
  // Runs the operations; returns what they delivered and notes each result.
  std::function<Bytes(SpecialStream*, std::vector<int32_t>*)> run;
  Bytes bytes;
  std::vector<int32_t> results;
};

void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.name; }

Bytes ImDataHeader(uint16_t format) {
  return fixture::Cat(
      {fixture::U16(format), fixture::U16(1), fixture::U32(static_cast<uint32_t>(kPictureSize))});
}

std::vector<StreamCase> StreamCases() {
  using Notes = std::vector<int32_t>;
  return {
      {"fresh_stream_reads_header_and_picture_then_ends",
       9,
       [](SpecialStream* s, Notes* notes) {
         int32_t r = 0;
         Bytes got = Read(s, 100000, &r);
         notes->push_back(r);
         (void)Read(s, 1, &r);
         notes->push_back(r);
         return got;
       },
       fixture::Cat({ImDataHeader(9), PictureBytes(0, kPictureSize)}),
       {0, -9}},
      {"rewound_bitmap_skips_the_header",
       9,
       [](SpecialStream* s, Notes* notes) {
         notes->push_back(xl::SpecialSeek(s, 0, 0));
         return ReadAll(s);
       },
       PictureBytes(0, kPictureSize),
       {0}},
      {"rewound_metafile_skips_8_more",
       2,
       [](SpecialStream* s, Notes* notes) {
         notes->push_back(xl::SpecialSeek(s, 0, 0));
         return ReadAll(s);
       },
       PictureBytes(8, kPictureSize),
       {0}},
      {"seek_to_the_end_tells_the_size",
       9,
       [](SpecialStream* s, Notes* notes) {
         notes->push_back(xl::SpecialSeek(s, 2, 0));
         uint32_t at = 0;
         notes->push_back(xl::SpecialTell(s, &at));
         notes->push_back(static_cast<int32_t>(at));
         int32_t r = 0;
         (void)Read(s, 1, &r);
         notes->push_back(r);
         return Bytes{};
       },
       {},
       {0, 0, 3000, -9}},
      {"seek_back_from_the_end_across_the_cut",
       9,
       [](SpecialStream* s, Notes* notes) {
         notes->push_back(xl::SpecialSeek(s, 2, 1000));
         return ReadAll(s);
       },
       PictureBytes(2000, kPictureSize),
       {0}},
      {"relative_seeks_both_ways_across_the_cut",
       9,
       [](SpecialStream* s, Notes* notes) {
         notes->push_back(xl::SpecialSeek(s, 0, 2070));
         notes->push_back(xl::SpecialSeek(s, 1, 10));
         int32_t r = 0;
         Bytes got = Read(s, 4, &r);
         notes->push_back(xl::SpecialSeek(s, 1, -14));
         Bytes more = Read(s, 4, &r);
         return fixture::Cat({got, more});
       },
       fixture::Cat({PictureBytes(2080, 2084), PictureBytes(2070, 2074)}),
       {0, 0, 0}},
      {"bad_seeks_and_empty_reads",
       9,
       [](SpecialStream* s, Notes* notes) {
         notes->push_back(xl::SpecialSeek(s, 0, -1));
         notes->push_back(xl::SpecialSeek(s, 2, 3001));
         notes->push_back(xl::SpecialSeek(s, 2, -1));
         notes->push_back(xl::SpecialSeek(s, 0, 3001));
         notes->push_back(xl::SpecialSeek(s, 0, 0));
         int32_t r = 0;
         (void)Read(s, 0, &r);
         notes->push_back(r);
         (void)Read(s, -1, &r);
         notes->push_back(r);
         return Read(s, 3, &r);
       },
       PictureBytes(0, 3),
       {-9, -9, -9, -9, 0, 0, 0}},
      // A seek from the start goes back to the start before it looks at the
      // target: a negative one fails there, not where the stream stood.
      {"negative_target_fails_at_the_start",
       9,
       [](SpecialStream* s, Notes* notes) {
         notes->push_back(xl::SpecialSeek(s, 0, 100));
         notes->push_back(xl::SpecialSeek(s, 0, -1));
         uint32_t at = 99;
         notes->push_back(xl::SpecialTell(s, &at));
         notes->push_back(static_cast<int32_t>(at));
         notes->push_back(xl::SpecialSeek(s, 1, -1));
         int32_t r = 0;
         Bytes got = Read(s, 3, &r);
         notes->push_back(r);
         return got;
       },
       PictureBytes(0, 3),
       {0, -9, 0, 0, -9, 0}},
  };
}

class PictureStreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(PictureStreamTest, DeliversWhatTheRecordsHold) {
  const StreamCase& c = GetParam();
  uint32_t imdata = 0;
  testing_support::FilterRun run(Workbook(c.format, &imdata));
  ASSERT_EQ(run.Open(1424), 0);
  const uint32_t reader_at = xl::MyTell(nullptr, run.proc);
  SpecialStream* stream = nullptr;
  VwDoSpecial(&run.mem.file, imdata, &stream, 0, 0, 0, run.proc);
  ASSERT_NE(stream, nullptr);
  std::vector<int32_t> results;
  EXPECT_EQ(c.run(stream, &results), c.bytes);
  EXPECT_EQ(results, c.results);
  // The instance's reader is where the stream found it.
  EXPECT_EQ(xl::MyTell(nullptr, run.proc), reader_at);
  xl::SpecialClose(stream);
  run.Close();
}

INSTANTIATE_TEST_SUITE_P(Operations, PictureStreamTest, testing::ValuesIn(StreamCases()),
                         [](const testing::TestParamInfo<StreamCase>& param) {
                           return std::string(param.param.name);
                         });

// Two streams over the same picture, read in turns, each deliver the
// picture as one stream alone does; an offset that is no IMDATA's gives a
// stream that delivers nothing; after the file is closed a stream only
// closes.
TEST(PictureStream, StreamsKeepTheirOwnPlaceAndEndWithTheOpen) {
  uint32_t imdata = 0;
  testing_support::FilterRun run(Workbook(9, &imdata));
  ASSERT_EQ(run.Open(1424), 0);
  SpecialStream* a = nullptr;
  SpecialStream* b = nullptr;
  SpecialStream* off = nullptr;
  VwDoSpecial(&run.mem.file, imdata, &a, 0, 0, 0, run.proc);
  VwDoSpecial(&run.mem.file, imdata, &b, 0, 0, 0, run.proc);
  VwDoSpecial(&run.mem.file, imdata + 4, &off, 0, 0, 0, run.proc);
  ASSERT_TRUE(a != nullptr && b != nullptr && off != nullptr);
  ASSERT_EQ(xl::SpecialSeek(b, 0, 0), 0);
  Bytes from_a;
  Bytes from_b;
  int32_t r = 0;
  for (int i = 0; i < 40; ++i) {
    from_a = fixture::Cat({from_a, Read(a, 97, &r)});
    from_b = fixture::Cat({from_b, Read(b, 89, &r)});
  }
  EXPECT_EQ(from_a, fixture::Cat({ImDataHeader(9), PictureBytes(0, kPictureSize)}));
  EXPECT_EQ(from_b, PictureBytes(0, kPictureSize));
  (void)Read(off, 10, &r);
  EXPECT_EQ(r, -9);
  EXPECT_EQ(xl::SpecialGetInfo(a, 0, nullptr), -7);
  run.Close();
  EXPECT_EQ(xl::SpecialSeek(a, 0, 0), -9);
  uint32_t at = 0;
  EXPECT_EQ(xl::SpecialTell(a, &at), -9);
  EXPECT_EQ(xl::SpecialGetInfo(a, 0, nullptr), -9);
  (void)Read(b, 10, &r);
  EXPECT_EQ(r, -9);
  for (SpecialStream* s : {a, b, off}) EXPECT_EQ(xl::SpecialClose(s), 0);
}

// An IMDATA shorter than its header (5 of its 8 bytes) delivers what it
// holds; rewound past the header it holds nothing, and the CONTINUE behind
// it is still the picture's.
TEST(PictureStream, AnImDataShorterThanItsHeaderDeliversWhatItHolds) {
  const Records body = {fixture::Dimensions(fixture::Biff::k5, 0, 1, 0, 1),
                        fixture::rec(fixture::kIdImData, {9, 0, 1, 0, 0}),
                        fixture::rec(fixture::kIdContinue, {7, 8, 9}), fixture::Rk(0, 0, 15, 2)};
  const Records records = fixture::Workbook(fixture::Biff::k5, {body});
  const fixture::Laid laid = fixture::Lay(records);
  uint32_t imdata = 0;
  for (std::size_t i = 0; i < records.size(); ++i)
    if (records[i].id == fixture::kIdImData) imdata = laid.offsets[i];
  testing_support::FilterRun run(laid.bytes);
  ASSERT_EQ(run.Open(1424), 0);
  SpecialStream* s = nullptr;
  VwDoSpecial(&run.mem.file, imdata, &s, 0, 0, 0, run.proc);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ReadAll(s), (Bytes{9, 0, 1, 0, 0, 7, 8, 9}));
  EXPECT_EQ(xl::SpecialSeek(s, 0, 0), 0);
  EXPECT_EQ(ReadAll(s), (Bytes{7, 8, 9}));
  EXPECT_EQ(xl::SpecialSeek(s, 2, 0), 0);
  uint32_t at = 0;
  EXPECT_EQ(xl::SpecialTell(s, &at), 0);
  EXPECT_EQ(at, 3u);
  xl::SpecialClose(s);
  run.Close();
}

}  // namespace
