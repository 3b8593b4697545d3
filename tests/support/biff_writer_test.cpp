// Tests of the BIFF fixture writer and the compound-file writer: the bytes of
// the builders and of each BOF version, BOUNDSHEET offsets patched to their
// sheet's BOF, CONTINUE splitting (the SST's repeated option byte among it),
// and compound files read back by a small reader here and, when it is on the
// PATH, by gsf.
#include "tests/support/biff_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_sample.h"
#include "tests/support/cfb_writer.h"

namespace fixture {
namespace {

uint32_t Le16(std::span<const uint8_t> b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return Le16(b, at) | (Le16(b, at + 2) << 16);
}

// ---- byte builders and framing records ------------------------------------

TEST(BiffWriterBytes, BuildersWriteLittleEndianFieldsAndStringForms) {
  struct Case {
    const char* what;
    Bytes got, want;
  };
  const Case cases[] = {
      {"u16", U16(0x1234), {0x34, 0x12}},
      {"u32", U32(0x12345678), {0x78, 0x56, 0x34, 0x12}},
      {"f64 1.5", F64(1.5), {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
      {"byte string", Str8(u"ab"), {2, 'a', 'b'}},
      {"long byte string", Str8Long(u"ab"), {2, 0, 'a', 'b'}},
      {"unicode compressed", UniStr(u"a\u00e9"), {2, 0, 0, 'a', 0xE9}},
      {"unicode 16-bit by content", UniStr(u"\u03a9"), {1, 0, 1, 0xA9, 0x03}},
      {"unicode 16-bit on request", UniStr(u"a", true), {1, 0, 1, 'a', 0}},
      {"short unicode", UniStrShort(u"ab"), {2, 0, 'a', 'b'}},
      {"cat", Cat({U8(1), Chars8("xy"), Fill(2, 7)}), {1, 'x', 'y', 7, 7}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(BiffWriterRecords, BofOfEachVersionHasItsIdLengthAndWords) {
  struct Case {
    Biff version;
    BofType type;
    Bytes want;  // whole record: header and payload
  };
  const Case cases[] = {
      {Biff::k2, BofType::kWorksheet, {0x09, 0x00, 4, 0, 0x00, 0x02, 0x10, 0x00}},
      {Biff::k3, BofType::kChart, {0x09, 0x02, 6, 0, 0x00, 0x03, 0x20, 0x00, 0, 0}},
      {Biff::k4, BofType::kMacro, {0x09, 0x04, 6, 0, 0x00, 0x04, 0x40, 0x00, 0, 0}},
      {Biff::k5,
       BofType::kGlobals,
       {0x09, 0x08, 8, 0, 0x00, 0x05, 0x05, 0x00, 0xBB, 0x0D, 0xCC, 0x07}},
      {Biff::k8, BofType::kWorksheet, {0x09, 0x08, 16,   0, 0x00, 0x06, 0x10, 0x00, 0xBB, 0x0D,
                                       0xCC, 0x07, 0x41, 0, 0,    0,    0x06, 0,    0,    0}},
  };
  for (const Case& c : cases) {
    const Record bof = Bof(c.version, c.type);
    EXPECT_EQ(Stream(std::vector{bof}), c.want) << "version " << static_cast<int>(c.version);
  }
  // A version word of our choosing replaces only the first payload word.
  EXPECT_EQ(Bof(Biff::k2, BofType::kWorksheet, 7).data, (Bytes{7, 0, 0x10, 0}));
  EXPECT_EQ(Stream(std::vector{Eof()}), (Bytes{0x0A, 0, 0, 0}));
}

TEST(BiffWriterRecords, BoundSheetLayoutPerVersion) {
  EXPECT_EQ(BoundSheet(Biff::k5, u"Ab", Visibility::kHidden, SheetType::kChart).data,
            (Bytes{0, 0, 0, 0, 1, 2, 2, 'A', 'b'}));
  EXPECT_EQ(BoundSheet(Biff::k8, u"Ab").data, (Bytes{0, 0, 0, 0, 0, 0, 2, 0, 'A', 'b'}));
  EXPECT_EQ(BoundSheet(Biff::k8, u"\u03a9", Visibility::kVeryHidden).data,
            (Bytes{0, 0, 0, 0, 2, 0, 1, 1, 0xA9, 0x03}));
}

// ---- BOUNDSHEET offsets ----------------------------------------------------

// Three sheets; the first holds an embedded chart, whose BOF must not be taken
// for the second sheet's.
Records ThreeSheetWorkbook(Biff v) {
  return Join({Substream(v, BofType::kGlobals,
                         {BoundSheet(v, u"One"), BoundSheet(v, u"Two", Visibility::kHidden),
                          BoundSheet(v, u"Three")}),
               Substream(v, BofType::kWorksheet,
                         Join({{Number(0, 0, 15, 1)},
                               Substream(v, BofType::kChart, {rec(0x1002, Fill(16))})})),
               Substream(v, BofType::kWorksheet, {Number(0, 0, 15, 2)}),
               Substream(v, BofType::kWorksheet, {})});
}

TEST(BiffWriterLayout, BoundSheetOffsetsPointAtEachSheetsBof) {
  for (Biff v : {Biff::k5, Biff::k8}) {
    const Records records = ThreeSheetWorkbook(v);
    const Laid laid = Lay(records);
    ASSERT_EQ(laid.sheet_bofs.size(), 3u);
    size_t sheet = 0;
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i].id != kIdBoundSheet) continue;
      const uint32_t target = Le32(laid.bytes, laid.offsets[i] + 4);
      EXPECT_EQ(target, laid.sheet_bofs[sheet]) << "sheet " << sheet;
      // The target is a worksheet BOF of this version.
      EXPECT_EQ(Le16(laid.bytes, target), BofId(v));
      EXPECT_EQ(Le16(laid.bytes, target + 6), 0x0010u) << "sheet " << sheet;
      ++sheet;
    }
    EXPECT_EQ(sheet, 3u);
    // Offsets are where the record headers landed, and the stream is the
    // records back to back.
    for (size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(Le16(laid.bytes, laid.offsets[i]), records[i].id);
      EXPECT_EQ(Le16(laid.bytes, laid.offsets[i] + 2), records[i].data.size());
    }
    EXPECT_EQ(laid.offsets.back() + 4 + records.back().data.size(), laid.bytes.size());
  }
}

TEST(BiffWriterLayout, ExplicitTargetAndUnpatchedBoundSheet) {
  Record to_third = BoundSheet(Biff::k8, u"A");
  to_third.sheet_bof = 2;
  Record by_hand = rec(kIdBoundSheet, Cat({U32(0xDEADBEEF), U16(0), UniStrShort(u"B")}));
  Records records = ThreeSheetWorkbook(Biff::k8);
  records.insert(records.begin() + 1, {to_third, by_hand});
  const Laid laid = Lay(records);
  EXPECT_EQ(Le32(laid.bytes, laid.offsets[1] + 4), laid.sheet_bofs[2]);
  EXPECT_EQ(Le32(laid.bytes, laid.offsets[2] + 4), 0xDEADBEEFu);
  // The automatic ones still count from the first sheet.
  EXPECT_EQ(Le32(laid.bytes, laid.offsets[3] + 4), laid.sheet_bofs[0]);
}

// ---- CONTINUE splitting ----------------------------------------------------

TEST(BiffWriterContinue, RawSplitCutsAtTheLimit) {
  Bytes payload(2 * kMaxData8 + 5);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  const Records parts = SplitContinue(rec(0x00EB, payload));
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].id, 0x00EB);
  EXPECT_EQ(parts[1].id, kIdContinue);
  EXPECT_EQ(parts[2].id, kIdContinue);
  EXPECT_EQ(parts[0].data.size(), kMaxData8);
  EXPECT_EQ(parts[1].data.size(), kMaxData8);
  EXPECT_EQ(parts[2].data.size(), 5u);
  Bytes joined;
  for (const Record& r : parts) Append(joined, r.data);
  EXPECT_EQ(joined, payload);
  EXPECT_EQ(SplitContinue(rec(0x00EB, Fill(kMaxData8))).size(), 1u);
}

TEST(BiffWriterSst, SplitInsideCharactersRepeatsTheOptionByte) {
  // Limit 16: the 8 count bytes, the 3-byte header and 5 characters fill the
  // SST; the CONTINUE resumes with an option byte.
  Records narrow = Sst({{u"abcdefgh"}}, kCountStrings, 16);
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_EQ(narrow[0].id, kIdSst);
  EXPECT_EQ(narrow[0].data, (Cat({U32(1), U32(1), U16(8), U8(0), Chars8("abcde")})));
  EXPECT_EQ(narrow[1].id, kIdContinue);
  EXPECT_EQ(narrow[1].data, (Bytes{0x00, 'f', 'g', 'h'}));

  // 16-bit characters split on a character boundary: room for 2 of them and
  // one byte left over in the SST.
  Records wide = Sst({{u"\u03a9bcd"}}, 7, 16);
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0].data, (Cat({U32(7), U32(1), U16(4), U8(1), Chars16(u"\u03a9b")})));
  EXPECT_EQ(wide[1].data, (Cat({U8(1), Chars16(u"cd")})));

