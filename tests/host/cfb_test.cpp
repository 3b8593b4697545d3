// The compound-file reader over hand-built files: streams on both sides of
// the mini stream cutoff in both sector sizes, the DIFAT beyond the header,
// name lookup, and damaged files (loops, sector numbers past the end, files
// cut short, broken headers), each of which must give an error, never a hang
// or a read out of bounds (the asan preset checks the latter); the check
// that a stream can be read answers as its read does in each of them.
#include "host/cfb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/host/cfb_builder.h"

namespace {

using host::CfbStatus;
using namespace cfbtest;

// A workbook-like file: a regular stream, a mini stream and a property stream.
std::vector<Entry> WorkbookEntries() {
  return {Entry{u"Workbook", 2, 0, Pattern(8 * 512 + 100, 1)},
          Entry{u"\u0005SummaryInformation", 2, 0, Pattern(200, 2)},
          Entry{u"Small", 2, 0, Pattern(130, 3)}};
}

std::vector<uint8_t> ReadNamed(const std::vector<uint8_t>& bytes, const char* name,
                               CfbStatus* status) {
  host::CfbFile file;
  std::vector<uint8_t> out;
  *status = host::CfbOpen(bytes, &file);
  if (*status != CfbStatus::kOk) return out;
  const uint32_t entry = host::CfbFindStream(file, name);
  *status =
      entry == host::kCfbNoStream ? CfbStatus::kNotFound : host::CfbReadStream(file, entry, &out);
  return out;
}

TEST(CfbRead, StreamsOnBothSidesOfTheCutoffInBothSectorSizes) {
  const std::vector<std::size_t> sizes = {0, 1, 63, 64, 65, 4095, 4096, 4097, 9000};
  for (uint16_t major : {3, 4}) {
    std::vector<Entry> entries;
    for (std::size_t i = 0; i < sizes.size(); ++i)
      entries.push_back(Entry{u"S" + std::u16string(1, static_cast<char16_t>(u'a' + i)), 2, 0,
                              Pattern(sizes[i], static_cast<uint8_t>(i))});
    const std::vector<uint8_t> bytes = Build(entries, Options{major, 1}, nullptr);
    host::CfbFile file;
    ASSERT_EQ(host::CfbOpen(bytes, &file), CfbStatus::kOk) << "version " << major;
    EXPECT_EQ(file.sector_size, major == 3 ? 512u : 4096u);
    const std::vector<host::CfbStreamInfo> list = host::CfbListStreams(file);
    ASSERT_EQ(list.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "version " << major << " size " << sizes[i]);
      EXPECT_EQ(list[i].name, std::string("S") + static_cast<char>('a' + i));
      EXPECT_EQ(list[i].size, sizes[i]);
      std::vector<uint8_t> out;
      ASSERT_EQ(host::CfbReadStream(file, list[i].entry, &out), CfbStatus::kOk);
      EXPECT_EQ(out, entries[i].data);
    }
  }
}

TEST(CfbRead, FatSectorsListedInDifatSectorsBeyondTheHeader) {
  // 240 FAT sectors: 109 in the header, the rest in two DIFAT sectors.
  Layout layout;
  const std::vector<Entry> entries = WorkbookEntries();
  std::vector<uint8_t> bytes = Build(entries, Options{3, 240}, &layout);
  ASSERT_EQ(layout.difat_sectors.size(), 2u);
  // Make the FAT entries of the streams reachable only through the second
  // DIFAT sector: swap FAT sector 1 (covering sectors 128-255, where the
  // streams lie) with FAT sector 238, and their places in the DIFAT.
  const uint32_t a = layout.fat_sectors[1], z = layout.fat_sectors[238];
  std::swap_ranges(bytes.begin() + static_cast<std::ptrdiff_t>(SectorAt(layout, a)),
                   bytes.begin() + static_cast<std::ptrdiff_t>(SectorAt(layout, a) + 512),
                   bytes.begin() + static_cast<std::ptrdiff_t>(SectorAt(layout, z)));
  PutU32(&bytes, 76 + 4 * 1, z);
  PutU32(&bytes, SectorAt(layout, layout.difat_sectors[1]) + 4 * (238 - 109 - 127), a);
  ASSERT_GE(layout.start[1], 128u);
  CfbStatus status;
  EXPECT_EQ(ReadNamed(bytes, "Workbook", &status), entries[0].data);
  EXPECT_EQ(status, CfbStatus::kOk);
  EXPECT_EQ(ReadNamed(bytes, "Small", &status), entries[2].data);

  // The FAT sector count asks for more than the DIFAT chain holds.
  std::vector<uint8_t> short_chain = bytes;
  PutU32(&short_chain, SectorAt(layout, layout.difat_sectors[0]) + 508, kEnd);
  host::CfbFile file;
  EXPECT_EQ(host::CfbOpen(short_chain, &file), CfbStatus::kChainTooShort);

  // The DIFAT chain comes back to its first sector.
  std::vector<uint8_t> loop = bytes;
  PutU32(&loop, SectorAt(layout, layout.difat_sectors[0]) + 508, layout.difat_sectors[0]);
  EXPECT_EQ(host::CfbOpen(loop, &file), CfbStatus::kChainLoop);

  // The second DIFAT sector lies past the end of the file.
  std::vector<uint8_t> past = bytes;
  PutU32(&past, SectorAt(layout, layout.difat_sectors[0]) + 508, 0x00FFFFF0u);
  EXPECT_EQ(host::CfbOpen(past, &file), CfbStatus::kSectorPastEnd);
}

