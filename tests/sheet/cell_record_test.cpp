// The pending cell record's field reads: a field the record no longer holds
// is not read (kRecShort, RecordLength and the reader's offset unchanged, the
// value untouched); one it holds is read and counted off; a byte the record
// claims past the end of the data reads as 0.
#include "filter/sheet/cell_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "tests/support/reader_fixture.h"

namespace {

constexpr uint8_t kUntouched = 0xA5;

// One field read of each width; `got` holds the value's bytes, low first.
struct FieldCase {
  const char* name;
  uint16_t size;
  int32_t (*read)(std::array<uint8_t, 8>* got, XlProc* proc);
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

int32_t ReadU8(std::array<uint8_t, 8>* got, XlProc* proc) {
  return xl::GetCellU8(&(*got)[0], proc);
}

int32_t ReadU16(std::array<uint8_t, 8>* got, XlProc* proc) {
  uint16_t v = kUntouched | kUntouched << 8;
  const int32_t result = xl::GetCellU16(&v, proc);
  (*got)[0] = static_cast<uint8_t>(v);
  (*got)[1] = static_cast<uint8_t>(v >> 8);
  return result;
}

int32_t ReadU32(std::array<uint8_t, 8>* got, XlProc* proc) {
  uint32_t v = 0xA5A5A5A5u;
  const int32_t result = xl::GetCellU32(&v, proc);
  for (int i = 0; i < 4; ++i) (*got)[i] = static_cast<uint8_t>(v >> (8 * i));
  return result;
}

int32_t ReadBytes8(std::array<uint8_t, 8>* got, XlProc* proc) {
  return xl::GetCellBytes(*got, proc);
}

class CellFieldTest : public testing::TestWithParam<FieldCase> {
 protected:
  void TearDown() override { fake::RigClose(&rig_); }
  // A file of 1, 2, 3, ... with a pending record of `length` bytes at 0.
  void Pend(uint16_t length, std::size_t file_size = 16) {
    std::vector<uint8_t> bytes(file_size);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i + 1);
    fake::RigOpen(&rig_, bytes);
    rig_.proc->Data.RecordLength = length;
  }
  fake::ReaderRig rig_;
};

TEST_P(CellFieldTest, ShortRecordReadsNothing) {
  const FieldCase& c = GetParam();
  Pend(static_cast<uint16_t>(c.size - 1));
  std::array<uint8_t, 8> got;
  got.fill(kUntouched);
  EXPECT_EQ(c.read(&got, rig_.proc), xl::kRecShort);
  EXPECT_EQ(rig_.proc->Data.RecordLength, c.size - 1) << "nothing is counted off";
  EXPECT_EQ(xl::MyTell(nullptr, rig_.proc), 0u) << "nothing is read";
  for (uint16_t i = 0; i < c.size; ++i) EXPECT_EQ(got[i], kUntouched) << "byte " << i;
}

TEST_P(CellFieldTest, FieldTheRecordHoldsIsReadAndCounted) {
  const FieldCase& c = GetParam();
  Pend(static_cast<uint16_t>(c.size + 1));
  std::array<uint8_t, 8> got;
  got.fill(kUntouched);
  EXPECT_EQ(c.read(&got, rig_.proc), 0);
  EXPECT_EQ(rig_.proc->Data.RecordLength, 1u);
  EXPECT_EQ(xl::MyTell(nullptr, rig_.proc), c.size);
  for (uint16_t i = 0; i < c.size; ++i) EXPECT_EQ(got[i], i + 1) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Fields, CellFieldTest,
                         testing::Values(FieldCase{"u8", 1, ReadU8}, FieldCase{"u16", 2, ReadU16},
                                         FieldCase{"u32", 4, ReadU32},
                                         FieldCase{"bytes8", 8, ReadBytes8}),
                         [](const testing::TestParamInfo<FieldCase>& param) {
                           return std::string(param.param.name);
                         });

// A record whose header claims more bytes than the file has left: the bytes
// past the end read as 0 (a u16 as 0xFFFF, as GetInt gives it).
TEST(CellFieldEndOfData, BytesPastTheEndReadAsZero) {
  fake::ReaderRig rig;
  fake::RigOpen(&rig, {0x11, 0x22});
  rig.proc->Data.RecordLength = 10;
  std::array<uint8_t, 4> bytes;
  bytes.fill(kUntouched);
  EXPECT_EQ(xl::GetCellBytes(bytes, rig.proc), 0);
  EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0x11, 0x22, 0, 0}));
  uint8_t byte = kUntouched;
  EXPECT_EQ(xl::GetCellU8(&byte, rig.proc), 0);
  EXPECT_EQ(byte, 0);
  uint16_t word = 0;
  EXPECT_EQ(xl::GetCellU16(&word, rig.proc), 0);
  EXPECT_EQ(word, 0xFFFF);
  EXPECT_EQ(rig.proc->Data.RecordLength, 3u);
  fake::RigClose(&rig);
}

