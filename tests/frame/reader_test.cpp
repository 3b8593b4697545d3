// The buffered record reader and the host file wrappers: what the readers
// deliver at the end of the data and around the buffer's edges, which moves
// reach the host, and how failed host calls leave the reader.
#include "filter/frame/base/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/common/block_file.h"
#include "filter/frame/base/block_io.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/mem_file.h"
#include "tests/support/reader_fixture.h"

namespace {

constexpr uint32_t kBuf = xl::kIoBufferSize;  // 16384
constexpr uint32_t kBig = 40000;              // more than two buffers
constexpr uint8_t kFill = 0xA5;               // what destinations hold before a read
constexpr std::size_t kGuard = 16;            // bytes after a destination that must stay kFill

class ReaderTest : public testing::Test {
 protected:
  void TearDown() override { fake::RigClose(&rig_); }

  void Open(std::vector<uint8_t> bytes) { fake::RigOpen(&rig_, std::move(bytes)); }
  void OpenPattern(uint32_t size) { Open(fake::PatternBytes(size)); }

  BlockFile* File() { return &rig_.mem.file; }
  int32_t Getc() { return xl::xlgetc(File(), rig_.proc); }
  uint16_t GetInt() { return xl::GetInt(File(), rig_.proc); }
  uint32_t GetLong() { return xl::GetLong(File(), rig_.proc); }
  uint32_t Tell() { return xl::MyTell(File(), rig_.proc); }
  int32_t Seek(int32_t offset, uint16_t whence) {
    return xl::MySeek(File(), offset, whence, rig_.proc);
  }
  int32_t XRead(std::span<uint8_t> destination, uint32_t count) {
    return xl::MyXRead(File(), destination, count, rig_.proc);
  }
  std::array<uint8_t, 8> GetDouble() {
    std::array<uint8_t, 8> out;
    out.fill(kFill);
    xl::GetDouble(out, rig_.proc);
    return out;
  }
  // Fills the buffer at `start` (an absolute seek) and reads `consumed` bytes.
  void PlaceAt(uint32_t start, uint32_t consumed) {
    ASSERT_EQ(Seek(static_cast<int32_t>(start), kBlockSeekSet), 0);
    for (uint32_t i = 0; i < consumed; ++i) ASSERT_EQ(Getc(), rig_.bytes[start + i]);
  }
  // The next `n` bytes through xlgetc equal the file's bytes at `at`.
  void ExpectNextBytes(uint32_t at, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(Getc(), rig_.bytes[at + i]) << "offset " << at + i;
  }
  // Every way of reading reports the end of the data.
  void ExpectEndOfData() {
    EXPECT_EQ(Getc(), xl::kEndOfData);
    EXPECT_EQ(Getc(), xl::kEndOfData);
    EXPECT_EQ(GetInt(), 0xFFFF);
    EXPECT_EQ(GetLong(), 0xFFFFFFFFu);
  }

  fake::ReaderRig rig_;
};

// ---------------------------------------------------------------------------
// End of data and the integer readers

TEST_F(ReaderTest, ThreeByteFileEndsInMarkersThatRepeat) {
  Open({0x34, 0x12, 0x56});
  EXPECT_EQ(GetInt(), 0x1234);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetInt(), 0xFFFF) << "call " << i;
  EXPECT_EQ(GetLong(), 0xFFFFFFFFu);

  Open({0x34, 0x12, 0x56});
  EXPECT_EQ(Getc(), 0x34);
  EXPECT_EQ(Getc(), 0x12);
  EXPECT_EQ(Getc(), 0x56);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Getc(), xl::kEndOfData) << "call " << i;
}

struct IntCase {
  const char* name;
  std::vector<uint8_t> bytes;
  uint32_t skipped;  // bytes read with xlgetc first
  bool is_long;      // GetLong, else GetInt
  uint32_t expected;
};

TEST_F(ReaderTest, IntegersAreLittleEndianAndEndAsAllOnes) {
  const IntCase cases[] = {
      {"IntFromFullBuffer", {0x34, 0x12, 0x00, 0x00}, 0, false, 0x1234},
      {"IntOfTheLastTwoBytes", {0x00, 0x34, 0x12}, 1, false, 0x1234},
      {"IntHighBitsKept", {0xFE, 0x80, 0x00}, 0, false, 0x80FE},
      {"IntOneByteLeft", {0x34, 0x12, 0x56}, 2, false, 0xFFFF},
      {"IntEmptyFile", {}, 0, false, 0xFFFF},
      {"LongFourBytes", {0x78, 0x56, 0x34, 0x12}, 0, true, 0x12345678},
      {"LongHighBitSet", {0x01, 0x00, 0x00, 0x80, 0x00}, 0, true, 0x80000001},
      {"LongThreeBytesLosesTheThird", {0x01, 0x02, 0x03}, 0, true, 0xFFFF0201},
      {"LongOneByte", {0x01}, 0, true, 0xFFFFFFFF},
      {"LongEmptyFile", {}, 0, true, 0xFFFFFFFF},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.bytes);
    for (uint32_t i = 0; i < c.skipped; ++i) Getc();
    EXPECT_EQ(c.is_long ? GetLong() : GetInt(), c.expected);
  }
}