  // A 16-bit string whose rest fits 8 bits may continue compressed.
  SstString mixed{u"\u03a9bcd"};
  mixed.narrow_after_split = true;
  EXPECT_EQ(Sst({mixed}, kCountStrings, 16)[1].data, (Bytes{0x00, 'c', 'd'}));
}

TEST(BiffWriterSst, NewStringAtASegmentStartHasNoOptionByte) {
  // "abcd" leaves 1 byte in the SST: too little for the next header and its
  // first character, so the CONTINUE begins with that header.
  const Records r = Sst({{u"abcd"}, {u"xy"}}, kCountStrings, 16);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].data.size(), 15u);
  EXPECT_EQ(r[1].data, (Cat({U16(2), U8(0), Chars8("xy")})));
  // A string that ends exactly at the limit: the next begins the CONTINUE.
  const Records exact = Sst({{u"abcde"}, {u"xy"}}, kCountStrings, 16);
  EXPECT_EQ(exact[0].data.size(), 16u);
  EXPECT_EQ(exact[1].data, r[1].data);
}

// Reads an SST and its CONTINUE payloads back into strings the way a reader
// must: the option byte is re-read at a split inside the characters.
std::vector<SstString> ReadSst(const Records& records, uint32_t* unique) {
  std::vector<SstString> out;
  size_t seg = 0, at = 8;
  *unique = Le32(records[0].data, 4);
  auto room = [&] { return records[seg].data.size() - at; };
  auto next = [&] { ++seg, at = 0; };
  auto u8 = [&] { return records[seg].data[at++]; };
  auto u16 = [&] {
    const uint32_t v = Le16(records[seg].data, at);
    at += 2;
    return static_cast<uint16_t>(v);
  };
  while (seg < records.size()) {
    if (room() == 0) {
      next();
      continue;
    }
    SstString s;
    const uint16_t count = u16();
    uint8_t options = u8();
    const uint16_t runs = (options & 0x08) ? u16() : 0;
    uint32_t ext = 0;
    if (options & 0x04) ext = u16() | (uint32_t{u16()} << 16);
    s.wide = (options & 1) != 0;
    while (s.text.size() < count) {
      if (room() == 0) {
        next();
        options = u8();
      }
      s.text.push_back(static_cast<char16_t>((options & 1) ? u16() : u8()));
    }
    for (uint16_t i = 0; i < runs; ++i) {
      if (room() == 0) next();
      const uint16_t first = u16();
      s.runs.emplace_back(first, u16());
    }
    for (uint32_t i = 0; i < ext; ++i) {
      if (room() == 0) next();
      s.ext.push_back(u8());
    }
    out.push_back(std::move(s));
  }
  return out;
}