// One damaged file: a change to a well-formed one, and what must come of it.
struct Damage {
  const char* fault;
  std::function<void(std::vector<uint8_t>*, const Layout&)> change;
  CfbStatus open;      // from CfbOpen
  const char* stream;  // then read this stream (null: none)
  CfbStatus read;      // with this result
};

TEST(CfbRead, DamagedFilesGiveAnErrorWhereTheDamageIs) {
  Layout l;
  const std::vector<uint8_t> good = Build(WorkbookEntries(), Options{3, 1}, &l);
  const uint32_t wb = l.start[1];     // Workbook: nine sectors from wb
  const uint32_t small = l.start[3];  // Small: three mini sectors from small
  const std::vector<Damage> cases = {
      {"Workbook chain loops back to its first sector",
       [&](auto* b, auto&) { PutU32(b, FatEntryAt(l, wb + 2), wb); }, CfbStatus::kOk, "Workbook",
       CfbStatus::kChainLoop},
      {"Workbook chain names a sector past the end of the file",
       [&](auto* b, auto&) { PutU32(b, FatEntryAt(l, wb), 0x00100000u); }, CfbStatus::kOk,
       "Workbook", CfbStatus::kSectorPastEnd},
      {"Workbook chain runs into a free sector",
       [&](auto* b, auto&) { PutU32(b, FatEntryAt(l, wb + 1), kFree); }, CfbStatus::kOk, "Workbook",
       CfbStatus::kBadChain},
      {"Workbook chain ends before its size",
       [&](auto* b, auto&) { PutU32(b, FatEntryAt(l, wb + 1), kEnd); }, CfbStatus::kOk, "Workbook",
       CfbStatus::kChainTooShort},
      {"Workbook first sector is a sentinel",
       [&](auto* b, auto&) { PutU32(b, DirEntryAt(l, 1) + 116, kFatMark); }, CfbStatus::kOk,
       "Workbook", CfbStatus::kBadChain},
      {"Workbook size larger than the whole file",
       [&](auto* b, auto&) { PutU32(b, DirEntryAt(l, 1) + 120, 0x7FFFFFF0u); }, CfbStatus::kOk,
       "Workbook", CfbStatus::kTruncated},
      {"version 3 size with garbage in the high 32 bits is still exact",
       [&](auto* b, auto&) { PutU32(b, DirEntryAt(l, 1) + 124, 0xDEADBEEFu); }, CfbStatus::kOk,
       "Workbook", CfbStatus::kOk},
      {"file cut inside the bytes Workbook needs",
       [&](auto* b, auto&) { b->resize(SectorAt(l, wb + 8) + 50); }, CfbStatus::kOk, "Workbook",
       CfbStatus::kTruncated},
      {"file cut right after the bytes Workbook needs (final sector short)",
       [&](auto* b, auto&) { b->resize(SectorAt(l, wb + 8) + 100); }, CfbStatus::kOk, "Workbook",
       CfbStatus::kOk},
      {"mini FAT loop in Small",
       [&](auto* b, auto&) { PutU32(b, MiniFatEntryAt(l, small + 1), small); }, CfbStatus::kOk,
       "Small", CfbStatus::kChainLoop},
      {"mini sector past the end of the mini stream",
       [&](auto* b, auto&) { PutU32(b, MiniFatEntryAt(l, small), 5000); }, CfbStatus::kOk, "Small",
       CfbStatus::kSectorPastEnd},
      {"root size cut so the mini stream ends inside Small",
       [&](auto* b, auto&) { PutU32(b, DirEntryAt(l, 0) + 120, (small + 2) * 64 + 1); },
       CfbStatus::kOk, "Small", CfbStatus::kTruncated},
      {"mini stream chain loops: small streams fail",
       [&](auto* b, auto&) {
         PutU32(b, DirEntryAt(l, 0) + 120, 2 * 512);  // needs two sectors
         PutU32(b, FatEntryAt(l, l.mini_stream_sectors[0]), l.mini_stream_sectors[0]);
       },
       CfbStatus::kOk, "Small", CfbStatus::kChainLoop},
      {"mini stream chain loops: regular streams still read",
       [&](auto* b, auto&) {
         PutU32(b, DirEntryAt(l, 0) + 120, 2 * 512);
         PutU32(b, FatEntryAt(l, l.mini_stream_sectors[0]), l.mini_stream_sectors[0]);
       },
       CfbStatus::kOk, "Workbook", CfbStatus::kOk},
      {"directory chain loops",
       [&](auto* b, auto&) { PutU32(b, FatEntryAt(l, l.dir_sectors[0]), l.dir_sectors[0]); },
       CfbStatus::kChainLoop, nullptr, CfbStatus::kOk},
      {"first directory sector past the end", [&](auto* b, auto&) { PutU32(b, 48, 0x00FFFFF0u); },
       CfbStatus::kSectorPastEnd, nullptr, CfbStatus::kOk},
      {"FAT sector number past the end", [&](auto* b, auto&) { PutU32(b, 76, 0x00FFFFF0u); },
       CfbStatus::kSectorPastEnd, nullptr, CfbStatus::kOk},
      {"FAT sector count larger than the file can hold",
       [&](auto* b, auto&) { PutU32(b, 44, 5000); }, CfbStatus::kTruncated, nullptr,
       CfbStatus::kOk},
      {"no FAT sector", [&](auto* b, auto&) { PutU32(b, 44, 0); }, CfbStatus::kBadHeader, nullptr,
       CfbStatus::kOk},
      {"entry 0 is not the root", [&](auto* b, auto&) { (*b)[DirEntryAt(l, 0) + 66] = 1; },
       CfbStatus::kBadDirectory, nullptr, CfbStatus::kOk},
      {"sibling pointers form a loop: the tree walk still ends",
       [&](auto* b, auto&) { PutU32(b, DirEntryAt(l, 2) + 72, 1); }, CfbStatus::kOk, "Small",
       CfbStatus::kOk},
      {"byte order mark wrong", [&](auto* b, auto&) { PutU16(b, 28, 0xFEFF); },
       CfbStatus::kBadHeader, nullptr, CfbStatus::kOk},
      {"major version 5", [&](auto* b, auto&) { PutU16(b, 26, 5); }, CfbStatus::kBadHeader, nullptr,
       CfbStatus::kOk},
      {"sector shift 10", [&](auto* b, auto&) { PutU16(b, 30, 10); }, CfbStatus::kBadHeader,
       nullptr, CfbStatus::kOk},
      {"mini cutoff 2048", [&](auto* b, auto&) { PutU32(b, 56, 2048); }, CfbStatus::kBadHeader,
       nullptr, CfbStatus::kOk},
      {"file shorter than the header", [&](auto* b, auto&) { b->resize(300); },
       CfbStatus::kTruncated, nullptr, CfbStatus::kOk},
      {"no signature", [&](auto* b, auto&) { (*b)[0] = 'P'; }, CfbStatus::kNotCompound, nullptr,
       CfbStatus::kOk},
      {"empty file", [&](auto* b, auto&) { b->clear(); }, CfbStatus::kNotCompound, nullptr,
       CfbStatus::kOk},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.fault);
    std::vector<uint8_t> bytes = good;
    d.change(&bytes, l);
    host::CfbFile file;
    host::CfbProblem problem;
    ASSERT_EQ(host::CfbOpen(bytes, &file, &problem), d.open) << problem.what;
    if (d.stream == nullptr) continue;
    const uint32_t entry = host::CfbFindStream(file, d.stream);
    ASSERT_NE(entry, host::kCfbNoStream);
    std::vector<uint8_t> out = {1, 2, 3};
    EXPECT_EQ(host::CfbReadStream(file, entry, &out), d.read);
    EXPECT_EQ(host::CfbCheckStream(file, entry), d.read) << "the check answers as the read";
    if (d.read != CfbStatus::kOk) {
      EXPECT_TRUE(out.empty());
    } else {
      EXPECT_EQ(out.size(), file.entries[entry].size);
    }
  }
}

