// The entry table, the information answers, the region copies and the
// output-routine table.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "filter/frame/base/so_call.h"
#include "filter/frame/base/so_table.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"

namespace {

// A non-null marker that is only compared, never called. A slot still holding it after VwGetRtns
// was not written, which a table prefilled with null could not tell from a slot written as null.
VwRoutine Sentinel() { return reinterpret_cast<VwRoutine>(static_cast<std::uintptr_t>(0x5EB7)); }

// Casts an entry point of any signature to the table's element type so that slots can be compared
// by address. Nothing is called through the cast pointer.
template <class Fn>
VwRoutine Word(Fn fn) {
  return reinterpret_cast<VwRoutine>(fn);
}

// What one interface version should leave in slots 18 to 31. A false flag means the slots keep the
// sentinel, not that they hold some other routine.
struct VersionCase {
  uint16_t version;
  bool do_special;  // slot 18 written
  bool slots_19_21_null;
  bool slots_22_31_null;
};
void PrintTo(const VersionCase& c, std::ostream* os) { *os << "version " << c.version; }

class EntryTableTest : public testing::TestWithParam<VersionCase> {};

TEST_P(EntryTableTest, WritesOnlyTheSlotsTheVersionAdmits) {
  const VersionCase c = GetParam();
  std::array<VwRoutine, kVwSlotCount> table;
  table.fill(Sentinel());
  VwGetRtns(table.data(), c.version);

  const std::array<VwRoutine, 18> always = {
      Word(&VwStreamOpen),     Word(&VwStreamSection),  Word(&VwStreamRead),
      Word(&VwStreamTell),     Word(&VwStreamSeek),     Word(&VwGetInfo),
      Word(&VwGetData),        Word(&VwSetData),        Word(&VwLocalUp),
      Word(&VwLocalDown),      Word(&VwAllocProc),      Word(&VwFreeProc),
      Word(&VwSetUser),        Word(&VwSetSoRtn),       Word(&VwStreamClose),
      Word(&VwGetSectionData), Word(&VwSetSectionData), Word(&VwStreamReadRecord)};
  // Slots 0 to 17 are expected for each version in the list, 0 included, so no flag guards them.
  for (std::size_t slot = 0; slot < always.size(); ++slot)
    EXPECT_EQ(table[slot], always[slot]) << slot;

  EXPECT_EQ(table[18], c.do_special ? Word(&VwDoSpecial) : Sentinel());
  // Unwritten and written as null are different results here: version 21 must leave the sentinel
  // in slots 19 to 21, version 22 must store null there.
  for (int slot = 19; slot <= 21; ++slot) {
    EXPECT_EQ(table[slot], c.slots_19_21_null ? nullptr : Sentinel()) << slot;
  }
  for (int slot = 22; slot <= 31; ++slot) {
    EXPECT_EQ(table[slot], c.slots_22_31_null ? nullptr : Sentinel()) << slot;
  }
}

// The versions stand on both sides of each step: 18/19 for slot 18, 21/22 for slots 19 to 21,
// 28/29 for slots 22 to 31. 0 and 65535 are the ends of the 16-bit range.
INSTANTIATE_TEST_SUITE_P(
    Versions, EntryTableTest,
    testing::Values(VersionCase{0, false, false, false}, VersionCase{18, false, false, false},
                    VersionCase{19, true, false, false}, VersionCase{21, true, false, false},
                    VersionCase{22, true, true, false}, VersionCase{28, true, true, false},
                    VersionCase{29, true, true, true}, VersionCase{65535, true, true, true}));

// Asks with a null instance, so the answers tested here may not depend on one. The buffer is
// prefilled with 0xAB, and a byte that still reads 0xAB behind an answer shows where writing
// stopped.
std::vector<uint8_t> Info(uint16_t id, int32_t* result) {
  std::vector<uint8_t> answer(64, 0xAB);
  *result = VwGetInfo(answer.data(), id, nullptr);
  return answer;
}

uint16_t U16(const std::vector<uint8_t>& bytes, std::size_t at = 0) {
  uint16_t v;
  // Copied rather than read through a cast pointer, so any byte offset works whatever its
  // alignment. The value is taken in the machine's own byte order.
  std::memcpy(&v, bytes.data() + at, sizeof v);
  return v;
}

TEST(GetInfoTest, AnswersEveryKnownId) {
  struct Case {
    uint16_t id;
    uint16_t value;
  };
  const Case cases[] = {{1, static_cast<uint16_t>(xl::kXlDataSize)},
                        {2, static_cast<uint16_t>(xl::kXlClearedSize)},
                        {3, 792},
                        {4, 400},
                        {5, 440},
                        {6, 13},
                        {10, static_cast<uint16_t>(xl::kXlDataSize)},
                        {11, static_cast<uint16_t>(xl::kXlSectionDataSize)}};
  for (const Case& c : cases) {
    int32_t result = 0;
    const std::vector<uint8_t> answer = Info(c.id, &result);
    EXPECT_EQ(result, 1) << c.id;
    EXPECT_EQ(U16(answer), c.value) << c.id;
    EXPECT_EQ(answer[2], 0xAB) << "id " << c.id << " writes a u16 only";
  }
}

TEST(GetInfoTest, SizesDescribeTheInstanceRegions) {
  EXPECT_EQ(xl::kXlDataSize, sizeof(xl::XlData));
  EXPECT_EQ(xl::kXlSectionDataSize, sizeof(xl::XlSectionData));
  // The cleared part ends exactly where the routine table begins, so a host that zeroes
  // kXlClearedSize bytes does not touch SoRtnTable. Moving a field across that border changes what
  // the host clears.
  EXPECT_EQ(xl::kXlClearedSize, offsetof(XlProc, SoRtnTable));
  EXPECT_GT(xl::kXlClearedSize, xl::kXlDataSize + xl::kXlSectionDataSize);
}

TEST(GetInfoTest, ListsTheFileTypesInTableOrder) {
  int32_t result = 0;
  const std::vector<uint8_t> answer = Info(7, &result);
  ASSERT_EQ(result, 1);
  const uint16_t expected[] = {1405, 1415, 1419, 1424, 1436, 1437, 1529,
                               1530, 1531, 1438, 1446, 1448, 1451};
  for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(U16(answer, 2 * i), expected[i]) << i;
  // Thirteen 16-bit types fill bytes 0 to 25, so byte 26 must be untouched: the list has no
  // terminator, and its length is the 13 that id 6 answers.
  EXPECT_EQ(answer[26], 0xAB);
}

TEST(GetInfoTest, BuildTextsAndProbes) {
  int32_t result = 0;
  std::vector<uint8_t> date = Info(8, &result);
  EXPECT_EQ(result, 1);
  // Twelve bytes are compared for eleven characters, so the terminating zero is part of the
  // answer. The time below works alike, with eight characters and a zero.
  EXPECT_EQ(std::memcmp(date.data(), "Mar  4 2004", 12), 0);
  EXPECT_EQ(date[12], 0xAB);
  std::vector<uint8_t> time = Info(9, &result);
  EXPECT_EQ(std::memcmp(time.data(), "06:29:26", 9), 0);
  EXPECT_EQ(time[9], 0xAB);

  std::vector<uint8_t> probe = Info(12, &result);
  uint32_t value;
  std::memcpy(&value, probe.data(), 4);
  EXPECT_EQ(value, 0x12345678u);
  std::vector<uint8_t> zero = Info(13, &result);
  EXPECT_EQ(result, 1);
  // Five bytes are compared to show that the zero answer is four bytes wide and the fifth is left
  // alone.
  EXPECT_EQ(std::vector<uint8_t>(zero.begin(), zero.begin() + 5),
            (std::vector<uint8_t>{0, 0, 0, 0, 0xAB}));
}

TEST(GetInfoTest, UnknownIdsWriteNothing) {
  // 0 and 14 are the neighbours of the known ids 1 to 13.
  for (uint16_t id : {0, 14, 255, 65535}) {
    int32_t result = 7;
    const std::vector<uint8_t> answer = Info(id, &result);
    EXPECT_EQ(result, 0) << id;
    EXPECT_EQ(answer, std::vector<uint8_t>(64, 0xAB)) << id;
  }
}

// An instance set up as a host does it.
struct Instance {
  XlProc* proc = VwAllocProc();
  Instance() {
    // Must run before VwLocalUp, as the block has to be zeroed when that call sets it up. The size
    // stops short of SoRtnTable, which VwLocalUp then fills with the do-nothing routines.
    std::memset(proc, 0, xl::kXlClearedSize);
    uint32_t out = 0;
    VwLocalUp(0, &out, proc);
  }
  ~Instance() { VwFreeProc(proc); }
  // The destructor frees proc, so a copy would free the same block twice.
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
};

struct Seen {
  int calls = 0;
  uint32_t code = 0;
  SoUser user1 = nullptr;
  SoUser user2 = nullptr;
};

// Finds its record through the first user word, so VwSetUser must have stored a Seen there before
// the routine is called. It returns 77, unlike any code passed in, so the result tells it from the
// do-nothing routine, which returns the code.
int32_t RecordCheckpoint(uint32_t code, uint32_t, SoUser user1, SoUser user2) {
  Seen* seen = static_cast<Seen*>(user1);
  ++seen->calls;
  seen->code = code;
  seen->user1 = user1;
  seen->user2 = user2;
  return 77;
}

TEST(OutputTableTest, LocalUpMakesEveryRoutineDoNothing) {
  Instance instance;
  // Ids count from 1 and are not slot numbers; kSoSlotOfId gives the slot.
  for (uint16_t id = 1; id <= kSoRoutineCount; ++id) {
    EXPECT_EQ(instance.proc->SoRtnTable[kSoSlotOfId[id]], xl::SODummyFor(id)) << id;
  }
  // The do-nothing checkpoint hands its first argument back; the rest are quiet.
  EXPECT_EQ(xl::SoCheckpoint(4, 0, instance.proc), 4);
  EXPECT_EQ(xl::SoCheckpoint(11, 0, instance.proc), 11);
  uint32_t handle = 0x1234;
  xl::SoRegisterString("abc", 0x00030100, 3, &handle, instance.proc);
  EXPECT_EQ(handle, 0x1234u);
  xl::SoCloseMergedCells(instance.proc);
}

TEST(OutputTableTest, InstalledRoutineGetsItsArgumentsThenTheUserWords) {
  Instance instance;
  Seen seen;
  int second = 0;
  // Two different addresses, so user words handed over in the wrong order would show.
  VwSetUser(&seen, &second, instance.proc);
  EXPECT_EQ(
      VwSetSoRtn(kSoCheckpoint, reinterpret_cast<SoRoutine>(&RecordCheckpoint), instance.proc),
      kSoCheckpoint);
  EXPECT_EQ(xl::SoCheckpoint(9, 0, instance.proc), 77);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.code, 9u);
  EXPECT_EQ(seen.user1, &seen);
  EXPECT_EQ(seen.user2, &second);

