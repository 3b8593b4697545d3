// Tests of the file-type identifier over hand-built byte headers: the first
// BOF record of a plain file, a BOF behind a 128-byte header, and the
// workbook streams of a compound file.
#include "host/file_type.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/mem_file.h"
#include "tests/host/cfb_builder.h"
#include "tests/support/biff_writer_bytes.h"
#include "tests/support/cfb_writer.h"

namespace {

using fixture::Bytes;
using fixture::Cat;
using fixture::U16;

// A BOF record: id, length 4 (BIFF2 to BIFF4) or 16, version word, type word.
Bytes Bof(uint16_t id, uint16_t version, uint16_t type) {
  const uint16_t length = id == 0x0809 ? 16 : 4;
  Bytes bof = Cat({U16(id), U16(length), U16(version), U16(type)});
  bof.resize(4u + length, 0);
  return Cat({bof, U16(0x000A), U16(0)});  // then EOF
}

// A handle that only forwards to another: the identifier cannot see whose
// bytes it holds, so it has to open the streams through the routines.
struct Forward {
  BlockFile file;  // first, so a BlockFile* is a Forward*
  BlockFile* inner;
};
BlockFile* Inner(BlockFile* f) { return reinterpret_cast<Forward*>(f)->inner; }
int32_t ForwardRead(BlockFile* f, void* buffer, uint16_t count, uint32_t* got) {
  return Inner(f)->read(Inner(f), buffer, count, got);
}
int32_t ForwardSeek(BlockFile* f, uint16_t whence, int32_t offset) {
  return Inner(f)->seek(Inner(f), whence, offset);
}
int32_t ForwardTell(BlockFile* f, uint32_t* at) { return Inner(f)->tell(Inner(f), at); }
int32_t ForwardInfo(BlockFile* f, uint32_t code, void* answer) {
  return Inner(f)->info(Inner(f), code, answer);
}
int32_t ForwardOpen(BlockFile** made, uint32_t kind, const void* request, uint32_t one) {
  BlockNamedOpen named = *static_cast<const BlockNamedOpen*>(request);
  named.parent = Inner(named.parent);
  return named.parent->open(made, kind, &named, one);
}

uint16_t IdentifyThroughRoutines(const Bytes& bytes) {
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  Forward forward{mem.file, &mem.file};
  forward.file.close = nullptr;
  forward.file.read = &ForwardRead;
  forward.file.seek = &ForwardSeek;
  forward.file.tell = &ForwardTell;
  forward.file.info = &ForwardInfo;
  forward.file.open = &ForwardOpen;
  return host::FileTypeIdentify(&forward.file, nullptr);
}

uint16_t Identify(const Bytes& bytes, std::string* how = nullptr) {
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  const uint16_t id = host::FileTypeIdentify(&mem.file, how);
  EXPECT_EQ(mem.position, 0u) << "the file is left at its start";
  return id;
}

TEST(FileType, PlainFilesByTheirFirstBofRecord) {
  struct Case {
    const char* what;
    Bytes bytes;
    uint16_t id;
  };
  const Bytes header(128, 0x11);
  const Case cases[] = {
      {"BIFF2 worksheet", Bof(0x0009, 0x0002, 0x0010), 1405},
      {"BIFF3 worksheet", Bof(0x0209, 0x0000, 0x0010), 1415},
      {"BIFF4 worksheet", Bof(0x0409, 0x0000, 0x0010), 1419},
      {"BIFF5 workbook", Bof(0x0809, 0x0500, 0x0005), 1424},
      {"BIFF8 workbook", Bof(0x0809, 0x0600, 0x0005), 1438},
      {"BIFF5 chart sheet stays a workbook", Bof(0x0809, 0x0500, 0x0020), 1424},
      {"BIFF2 chart", Bof(0x0009, 0x0002, 0x0020), 1529},
      {"BIFF3 chart", Bof(0x0209, 0x0000, 0x0020), 1530},
      {"BIFF4 chart", Bof(0x0409, 0x0000, 0x0020), 1531},
      {"BIFF4 behind a 128-byte header", Cat({header, Bof(0x0409, 0, 0x0010)}), 1436},
      {"BIFF5 behind a 128-byte header", Cat({header, Bof(0x0809, 0x0500, 0x0005)}), 1437},
      {"BIFF3 behind a header is not a header case", Cat({header, Bof(0x0209, 0, 0x10)}), 0},
      {"no BOF", Cat({U16(0x0006), U16(4), U16(0), U16(0)}), 0},
      {"empty file", Bytes{}, 0},
      {"three bytes", Bytes{0x09, 0x08, 0x10}, 0},
      {"a bare BIFF2 BOF header without its data", Cat({U16(0x0009), U16(0)}), 1405},
  };
  for (const Case& c : cases) EXPECT_EQ(Identify(c.bytes), c.id) << c.what;
}

TEST(FileType, CompoundFilesByTheirWorkbookStream) {
  struct Case {
    std::u16string stream;
    uint16_t id;
    const char* how;
  };
  const Case cases[] = {
      {u"Workbook", 1438, "compound file with a Workbook stream"},
      {u"Book", 1424, "compound file with a Book stream"},
      // Compound-file names compare without case, so "Book" already opens "BOOK".
      {u"BOOK", 1424, "compound file with a Book stream"},
      {u"Other", 1438, "compound file without a workbook stream"},
  };
  for (const Case& c : cases) {
    // The stream holds a BIFF5 BOF: the stream's name decides, not its first record.
    const Bytes file = fixture::WriteCompoundFile({{c.stream, Bof(0x0809, 0x0500, 0x0005)}});
    std::string how;
    EXPECT_EQ(Identify(file, &how), c.id) << how;
    EXPECT_EQ(how, c.how);
  }
}

TEST(FileType, WorkbookWinsOverBookWhenBothArePresent) {
  const Bytes file = fixture::WriteCompoundFile(
      {{u"Book", Bof(0x0809, 0x0500, 5)}, {u"Workbook", Bof(0x0809, 0x0600, 5)}});
  EXPECT_EQ(Identify(file), 1438);
}

// A handle of this host is answered from the compound file's directory
// instead of opening the stream; the verdict must be the open's, also when
// the Workbook stream is named but cannot be read.
TEST(FileType, DirectoryAnswerMatchesTheOpen) {
  using cfbtest::Entry;
  cfbtest::Layout l;
  const std::vector<Entry> entries = {Entry{u"Workbook", 2, 0, Bytes(10 * 512, 1)},
                                      Entry{u"Book", 2, 0, Bytes(5000, 2)},
                                      Entry{u"Other", 2, 0, Bytes(100, 3)}};
  const Bytes good = cfbtest::Build(entries, cfbtest::Options{3, 1}, &l);
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> fat;  // FAT entries overwritten: sector, value
    uint16_t id;
  };
  const uint32_t wb = l.start[1];
  const uint32_t book = l.start[2];
  const Case cases[] = {
      {"both streams intact: Workbook", {}, 1438},
      {"Workbook chain runs into a free sector: Book", {{wb + 1, cfbtest::kFree}}, 1424},
      {"Workbook chain loops: Book", {{wb + 2, wb}}, 1424},
      {"both chains cut short: neither", {{wb, cfbtest::kEnd}, {book, cfbtest::kEnd}}, 1438},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bytes = good;
    for (const auto& [sector, value] : c.fat) {
      cfbtest::PutU32(&bytes, cfbtest::FatEntryAt(l, sector), value);
    }
    std::string how;
    EXPECT_EQ(Identify(bytes, &how), c.id) << how;
    EXPECT_EQ(IdentifyThroughRoutines(bytes), c.id);
  }
}

}  // namespace