TEST(CfbRead, EveryCutOfTheFileOpensOrFailsCleanly) {
  // Cut at every 32 bytes: each prefix parses or fails, every stream read
  // that succeeds gives the exact size. The sanitizers watch the bounds.
  const std::vector<Entry> entries = WorkbookEntries();
  const std::vector<uint8_t> good = Build(entries, Options{3, 1}, nullptr);
  for (std::size_t cut = 0; cut <= good.size(); cut += 32) {
    const std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    host::CfbFile file;
    if (host::CfbOpen(bytes, &file) != CfbStatus::kOk) continue;
    for (const host::CfbStreamInfo& s : host::CfbListStreams(file)) {
      std::vector<uint8_t> out;
      const CfbStatus read = host::CfbReadStream(file, s.entry, &out);
      EXPECT_EQ(host::CfbCheckStream(file, s.entry), read) << "cut " << cut;
      if (read == CfbStatus::kOk) {
        EXPECT_EQ(out.size(), s.size) << "cut " << cut;
      }
    }
  }
  host::CfbFile file;
  EXPECT_EQ(host::CfbOpen(good, &file), CfbStatus::kOk);
}

TEST(CfbNames, LookupFoldsCaseAndKnowsTheControlPrefix) {
  std::vector<Entry> entries = WorkbookEntries();
  entries.push_back(Entry{u"Caf\u00e9", 2, 0, Pattern(10, 9)});
  const std::vector<uint8_t> bytes = Build(entries, Options{3, 1}, nullptr);
  host::CfbFile file;
  ASSERT_EQ(host::CfbOpen(bytes, &file), CfbStatus::kOk);
  struct Lookup {
    const char* name;
    uint32_t entry;
  };
  const std::vector<Lookup> lookups = {
      {"Workbook", 1},
      {"WORKBOOK", 1},
      {"workbook", 1},
      {"\005SummaryInformation", 2},
      {"\005summaryinformation", 2},
      {"SummaryInformation", host::kCfbNoStream},  // the 0x05 is part of the name
      {"Workbook2", host::kCfbNoStream},
      {"Work", host::kCfbNoStream},
      {"CAF\xC9", 4},  // Latin-1 e acute folds to E acute
      {"", host::kCfbNoStream},
      {"Root Entry", host::kCfbNoStream},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgh", host::kCfbNoStream},
  };
  for (const Lookup& l : lookups) EXPECT_EQ(host::CfbFindStream(file, l.name), l.entry) << l.name;
  EXPECT_EQ(host::CfbFoldUnit(u'\u00ff'), u'\u0178');
  EXPECT_EQ(host::CfbFoldUnit(u'\u00f7'), u'\u00f7');  // division sign has no case
  EXPECT_EQ(host::CfbNameUtf8(file.entries[4]), "Caf\xC3\xA9");
}