TEST(BiffWriterSst, StringsReadBackAcrossSplitsAtTheBiff8Limit) {
  std::u16string long_narrow(20000, u'n');
  std::u16string long_wide(9000, u'\u0416');
  std::vector<SstString> strings{{u"first"}, {long_narrow}, {long_wide},
                                 {u"short"}, {u"rich"},     {long_narrow}};
  strings[4].runs = {{0, 5}, {2, 6}};
  strings[5].runs.assign(3000, {1, 5});  // 12000 bytes of runs cross a record
  strings[5].ext = Fill(9000, 0xAB);     // and so does the extended data
  const Records records = Sst(strings, 99);
  for (const Record& r : records) EXPECT_LE(r.data.size(), kMaxData8);
  EXPECT_GT(records.size(), 6u);
  EXPECT_EQ(records[0].data.size(), kMaxData8);  // the SST itself is filled up
  uint32_t unique = 0;
  const std::vector<SstString> back = ReadSst(records, &unique);
  EXPECT_EQ(Le32(records[0].data, 0), 99u);
  EXPECT_EQ(unique, strings.size());
  ASSERT_EQ(back.size(), strings.size());
  for (size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ(back[i].text, strings[i].text) << i;
    EXPECT_EQ(back[i].runs, strings[i].runs) << i;
    EXPECT_EQ(back[i].ext, strings[i].ext) << i;
  }
  // The 8-bit string fills the SST (8 + 8 + 3 + 8205 characters), the first
  // CONTINUE (option byte + 8223) and 1 + 3572 bytes of the second; the 16-bit
  // string then resumes the third CONTINUE with option byte 1 and whole
  // characters only (8222 of its bytes; 8223 would split one).
  EXPECT_EQ(records[1].data[0], 0x00);
  EXPECT_EQ(records[2].data[0], 0x00);
  EXPECT_EQ(records[2].data[3573 + 2], 0x01);  // the 16-bit string's own option byte
  EXPECT_EQ(records[3].data[0], 0x01);
  EXPECT_EQ(records[3].data.size(), 1u + 2 * 4111);
}