  // A null routine puts the do-nothing routine back.
  VwSetSoRtn(kSoCheckpoint, nullptr, instance.proc);
  EXPECT_EQ(xl::SoCheckpoint(9, 0, instance.proc), 9);
  // The user words are still set, so an unchanged count proves that the recorder is no longer
  // called.
  EXPECT_EQ(seen.calls, 1);
}

TEST(OutputTableTest, IdsOutsideTheTableChangeNothing) {
  Instance instance;
  std::array<SoRoutine, kSoRoutineCount> before;
  std::memcpy(before.data(), instance.proc->SoRtnTable, sizeof before);
  const SoRoutine routine = reinterpret_cast<SoRoutine>(&RecordCheckpoint);
  // 0 and 119 border the valid ids 1 to 118. The id comes back even when nothing is stored, so the
  // return value does not tell whether a routine was installed.
  for (uint16_t id : {0, 119, 65535}) {
    EXPECT_EQ(VwSetSoRtn(id, routine, instance.proc), id);
    EXPECT_EQ(std::memcmp(before.data(), instance.proc->SoRtnTable, sizeof before), 0) << id;
  }
  // Id 118 is the last slot of the host's order.
  VwSetSoRtn(118, routine, instance.proc);
  EXPECT_EQ(instance.proc->SoRtnTable[117], routine);
  // Id 104 sits at slot 40, between ids 35 and 36.
  VwSetSoRtn(104, routine, instance.proc);
  EXPECT_EQ(instance.proc->SoRtnTable[40], routine);
}