TEST(CfbNames, OnlyRootStreamsAreTheFilesStreams) {
  // Entry order puts the storage's Workbook first; the root's must win, and a
  // stream only inside a storage (an embedded object's) is not found.
  const std::vector<Entry> entries = {
      Entry{u"_VBA_PROJECT_CUR", 1, 0, {}},
      Entry{u"Workbook", 2, 1, Pattern(50, 1)},
      Entry{u"Only", 2, 1, Pattern(20, 2)},
      Entry{u"Workbook", 2, 0, Pattern(60, 3)},
  };
  const std::vector<uint8_t> bytes = Build(entries, Options{3, 1}, nullptr);
  host::CfbFile file;
  ASSERT_EQ(host::CfbOpen(bytes, &file), CfbStatus::kOk);
  EXPECT_EQ(host::CfbFindStream(file, "Workbook"), 4u);
  EXPECT_EQ(host::CfbFindStream(file, "Only"), host::kCfbNoStream);
  EXPECT_EQ(host::CfbListStreams(file).size(), 3u);  // storages are not streams
  std::vector<uint8_t> out;
  EXPECT_EQ(host::CfbReadStream(file, 1, &out), CfbStatus::kNotFound);  // a storage
  EXPECT_EQ(host::CfbReadStream(file, 99, &out), CfbStatus::kNotFound);
}

}  // namespace