TEST_F(ReaderTest, BytesFFFFReadAsTheEndMarkerButTheDataGoesOn) {
  Open({0xFF, 0xFF, 0x07, 0xFF, 0xFF});
  EXPECT_EQ(GetInt(), 0xFFFF);
  EXPECT_EQ(Getc(), 0x07);
  EXPECT_EQ(GetInt(), 0xFFFF);  // the last two bytes, taken through xlgetc
  EXPECT_EQ(Tell(), 5u);
  EXPECT_EQ(Getc(), xl::kEndOfData);
}

TEST_F(ReaderTest, GetDoubleCopiesBytesAsTheyStandAndFFPastTheEnd) {
  Open({1, 2, 3});
  EXPECT_EQ(GetDouble(), (std::array<uint8_t, 8>{1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

  Open({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(GetDouble(), (std::array<uint8_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(GetDouble(), (std::array<uint8_t, 8>{8, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

  // Across the buffer's end.
  OpenPattern(kBuf + 100);
  PlaceAt(0, 0);
  ASSERT_EQ(Seek(kBuf - 3, kBlockSeekSet), 0);
  const std::array<uint8_t, 8> got = GetDouble();
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(got[i], rig_.bytes[kBuf - 3 + i]) << i;
}

TEST_F(ReaderTest, GetBytesCopiesBytesAndZerosPastTheEndWithoutAnAbort) {
  std::array<uint8_t, 8> got{};
  Open({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  xl::GetBytes(got, rig_.proc);
  EXPECT_EQ(got, (std::array<uint8_t, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
  got.fill(kFill);
  xl::GetBytes(got, rig_.proc);
  EXPECT_EQ(got, (std::array<uint8_t, 8>{8, 9, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(rig_.aborts.calls, 0u) << "the end shows at the next record header instead";

  // Across the buffer's end.
  OpenPattern(kBuf + 100);
  PlaceAt(0, 0);
  ASSERT_EQ(Seek(kBuf - 3, kBlockSeekSet), 0);
  xl::GetBytes(got, rig_.proc);
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(got[i], rig_.bytes[kBuf - 3 + i]) << i;
  EXPECT_EQ(Tell(), kBuf + 5);
}

TEST_F(ReaderTest, IntegersAcrossTheBufferEndJoinBothFills) {
  OpenPattern(kBuf + 100);
  PlaceAt(0, 0);
  ASSERT_EQ(Seek(kBuf - 1, kBlockSeekSet), 0);
  EXPECT_EQ(GetInt(), rig_.bytes[kBuf - 1] | rig_.bytes[kBuf] << 8);
  ASSERT_EQ(Seek(kBuf - 2, kBlockSeekSet), 0);
  const uint32_t b0 = rig_.bytes[kBuf - 2], b1 = rig_.bytes[kBuf - 1];
  const uint32_t b2 = rig_.bytes[kBuf], b3 = rig_.bytes[kBuf + 1];
  EXPECT_EQ(GetLong(), b0 | b1 << 8 | b2 << 16 | b3 << 24);
}

// A field read with one load inside the buffer, or across its end through
// the byte path: each start from eight bytes before the end to just behind
// it gives the field's bytes, and the reader stands right behind them.
TEST_F(ReaderTest, FieldsAtEveryPlaceAroundTheBufferEndReadTheSame) {
  OpenPattern(kBuf + 100);
  const auto le = [&](uint32_t at, uint32_t n) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < n; ++i) v |= static_cast<uint32_t>(rig_.bytes[at + i]) << (8 * i);
    return v;
  };
  for (uint32_t at = kBuf - 8; at <= kBuf + 1; ++at) {
    SCOPED_TRACE(testing::Message() << "at " << at);
    for (const uint32_t width : {1u, 2u, 4u, 8u}) {
      PlaceAt(0, 0);  // the buffer holds the file's first kBuf bytes
      ASSERT_EQ(Seek(static_cast<int32_t>(at), kBlockSeekCur), 0);
      switch (width) {
        case 1:
          EXPECT_EQ(Getc(), static_cast<int32_t>(le(at, 1)));
          break;
        case 2:
          EXPECT_EQ(GetInt(), le(at, 2));
          break;
        case 4:
          EXPECT_EQ(GetLong(), le(at, 4));
          break;
        default: {
          const std::array<uint8_t, 8> got = GetDouble();
          EXPECT_TRUE(std::equal(got.begin(), got.end(), rig_.bytes.begin() + at));
        }
      }
      EXPECT_EQ(Tell(), at + width) << "width " << width;
    }
    // A forward skip from the buffer's start to `at`, then one byte.
    PlaceAt(0, 0);
    ASSERT_EQ(xl::SkipForward(at, rig_.proc), 0);
    EXPECT_EQ(Tell(), at);
    EXPECT_EQ(Getc(), rig_.bytes[at]);
  }
}

// ---------------------------------------------------------------------------
// Seeks and tells

struct SeekCase {
  const char* name;
  uint32_t start;     // the buffer is filled here
  uint32_t consumed;  // bytes then read
  int32_t offset;
  uint16_t whence;
  bool host_call;  // the move reaches the host
  uint32_t tell;   // MyTell after the move
};
void PrintTo(const SeekCase& c, std::ostream* os) { *os << c.name; }

class SeekTest : public ReaderTest, public testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, MovesTheLogicalOffsetAndCallsTheHostOnlyOutsideTheBuffer) {
  const SeekCase& c = GetParam();
  OpenPattern(kBig);
  PlaceAt(c.start, c.consumed);
  const uint32_t calls_before = fake::HostCalls(rig_);

  EXPECT_EQ(Seek(c.offset, c.whence), 0);
  if (c.host_call) {
    EXPECT_GT(fake::HostCalls(rig_), calls_before);
  } else {
    EXPECT_EQ(fake::HostCalls(rig_), calls_before);
  }
  EXPECT_EQ(Tell(), c.tell);
  ExpectNextBytes(c.tell, 8);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SeekTest,
    testing::Values(
        SeekCase{"AbsoluteForwardInBuffer", 0, 10, 5000, kBlockSeekSet, false, 5000},
        SeekCase{"AbsoluteBackToBufferStart", 20000, 300, 20000, kBlockSeekSet, false, 20000},
        SeekCase{"AbsoluteLastBufferedByte", 0, 0, kBuf - 1, kBlockSeekSet, false, kBuf - 1},
        SeekCase{"AbsoluteJustPastBuffer", 0, 0, kBuf, kBlockSeekSet, true, kBuf},
        SeekCase{"AbsoluteBeforeBuffer", 20000, 0, 19999, kBlockSeekSet, true, 19999},
        SeekCase{"AbsoluteToFileStart", 20000, 5, 0, kBlockSeekSet, true, 0},
        SeekCase{"RelativeBackInBuffer", 0, 200, -150, kBlockSeekCur, false, 50},
        SeekCase{"RelativeBackToBufferStart", 20000, 200, -200, kBlockSeekCur, false, 20000},
        SeekCase{"RelativeBackBeforeBuffer", 20000, 50, -100, kBlockSeekCur, true, 19950},
        SeekCase{"RelativeForwardInBuffer", 0, 200, 1000, kBlockSeekCur, false, 1200},
        SeekCase{"RelativeByExactlyTheRest", 0, 1, kBuf - 1, kBlockSeekCur, false, kBuf},
        SeekCase{"RelativeForwardPastBuffer", 0, 10, 20000, kBlockSeekCur, true, 20010},
        SeekCase{"RelativeZero", 20000, 7, 0, kBlockSeekCur, false, 20007},
        SeekCase{"FromTheEndDoesNothing", 0, 10, 5, kBlockSeekEnd, false, 10},
        SeekCase{"UnknownWhenceDoesNothing", 0, 10, 5, 7, false, 10}),
    [](const testing::TestParamInfo<SeekCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(ReaderTest, RelativeSeekByTheRestLeavesPositionAtCountAndTheNextReadRefills) {
  OpenPattern(kBig);
  PlaceAt(0, 1);
  ASSERT_EQ(Seek(kBuf - 1, kBlockSeekCur), 0);
  EXPECT_EQ(rig_.proc->Data.IoBufferPosition, kBuf);
  EXPECT_EQ(rig_.proc->Data.IoBufferCount, kBuf);
  EXPECT_EQ(Tell(), kBuf);

  const uint32_t reads = rig_.mem.calls.read;
  EXPECT_EQ(Getc(), rig_.bytes[kBuf]);
  EXPECT_EQ(rig_.mem.calls.read, reads + 1);
  EXPECT_EQ(rig_.proc->Data.IoBufferFileOffset, kBuf);
  EXPECT_EQ(Tell(), kBuf + 1);
}

TEST_F(ReaderTest, ReadsInsideTheBufferMakeNoHostCall) {
  OpenPattern(kBig);
  PlaceAt(0, 1);
  const uint32_t calls = fake::HostCalls(rig_);
  GetInt();
  GetLong();
  GetDouble();
  std::vector<uint8_t> record(100);
  EXPECT_EQ(XRead(record, 100), 0);
  ASSERT_EQ(Seek(-50, kBlockSeekCur), 0);
  ExpectNextBytes(Tell(), 10);
  EXPECT_EQ(fake::HostCalls(rig_), calls);
}

struct NowhereCase {
  const char* name;
  uint32_t start;
  uint32_t consumed;
  int32_t offset;
  uint16_t whence;
};
void PrintTo(const NowhereCase& c, std::ostream* os) { *os << c.name; }

class SeekNowhereTest : public ReaderTest, public testing::WithParamInterface<NowhereCase> {};

// A move before the start of the file must not wrap around to an offset that
// reads data; the reader is at the end of the data until an absolute seek.
TEST_P(SeekNowhereTest, MoveBeforeTheFileStartFindsTheEndOfData) {
  const NowhereCase& c = GetParam();
  OpenPattern(kBig);
  PlaceAt(c.start, c.consumed);

  EXPECT_EQ(Seek(c.offset, c.whence), -1);
  ExpectEndOfData();
  std::vector<uint8_t> record(8, kFill);
  EXPECT_EQ(XRead(record, 8), -1);
  EXPECT_EQ(record, std::vector<uint8_t>(8, 0));
  EXPECT_EQ(rig_.aborts.calls, 1u);

  ASSERT_EQ(Seek(10, kBlockSeekSet), 0);
  ExpectNextBytes(10, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SeekNowhereTest,
    testing::Values(NowhereCase{"RelativeOneBeforeStart", 0, 10, -11, kBlockSeekCur},
                    NowhereCase{"RelativeFarBeforeStart", 20000, 0, -20001, kBlockSeekCur},
                    NowhereCase{"RelativeMinimumOffset", 20000, 3,
                                std::numeric_limits<int32_t>::min(), kBlockSeekCur},
                    NowhereCase{"AbsoluteNegative", 20000, 0, -1, kBlockSeekSet}),
    [](const testing::TestParamInfo<NowhereCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(ReaderTest, SeekPastTheFileEndReadsNothing) {
  OpenPattern(100);
  PlaceAt(0, 0);
  EXPECT_EQ(Seek(5000, kBlockSeekSet), 0);
  EXPECT_EQ(Tell(), 5000u);
  ExpectEndOfData();
}

// ---------------------------------------------------------------------------
// The host file moved by other code

enum class ReadKind { kGetc, kGetInt, kXRead, kGetDouble };

TEST_F(ReaderTest, RefillReSeeksAHostFileMovedBehindTheReadersBack) {
  // The open takes the file size by a seek to the end and a tell, after myioinit.
  OpenPattern(kBig);
  ASSERT_EQ(xl::VwBlockSeek(File(), 0, kBlockSeekEnd), 0);
  ASSERT_EQ(xl::VwBlockTell(File()), kBig);
  ExpectNextBytes(0, 16);

  // Every reader, at the buffer's end, with the host file moved to offset 5.
  for (ReadKind kind :
       {ReadKind::kGetc, ReadKind::kGetInt, ReadKind::kXRead, ReadKind::kGetDouble}) {
    SCOPED_TRACE(static_cast<int>(kind));
    OpenPattern(kBig);
    PlaceAt(0, 1);
    ASSERT_EQ(Seek(kBuf - 3, kBlockSeekCur), 0);  // two bytes left
    ASSERT_EQ(xl::VwBlockSeek(File(), 5, kBlockSeekSet), 0);
    const uint32_t at = kBuf - 2;
    std::vector<uint8_t> got;
    switch (kind) {
      case ReadKind::kGetc:
        for (int i = 0; i < 4; ++i) got.push_back(static_cast<uint8_t>(Getc()));
        break;
      case ReadKind::kGetInt:
        for (int i = 0; i < 2; ++i) {
          const uint16_t v = GetInt();
          got.push_back(static_cast<uint8_t>(v));
          got.push_back(static_cast<uint8_t>(v >> 8));
        }
        break;
      case ReadKind::kXRead:
        got.resize(4);
        EXPECT_EQ(XRead(got, 4), 0);
        break;
      case ReadKind::kGetDouble: {
        const std::array<uint8_t, 8> d = GetDouble();
        got.assign(d.begin(), d.begin() + 4);
        break;
      }
    }
    EXPECT_EQ(got, std::vector<uint8_t>(rig_.bytes.begin() + at, rig_.bytes.begin() + at + 4));
  }
}

// A host that saved the position (VwGetData) may let other code read the
// file before it copies the position back (VwSetData): a picture stream at
// a stop, a lookup in the drawing group. The buffer's bytes are not part of
// the position, so the copy back must bring them back with it.
struct RestoreCase {
  const char* name;
  uint32_t saved_at;   // where the buffer was filled when the position was saved
  uint32_t consumed;   // bytes read from there before the save
  uint32_t elsewhere;  // where the other code left the buffer
};

TEST_F(ReaderTest, APositionCopiedBackReadsItsOwnBytesWhereverTheBufferWasRefilled) {
  const RestoreCase cases[] = {
      {"refilled beyond the buffer", 0, 100, kBuf + 500},
      {"refilled inside the saved buffer's span", 1000, 10, 1200},
      {"refilled before it", 2 * kBuf, 7, 3},
      {"left where it was", 500, 20, 500},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPattern(3 * kBuf);
    PlaceAt(c.saved_at, c.consumed);
    std::vector<uint8_t> saved(sizeof(xl::XlData));
    VwGetData(saved.data(), rig_.proc);
    PlaceAt(c.elsewhere, 3);
    VwSetData(saved.data(), rig_.proc);
    EXPECT_EQ(Tell(), c.saved_at + c.consumed);
    ExpectNextBytes(c.saved_at + c.consumed, 64);
  }
}

// An empty buffer copied back stays empty: the data it ended stays ended.
TEST_F(ReaderTest, AnEmptyBufferCopiedBackIsNotRefilled) {
  OpenPattern(kBuf);
  ASSERT_NE(Seek(-1, kBlockSeekSet), 0);
  ExpectEndOfData();
  std::vector<uint8_t> saved(sizeof(xl::XlData));
  VwGetData(saved.data(), rig_.proc);
  PlaceAt(100, 1);
  VwSetData(saved.data(), rig_.proc);
  ExpectEndOfData();
}

TEST_F(ReaderTest, FailedTellBeforeARefillStillReadsFromTheBuffersPlace) {
  OpenPattern(kBig);
  PlaceAt(0, 1);
  ASSERT_EQ(Seek(kBuf - 1, kBlockSeekCur), 0);
  ASSERT_EQ(xl::VwBlockSeek(File(), 5, kBlockSeekSet), 0);
  rig_.mem.fail_tell = true;
  // The reader cannot learn where the host is, so it must move it.
  EXPECT_EQ(Getc(), rig_.bytes[kBuf]);
}

TEST_F(ReaderTest, FailedTellAndSeekBeforeARefillEndTheDataInsteadOfReadingElsewhere) {
  OpenPattern(kBig);
  PlaceAt(0, 1);
  ASSERT_EQ(Seek(kBuf - 1, kBlockSeekCur), 0);
  ASSERT_EQ(xl::VwBlockSeek(File(), 5, kBlockSeekSet), 0);
  rig_.mem.fail_tell = true;
  rig_.mem.fail_seek = true;
  ExpectEndOfData();
  EXPECT_EQ(rig_.proc->Data.IoBufferCount, 0);

  // Once the host works again the reader goes on where it was.
  rig_.mem.fail_tell = false;
  rig_.mem.fail_seek = false;
  ExpectNextBytes(kBuf, 4);
}

TEST_F(ReaderTest, FailedTellAtInitEndsTheDataUntilAnAbsoluteSeek) {
  OpenPattern(kBig);
  ASSERT_EQ(xl::VwBlockSeek(File(), 7, kBlockSeekSet), 0);
  rig_.mem.fail_tell = true;
  xl::myioinit(rig_.proc);
  EXPECT_EQ(Getc(), xl::kEndOfData);
  EXPECT_EQ(GetInt(), 0xFFFF);
  // The unknown offset is the top of the 32-bit range: a move forward from it
  // must not wrap around to the start of the file.
  EXPECT_EQ(Seek(10, kBlockSeekCur), -1);
  ExpectEndOfData();

  ASSERT_EQ(Seek(100, kBlockSeekSet), 0);
  ExpectNextBytes(100, 4);
}

struct FailedSeekCase {
  const char* name;
  uint32_t start;
  int32_t offset;
  uint16_t whence;
};
void PrintTo(const FailedSeekCase& c, std::ostream* os) { *os << c.name; }

class FailedSeekTest : public ReaderTest, public testing::WithParamInterface<FailedSeekCase> {};

// The host is left at the end of the buffered bytes, where there is data: a
// reader that ignored the failed seek would deliver those bytes.
TEST_P(FailedSeekTest, LeavesTheBufferEmptyAndTheDataEnded) {
  const FailedSeekCase& c = GetParam();
  OpenPattern(kBig);
  PlaceAt(c.start, 0);
  const int64_t target = c.whence == kBlockSeekSet ? c.offset : int64_t{c.start} + c.offset;
  rig_.mem.fail_seek = true;

  EXPECT_EQ(Seek(c.offset, c.whence), -1);
  EXPECT_EQ(rig_.proc->Data.IoBufferCount, 0);
  ExpectEndOfData();
  std::vector<uint8_t> record(6, kFill);
  EXPECT_EQ(XRead(record, 6), -1);
  EXPECT_EQ(record, std::vector<uint8_t>(6, 0));
  EXPECT_EQ(rig_.aborts.calls, 1u);

  rig_.mem.fail_seek = false;
  ExpectNextBytes(static_cast<uint32_t>(target), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, FailedSeekTest,
    testing::Values(FailedSeekCase{"AbsoluteAfterBuffer", 0, 20000, kBlockSeekSet},
                    FailedSeekCase{"AbsoluteBeforeBuffer", 20000, 100, kBlockSeekSet},
                    FailedSeekCase{"RelativeAfterBuffer", 0, 20000, kBlockSeekCur},
                    FailedSeekCase{"RelativeBeforeBuffer", 20000, -300, kBlockSeekCur}),
    [](const testing::TestParamInfo<FailedSeekCase>& param_info) {
      return std::string(param_info.param.name);
    });

// ---------------------------------------------------------------------------
// MyXRead

struct XReadCase {
  uint32_t start;
  uint32_t count;
};

TEST_F(ReaderTest, XReadDeliversTheSameBytesAsReadingOneByOne) {
  const XReadCase cases[] = {
      {kBuf - 10, 30},        // straddles the buffer end
      {kBuf - 1, 2},          // one byte on each side
      {kBuf, 10},             // the buffer used up exactly
      {0, kBuf},              // the whole buffer
      {100, kBuf},            // a buffer's worth across the end
      {0, kBig},              // more than a buffer: several refills
      {100, 35000},           // several refills from inside a buffer
      {kBig - 10000, 10000},  // up to the file's last byte
  };
  for (const XReadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " count " << c.count);
    OpenPattern(kBig);
    PlaceAt(0, 0);
    ASSERT_EQ(Seek(static_cast<int32_t>(c.start), kBlockSeekCur), 0);
    std::vector<uint8_t> got(c.count + kGuard, kFill);
    EXPECT_EQ(XRead(std::span(got).first(c.count), c.count), 0);
    EXPECT_EQ(Tell(), c.start + c.count);
    EXPECT_EQ(rig_.aborts.calls, 0u);
    for (std::size_t i = c.count; i < got.size(); ++i) ASSERT_EQ(got[i], kFill) << "guard " << i;

    std::vector<uint8_t> one_by_one;
    ASSERT_EQ(Seek(static_cast<int32_t>(c.start), kBlockSeekSet), 0);
    for (uint32_t i = 0; i < c.count; ++i) one_by_one.push_back(static_cast<uint8_t>(Getc()));
    got.resize(c.count);
    EXPECT_EQ(got, one_by_one);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), rig_.bytes.begin() + c.start));
  }
}

struct ShortSpanCase {
  uint32_t start;
  uint32_t span;
  uint32_t count;
};

TEST_F(ReaderTest, XReadCopiesOnlyWhatTheDestinationHolds) {
  const ShortSpanCase cases[] = {
      {10, 10, 20},
      {kBuf - 4, 10, 30},  // what fits straddles the buffer end
      {kBuf - 4, 100, kBig},
      {10, 0, 5},
  };
  for (const ShortSpanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " span " << c.span);
    OpenPattern(kBig);
    PlaceAt(0, 0);
    ASSERT_EQ(Seek(static_cast<int32_t>(c.start), kBlockSeekCur), 0);
    std::vector<uint8_t> got(c.span + kGuard, kFill);
    EXPECT_EQ(XRead(std::span(got).first(c.span), c.count), -1);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + c.span, rig_.bytes.begin() + c.start));
    for (std::size_t i = c.span; i < got.size(); ++i) ASSERT_EQ(got[i], kFill) << "guard " << i;
    EXPECT_EQ(rig_.aborts.calls, 0u);
  }
}

struct PastEndCase {
  uint32_t size;
  uint32_t start;
  uint32_t count;
};

// Stale bytes are there to be copied: the 16390-byte file's second fill holds
// 6 bytes, and the rest of the data area still holds the first fill's.
TEST_F(ReaderTest, XReadPastTheEndAbortsOnceAndDeliversZeros) {
  const PastEndCase cases[] = {
      {100, 90, 20},                   // the last 10 bytes, then 10 missing
      {100, 100, 8},                   // at the end already
      {kBuf + 6, kBuf - 4, 20},        // across a short second fill
      {kBuf + 6, kBuf - 4, 2 * kBuf},  // the same, asking for two buffers
      {kBig, 30000, 20000},            // more than a buffer, running out
      {0, 0, 4},                       // an empty file
  };
  for (const PastEndCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "size " << c.size << " start " << c.start << " count " << c.count);
    OpenPattern(c.size);
    PlaceAt(0, 0);
    ASSERT_EQ(Seek(static_cast<int32_t>(c.start), kBlockSeekSet), 0);
    std::vector<uint8_t> got(c.count + kGuard, kFill);
    EXPECT_EQ(XRead(std::span(got).first(c.count), c.count), -1);
    EXPECT_EQ(rig_.aborts.calls, 1u);
    EXPECT_EQ(rig_.aborts.last_reason, 1u);

    const uint32_t present = c.size - c.start;
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + present, rig_.bytes.begin() + c.start));
    for (uint32_t i = present; i < c.count; ++i) ASSERT_EQ(got[i], 0) << "offset " << i;
    for (std::size_t i = c.count; i < got.size(); ++i) ASSERT_EQ(got[i], kFill) << "guard " << i;
  }
}

// ---------------------------------------------------------------------------
// The small readers

TEST_F(ReaderTest, ColorAndPointReaders) {
  Open({0x11, 0x22, 0x33, 0x44, 0x34, 0x12, 0x78, 0x56, 0x9A});
  EXPECT_EQ(xl::Xl5GetColor(rig_.proc), 0x02332211u);
  std::array<uint32_t, 2> point{};
  xl::GetPoint(point, rig_.proc);
  EXPECT_EQ(point, (std::array<uint32_t, 2>{0x1234, 0x5678}));
  EXPECT_EQ(Getc(), 0x9A);
}

TEST_F(ReaderTest, IOGetLongReadsTheHostFileDirectlyAndZeroFillsItsEnd) {
  OpenPattern(kBuf + 2);
  PlaceAt(0, 1);  // the host is now at the end of the buffered bytes
  const uint32_t expected = rig_.bytes[kBuf] | rig_.bytes[kBuf + 1] << 8;
  EXPECT_EQ(xl::IOGetLong(File()), expected);
  EXPECT_EQ(xl::IOGetByte(File()), 0);
  EXPECT_EQ(Getc(), rig_.bytes[1]);  // the buffer is untouched
}

// ---------------------------------------------------------------------------
// Host file wrappers

// A handle whose read claims whatever count the test sets, writing nothing.
struct ClaimFile {
  BlockFile file;
  uint32_t claim;
  int32_t result;
  uint16_t asked;
};

int32_t ClaimRead(BlockFile* file, void*, uint16_t count, uint32_t* count_read) {
  auto* self = reinterpret_cast<ClaimFile*>(file);
  self->asked = count;
  *count_read = self->claim;
  return self->result;
}

struct ClaimCase {
  uint16_t count;
  uint32_t claim;
  int32_t host_result;
  uint16_t expected_read;
  int32_t expected_result;
};

TEST(BlockReadTest, NeverReportsMoreThanAskedAndMapsFailure) {
  const ClaimCase cases[] = {
      {10, 10, 0, 10, 0},
      {10, 4, 0, 4, 0},
      {10, 11, 0, 10, 0},
      {10, 0x10005, 0, 10, 0},
      {kBuf, 0xFFFFFFFF, 0, kBuf, 0},
      {0, 7, 0, 0, 0},
      {10, 3, -1, 3, -1},
      {10, 3, 5, 3, -1},
  };
  for (const ClaimCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " claim " << c.claim);
    ClaimFile f{};
    f.file.read = &ClaimRead;
    f.claim = c.claim;
    f.result = c.host_result;
    uint8_t buffer[4];  // ClaimRead writes nothing into it
    uint16_t got = 0xBEEF;
    EXPECT_EQ(xl::VwBlockRead(&f.file, buffer, c.count, &got), c.expected_result);
    EXPECT_EQ(f.asked, c.count);
    EXPECT_EQ(got, c.expected_read);
  }
}

TEST(BlockWrapperTest, SeekTellAndClosePassTheirArgumentsAndMapFailures) {
  const std::vector<uint8_t> bytes = fake::PatternBytes(100);
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  EXPECT_EQ(xl::VwBlockSeek(&mem.file, -3, kBlockSeekEnd), 0);
  EXPECT_EQ(xl::VwBlockTell(&mem.file), 97u);
  EXPECT_EQ(xl::VwBlockSeek(&mem.file, -7, kBlockSeekCur), 0);
  EXPECT_EQ(xl::VwBlockTell(&mem.file), 90u);
  EXPECT_EQ(xl::VwBlockSeek(&mem.file, -1, kBlockSeekSet), -1);

  mem.fail_seek = true;
  mem.fail_tell = true;
  EXPECT_EQ(xl::VwBlockSeek(&mem.file, 0, kBlockSeekSet), -1);
  EXPECT_EQ(xl::VwBlockTell(&mem.file), xl::kBlockTellFailed);

  EXPECT_EQ(xl::VwBlockClose(&mem.file), 0);
  EXPECT_EQ(mem.calls.close, 1u);
}

// A parent handle whose open routine records what it was asked. The open
// routine gets no handle of its own: a kind 9 request names the parent, and a
// kind 1 request is the path, which the tests always pass from `path` here.
struct OpenCall {
  uint32_t kind;
  uint32_t one;
  const BlockFile* parent;  // kind 9 only
  std::size_t length;       // of the name, searched within its buffer
  char name[600];
};

struct OpenProbe {
  BlockFile file;
  BlockFile opened;     // what a successful open hands out
  uint32_t opens_kind;  // the kind that succeeds; 0 none
  bool hands_out_null;  // success is reported but no handle stored
  int calls;
  OpenCall call[3];
  char path[600];
};

OpenProbe* ProbeOfPath(const void* path) {
  return reinterpret_cast<OpenProbe*>(reinterpret_cast<std::uintptr_t>(path) -
                                      offsetof(OpenProbe, path));
}

int32_t ProbeOpen(BlockFile** new_file, uint32_t kind, const void* request, uint32_t one) {
  OpenProbe* probe = nullptr;
  const char* name = nullptr;
  std::size_t bound = 0;
  const BlockFile* parent = nullptr;
  if (kind == kBlockOpenRelative) {
    const auto* named = static_cast<const BlockNamedOpen*>(request);
    if (named->parent == nullptr) return -1;  // no parent: nothing to record into, the call is lost
    probe = reinterpret_cast<OpenProbe*>(named->parent);
    parent = named->parent;
    name = named->name;
    bound = sizeof named->name;
  } else {
    probe = ProbeOfPath(request);
    name = static_cast<const char*>(request);
    bound = sizeof probe->path;
  }
  if (probe->calls < 3) {
    OpenCall& c = probe->call[probe->calls];
    c.kind = kind;
    c.one = one;
    c.parent = parent;
    c.length = strnlen(name, bound);
    std::memcpy(c.name, name, std::min(c.length, sizeof c.name - 1));
    c.name[std::min(c.length, sizeof c.name - 1)] = '\0';
  }
  ++probe->calls;
  if (kind != probe->opens_kind) return -1;
  *new_file = probe->hands_out_null ? nullptr : &probe->opened;
  return 0;
}

class BlockOpenTest : public testing::Test {
 protected:
  BlockFile* OpenPath(const std::string& path) {
    EXPECT_LT(path.size(), sizeof probe_.path);
    std::memcpy(probe_.path, path.c_str(), path.size() + 1);
    return xl::VwBlockOpen(&probe_.file, probe_.path, 0);
  }
  void ExpectCall(int i, uint32_t kind, const std::string& name) {
    SCOPED_TRACE(i);
    EXPECT_EQ(probe_.call[i].kind, kind);
    EXPECT_EQ(probe_.call[i].one, 1u);
    EXPECT_EQ(std::string(probe_.call[i].name), name);
    EXPECT_EQ(probe_.call[i].length, name.size());
    if (kind == kBlockOpenRelative) {
      EXPECT_EQ(probe_.call[i].parent, &probe_.file);
    }
  }

  OpenProbe probe_ = [] {
    OpenProbe p{};
    p.file.open = &ProbeOpen;
    return p;
  }();
};

TEST_F(BlockOpenTest, EmptyPathOpensNothing) {
  EXPECT_EQ(OpenPath(""), nullptr);
  EXPECT_EQ(xl::VwBlockOpen(&probe_.file, nullptr, 0), nullptr);
  EXPECT_EQ(probe_.calls, 0);
}

TEST_F(BlockOpenTest, WholePathIsTriedFirst) {
  probe_.opens_kind = kBlockOpenPath;
  EXPECT_EQ(OpenPath("dir/book.xls"), &probe_.opened);
  ASSERT_EQ(probe_.calls, 1);
  ExpectCall(0, kBlockOpenPath, "dir/book.xls");
}

TEST_F(BlockOpenTest, NeitherOpenGivesNull) {
  EXPECT_EQ(OpenPath("dir/book.xls"), nullptr);
  ASSERT_EQ(probe_.calls, 2);
  ExpectCall(0, kBlockOpenPath, "dir/book.xls");
  ExpectCall(1, kBlockOpenRelative, "book.xls");
}

TEST_F(BlockOpenTest, SuccessWithoutAHandleCountsAsFailure) {
  probe_.opens_kind = kBlockOpenPath;
  probe_.hands_out_null = true;
  EXPECT_EQ(OpenPath("book.xls"), nullptr);
  EXPECT_EQ(probe_.calls, 2);
}

struct LeafCase {
  const char* path;
  const char* leaf;
};

TEST_F(BlockOpenTest, LeafAfterTheLastSeparatorIsOpenedBesideTheParent) {
  const LeafCase cases[] = {
      {"dir\\sub\\book.xls", "book.xls"}, {"dir/sub/book.xls", "book.xls"},
      {"vol:book.xls", "book.xls"},       {"a/b\\c:book.xls", "book.xls"},
      {"a:b\\c/book.xls", "book.xls"},    {"dir.d/book", "book"},
      {"book.xls", "book.xls"},  // no separator: the same name, tried twice
  };
  for (const LeafCase& c : cases) {
    SCOPED_TRACE(c.path);
    probe_.calls = 0;
    probe_.opens_kind = kBlockOpenRelative;
    EXPECT_EQ(OpenPath(c.path), &probe_.opened);
    ASSERT_EQ(probe_.calls, 2);
    ExpectCall(0, kBlockOpenPath, c.path);
    ExpectCall(1, kBlockOpenRelative, c.leaf);
  }
}

TEST_F(BlockOpenTest, LeafMustFitTheNameBufferWithItsZero) {
  probe_.opens_kind = kBlockOpenRelative;
  const std::string longest(kBlockNameSize - 1, 'x');
  EXPECT_EQ(OpenPath("dir/" + longest), &probe_.opened);
  ASSERT_EQ(probe_.calls, 2);
  ExpectCall(1, kBlockOpenRelative, longest);

  probe_.calls = 0;
  const std::string too_long(kBlockNameSize, 'x');
  EXPECT_EQ(OpenPath("dir/" + too_long), nullptr);
  ASSERT_EQ(probe_.calls, 1);  // the whole path only; the leaf is not cut
  ExpectCall(0, kBlockOpenPath, "dir/" + too_long);
}

}  // namespace