// A pending record of 17 bytes (u16, u32, u8, 8 bytes, u16) placed at every
// offset around the end of the reader's first buffer: each field is taken
// whole from the file's bytes whether the record lies in the buffer, crosses
// its end inside a field or between fields, or begins behind it; a field
// past the record's end reads nothing; and the rest is passed to the next
// record's header.
TEST(CellFieldBufferEnd, FieldsAroundTheBuffersEndReadTheFilesBytes) {
  constexpr uint32_t kBuffer = xl::kIoBufferSize;
  constexpr uint16_t kLength = 17;
  const std::vector<uint8_t> file = fake::PatternBytes(2 * kBuffer);
  for (uint32_t start = kBuffer - kLength - 2; start <= kBuffer + 1; ++start) {
    SCOPED_TRACE("record at " + std::to_string(start));
    fake::ReaderRig rig;
    fake::RigOpen(&rig, file);
    ASSERT_EQ(xl::SeekToOffset(0, rig.proc), 0);
    ASSERT_EQ(xl::xlgetc(nullptr, rig.proc), file[0]) << "the buffer begins at offset 0";
    ASSERT_EQ(xl::SkipForward(start - 1, rig.proc), 0);
    rig.proc->Data.RecordLength = kLength;
    const auto le = [&](uint32_t at, uint32_t size) {
      uint64_t v = 0;
      for (uint32_t i = 0; i < size; ++i) v |= uint64_t{file[start + at + i]} << (8 * i);
      return v;
    };
    uint16_t a = 0;
    uint32_t b = 0;
    uint8_t c = 0;
    std::array<uint8_t, 8> d{};
    uint16_t e = 0;
    ASSERT_EQ(xl::GetCellU16(&a, rig.proc), 0);
    ASSERT_EQ(xl::GetCellU32(&b, rig.proc), 0);
    ASSERT_EQ(xl::GetCellU8(&c, rig.proc), 0);
    ASSERT_EQ(xl::GetCellBytes(d, rig.proc), 0);
    EXPECT_EQ(a, le(0, 2));
    EXPECT_EQ(b, le(2, 4));
    EXPECT_EQ(c, le(6, 1));
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(d[i], file[start + 7 + i]) << "byte " << i;
    EXPECT_EQ(rig.proc->Data.RecordLength, 2u);
    uint32_t past = 0xA5A5A5A5u;
    EXPECT_EQ(xl::GetCellU32(&past, rig.proc), xl::kRecShort);
    EXPECT_EQ(past, 0xA5A5A5A5u) << "a field past the record's end is not read";
    ASSERT_EQ(xl::GetCellU16(&e, rig.proc), 0);
    EXPECT_EQ(e, le(15, 2));
    EXPECT_EQ(xl::MyTell(nullptr, rig.proc), start + kLength);
    // The same record passed over after its first field.
    ASSERT_EQ(xl::SeekToOffset(0, rig.proc), 0);
    ASSERT_EQ(xl::xlgetc(nullptr, rig.proc), file[0]);
    ASSERT_EQ(xl::SkipForward(start - 1, rig.proc), 0);
    rig.proc->Data.RecordLength = kLength;
    ASSERT_EQ(xl::GetCellU16(&a, rig.proc), 0);
    xl::SkipCellRest(rig.proc);
    EXPECT_EQ(rig.proc->Data.RecordLength, 0u);
    EXPECT_EQ(xl::MyTell(nullptr, rig.proc), start + kLength);
    EXPECT_EQ(xl::xlgetc(nullptr, rig.proc), file[start + kLength]) << "at the next header";
    fake::RigClose(&rig);
  }
}

}  // namespace