TEST(OutputTableTest, SlotOrderCoversEveryIdOnce) {
  std::array<int, kSoRoutineCount> used{};
  // With as many ids as slots, a count of one everywhere makes the map a permutation: no two ids
  // share a slot and no slot is out of reach.
  for (int id = 1; id <= kSoRoutineCount; ++id) ++used[kSoSlotOfId[static_cast<std::size_t>(id)]];
  for (int slot = 0; slot < kSoRoutineCount; ++slot)
    EXPECT_EQ(used[static_cast<std::size_t>(slot)], 1) << slot;
}

TEST(RegionCopyTest, SavedRegionsRoundTrip) {
  Instance instance;
  instance.proc->Data.IoBufferFileOffset = 1234;
  instance.proc->Data.SavedPosition = 99;
  instance.proc->SectionData.DocPropertiesDone = 1;
  std::vector<uint8_t> data(xl::kXlDataSize), section(xl::kXlSectionDataSize);
  EXPECT_EQ(VwGetData(data.data(), instance.proc), data.data());
  EXPECT_EQ(VwGetSectionData(section.data(), instance.proc), section.data());

  // The whole block is kept, not just the two regions, so the last comparison also catches a
  // restore that writes outside them. It is taken before the fields are changed.
  std::vector<uint8_t> whole(sizeof(XlProc));
  std::memcpy(whole.data(), instance.proc, whole.size());
  instance.proc->Data.IoBufferFileOffset = 1;
  instance.proc->Data.SavedPosition = 2;
  instance.proc->SectionData.DocPropertiesDone = 0;

  EXPECT_EQ(VwSetData(data.data(), instance.proc), data.data());
  EXPECT_EQ(VwSetSectionData(section.data(), instance.proc), section.data());
  EXPECT_EQ(std::memcmp(whole.data(), instance.proc, whole.size()), 0);
}