// ---- compound files --------------------------------------------------------

// A compound-file reader just strong enough to check the writer: it follows
// the DIFAT, FAT and mini FAT chains, walks the directory tree in order and
// checks the red-black rules on the way.
struct CfbContent {
  std::string fault;  // empty when the file read cleanly
  std::map<std::u16string, Bytes> streams{};
  std::vector<std::u16string> order{};  // names in tree order
  uint32_t difat_sectors = 0;
};

CfbContent ReadCfb(const Bytes& file) {
  CfbContent out;
  constexpr uint32_t kEnd = 0xFFFFFFFE;
  if (file.size() < 512 || file.size() % 512 != 0) return {"size not a whole number of sectors"};
  if (Le32(file, 0) != 0xE011CFD0u || Le32(file, 4) != 0xE11AB1A1u) return {"signature"};
  if (Le16(file, 0x1A) != 3 || Le16(file, 0x1C) != 0xFFFE || Le16(file, 0x1E) != 9 ||
      Le16(file, 0x20) != 6)
    return {"version, byte order or sector shifts"};
  const uint32_t sectors = static_cast<uint32_t>(file.size() / 512 - 1);
  auto sector = [&](uint32_t s) {
    return std::span<const uint8_t>(file).subspan((size_t{s} + 1) * 512, 512);
  };
  std::vector<uint32_t> fat_sectors;
  for (uint32_t k = 0; k < 109; ++k) fat_sectors.push_back(Le32(file, 0x4C + 4 * k));
  out.difat_sectors = Le32(file, 0x48);
  for (uint32_t d = 0, s = Le32(file, 0x44); d < out.difat_sectors; ++d) {
    if (s >= sectors) return {"DIFAT chain"};
    for (uint32_t k = 0; k < 127; ++k) fat_sectors.push_back(Le32(sector(s), 4 * k));
    s = Le32(sector(s), 508);
  }
  fat_sectors.resize(Le32(file, 0x2C));
  std::vector<uint32_t> fat;
  for (uint32_t s : fat_sectors) {
    if (s >= sectors) return {"FAT sector number"};
    for (uint32_t k = 0; k < 128; ++k) fat.push_back(Le32(sector(s), 4 * k));
  }
  auto chain = [&](const std::vector<uint32_t>& table, uint32_t s, auto&& piece, Bytes& data) {
    for (size_t steps = 0; s != kEnd; ++steps) {
      if (s >= table.size() || steps > table.size()) return false;
      Append(data, piece(s));
      s = table[s];
    }
    return true;
  };
  auto regular = [&](uint32_t s) { return sector(s); };
  Bytes dir, mini_stream, minifat_bytes;
  if (!chain(fat, Le32(file, 0x30), regular, dir)) return {"directory chain"};
  if (!chain(fat, Le32(file, 0x3C), regular, minifat_bytes)) return {"mini FAT chain"};
  if (!chain(fat, Le32(dir, 0x74), regular, mini_stream)) return {"mini stream chain"};
  if (dir[0x42] != 5) return {"root entry type"};
  mini_stream.resize(Le32(dir, 0x78));
  std::vector<uint32_t> minifat;
  for (size_t k = 0; k + 4 <= minifat_bytes.size(); k += 4)
    minifat.push_back(Le32(minifat_bytes, k));
  auto mini = [&](uint32_t s) {
    return std::span<const uint8_t>(mini_stream).subspan(size_t{s} * 64, 64);
  };

  // In-order walk; returns the black height, -1 on a broken rule.
  auto walk = [&](auto&& self, uint32_t id, bool parent_red) -> int {
    if (id == 0xFFFFFFFF) return 1;
    if (size_t{id} * 128 >= dir.size() || out.order.size() > dir.size() / 128) return -1;
    const size_t e = size_t{id} * 128;
    const bool red = dir[e + 0x43] == 0;
    if (red && parent_red) return -1;
    const int left = self(self, Le32(dir, e + 0x44), red);
    std::u16string name;
    for (size_t i = 0; i + 2 < Le16(dir, e + 0x40); i += 2)
      name.push_back(static_cast<char16_t>(Le16(dir, e + i)));
    out.order.push_back(name);
    Bytes data;
    const uint32_t size = Le32(dir, e + 0x78);
    const bool ok = size < 4096 ? chain(minifat, Le32(dir, e + 0x74), mini, data)
                                : chain(fat, Le32(dir, e + 0x74), regular, data);
    if (!ok || data.size() < size) return -1;
    data.resize(size);
    out.streams[name] = data;
    const int right = self(self, Le32(dir, e + 0x48), red);
    if (left < 0 || right < 0 || left != right) return -1;
    return left + (red ? 0 : 1);
  };
  if (dir[0x43] != 1 || walk(walk, Le32(dir, 0x4C), true) < 0) out.fault = "directory tree";
  return out;
}

// Orders names as the directory must: by length, then upper-cased.
bool DirLess(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  auto up = [](char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; };
  for (size_t i = 0; i < a.size(); ++i) {
    if (up(a[i]) != up(b[i])) return up(a[i]) < up(b[i]);
  }
  return false;
}

Bytes Pattern(size_t n, uint8_t seed) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 9));
  return b;
}

std::vector<CfbStream> MixedStreams() {
  // Both sides of the 4096-byte mini stream cutoff, an empty stream, a name
  // with a control character, and enough entries for two directory sectors.
  return {{u"Workbook", Pattern(5000, 1)},
          {u"\005SummaryInformation", Pattern(200, 2)},
          {u"Book", {}},
          {u"x", Pattern(4095, 3)},
          {u"y", Pattern(4096, 4)},
          {u"\005DocumentSummaryInformation", Pattern(64, 5)},
          {u"CompObj", Pattern(65, 6)},
          {u"Ctls", Pattern(513, 7)}};
}

TEST(CfbWriter, StreamsReadBackWithTheirBytesInDirectoryOrder) {
  struct Case {
    const char* what;
    std::vector<CfbStream> streams;
  };
  const Case cases[] = {
      {"no streams", {}},
      {"one mini stream", {{u"Workbook", Pattern(100, 9)}}},
      {"mixed", MixedStreams()},
      // Over 109 FAT sectors: the FAT's place is continued in a DIFAT sector.
      {"DIFAT", {{u"Workbook", Pattern(110 * 128 * 512, 8)}, {u"Book", Pattern(10, 1)}}},
  };
  for (const Case& c : cases) {
    const Bytes file = WriteCompoundFile(c.streams);
    const CfbContent got = ReadCfb(file);
    ASSERT_EQ(got.fault, "") << c.what;
    ASSERT_EQ(got.streams.size(), c.streams.size()) << c.what;
    for (const CfbStream& s : c.streams) EXPECT_EQ(got.streams.at(s.name), s.data) << c.what;
    EXPECT_TRUE(std::is_sorted(got.order.begin(), got.order.end(), DirLess)) << c.what;
    EXPECT_EQ(got.difat_sectors, std::string(c.what) == "DIFAT" ? 1u : 0u) << c.what;
  }
}