TEST(SmallEntryPointsTest, HandValuesBack) {
  uint32_t out = 0;
  EXPECT_EQ(VwLocalDown(42, &out), 42u);
  EXPECT_EQ(out, 42u);
  EXPECT_EQ(VwStreamReadRecord(0xDEADBEEF), 0xDEADBEEFu);
  Instance instance;
  EXPECT_EQ(VwLocalUp(7, &out, instance.proc), 7u);
  EXPECT_EQ(out, 7u);
  EXPECT_EQ(VwFreeProc(nullptr), nullptr);
}

// A picture stream asked for before any file was opened is made, laid out
// as a file handle that keeps the given handle's open routine, and delivers
// nothing: every routine but close answers -9, info too.
TEST(StreamSeamTest, PictureStreamWithoutAnOpenFileDeliversNothing) {
  Instance instance;
  SpecialStream* stream = nullptr;
  BlockFile file{};
  file.open = [](BlockFile**, uint32_t, const void*, uint32_t) { return int32_t{0}; };
  EXPECT_EQ(VwDoSpecial(&file, 0, &stream, 0, 0, 0, instance.proc), &file);
  ASSERT_NE(stream, nullptr);
  auto* handle = reinterpret_cast<BlockFile*>(stream);
  EXPECT_EQ(handle->open, file.open);
  EXPECT_EQ(handle->reserved, nullptr);
  uint8_t byte = 0;
  // Starts at a nonzero value so that the 0 below proves a failing read still stores its count.
  uint32_t got = 7;
  EXPECT_EQ(handle->read(handle, &byte, 1, &got), -9);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(handle->info(handle, 0, nullptr), -9);
  EXPECT_EQ(handle->close(handle), 0);
}

}  // namespace