// Runs a command and returns its standard output, or nullopt when it failed.
std::optional<std::string> RunCommand(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  if (pclose(pipe) != 0) return std::nullopt;
  return out;
}

TEST(CfbWriter, GsfListsAndCatsTheSameStreams) {
  if (!RunCommand("command -v gsf >/dev/null 2>&1")) GTEST_SKIP() << "gsf is not on the PATH";
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("cfb_writer_test_" + std::to_string(getpid()) + ".cfb");
  // Names go on a command line in single quotes; the \005 of the property
  // stream names passes through as it is.
  const std::vector<CfbStream> streams = MixedStreams();
  const Bytes file = WriteCompoundFile(streams);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), f), file.size());
  std::fclose(f);
  const std::optional<std::string> list = RunCommand("gsf list '" + path.string() + "'");
  ASSERT_TRUE(list.has_value());
  for (const CfbStream& s : streams) {
    const std::string name(s.name.begin(), s.name.end());
    // gsf list prints one line per member: kind, size, name.
    EXPECT_NE(list->find(std::to_string(s.data.size()) + " " + name + "\n"), std::string::npos)
        << *list;
    const std::optional<std::string> bytes =
        RunCommand("gsf cat '" + path.string() + "' '" + name + "'");
    ASSERT_TRUE(bytes.has_value()) << name;
    EXPECT_EQ(Bytes(bytes->begin(), bytes->end()), s.data) << name;
  }
  std::filesystem::remove(path);
}

// ---- outputs and the sample ------------------------------------------------

TEST(BiffWriterOutput, HeaderAndCompoundFileCarryTheStreamUnchanged) {
  const Bytes stream = Stream(ThreeSheetWorkbook(Biff::k5));
  const Bytes behind = BehindHeader(stream, 0x20);
  ASSERT_EQ(behind.size(), 128 + stream.size());
  EXPECT_EQ(Bytes(behind.begin(), behind.begin() + 128), Fill(128, 0x20));
  EXPECT_EQ(Bytes(behind.begin() + 128, behind.end()), stream);
  const CfbContent cfb = ReadCfb(InCompoundFile(stream, u"Book"));
  ASSERT_EQ(cfb.fault, "");
  EXPECT_EQ(cfb.streams.at(u"Book"), stream);
}

TEST(BiffWriterSample, WorkbookStreamIsWholeRecordsWithSheetsWhereBoundSheetsSay) {
  const CfbContent cfb = ReadCfb(SampleWorkbookFile());
  ASSERT_EQ(cfb.fault, "");
  ASSERT_EQ(cfb.order, std::vector<std::u16string>{u"Workbook"});
  const Bytes& s = cfb.streams.at(u"Workbook");
  std::vector<std::pair<uint32_t, uint32_t>> sheets;  // BOF offset, visibility and type word
  std::vector<uint32_t> bofs;
  size_t at = 0;
  while (at + 4 <= s.size()) {
    const uint32_t id = Le16(s, at), length = Le16(s, at + 2);
    ASSERT_LE(at + 4 + length, s.size());
    if (id == 0x0809) bofs.push_back(static_cast<uint32_t>(at));
    if (id == kIdBoundSheet) sheets.emplace_back(Le32(s, at + 4), Le16(s, at + 8));
    at += 4 + length;
  }
  EXPECT_EQ(at, s.size());
  ASSERT_EQ(bofs.size(), 4u);
  EXPECT_EQ(sheets,
            (std::vector<std::pair<uint32_t, uint32_t>>{{bofs[1], 0}, {bofs[2], 0}, {bofs[3], 1}}));
}

}  // namespace
}  // namespace fixture
