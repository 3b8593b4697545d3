// The stand-in host's file handles as the filter uses them: open kinds 1, 8,
// 9 and 11, info codes 3, 4 and 6, reads and seeks at the edges, positions
// kept per handle, and every opened handle closed exactly once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/disk_file.h"
#include "host/mem_file.h"
#include "tests/host/cfb_builder.h"

namespace {

using cfbtest::Entry;
using cfbtest::Pattern;

// The two sizes fall on either side of 4096 bytes, the limit below which the compound format keeps
// a stream in its mini stream. The patterns use different seeds, so bytes taken from the wrong
// stream do not compare equal.
std::vector<uint8_t> CompoundBytes() {
  return cfbtest::Build({Entry{u"Workbook", 2, 0, Pattern(5000, 1)},
                         Entry{u"\u0005SummaryInformation", 2, 0, Pattern(300, 2)}},
                        cfbtest::Options{}, nullptr);
}

// Puts the parent and the name in one request and sends it through the parent's own open routine.
// snprintf cuts a long name and terminates it, so a test that needs an unterminated name has to
// fill the request by hand.
int32_t OpenNamed(BlockFile* parent, uint32_t kind, const char* name, BlockFile** out) {
  BlockNamedOpen request{parent, {}};
  std::snprintf(request.name, sizeof request.name, "%s", name);
  return parent->open(out, kind, &request, 1);
}

// Measures by seeking to the end and asking for the position, then seeks back to where the handle
// was. A test can therefore call it before ReadAll without changing what is read. The position
// passes through int32_t, so it must stay below 2^31.
uint32_t SizeOf(BlockFile* f) {
  uint32_t at = 0, size = 0;
  EXPECT_EQ(f->tell(f, &at), 0);
  EXPECT_EQ(f->seek(f, kBlockSeekEnd, 0), 0);
  EXPECT_EQ(f->tell(f, &size), 0);
  EXPECT_EQ(f->seek(f, kBlockSeekSet, static_cast<int32_t>(at)), 0);
  return size;
}

// Reads from the current position, not from the start, until a read succeeds with zero bytes. A
// 5000-byte stream takes five full chunks and a sixth, empty read that ends the loop.
std::vector<uint8_t> ReadAll(BlockFile* f) {
  std::vector<uint8_t> all;
  uint8_t chunk[1000];
  uint32_t n = 0;
  do {
    EXPECT_EQ(f->read(f, chunk, sizeof chunk, &n), 0);
    all.insert(all.end(), chunk, chunk + n);
  } while (n > 0);
  return all;
}

// The buffer is filled with 'x' first, so an answer without a terminator comes back as a
// full-length string instead of leftover stack bytes, and strnlen keeps the scan inside the
// buffer. The return code goes out through rc so that callers can check both.
std::string Info(BlockFile* f, uint32_t code, int32_t* rc) {
  char answer[kBlockInfoTextSize];
  std::memset(answer, 'x', sizeof answer);
  *rc = f->info(f, code, answer);
  return std::string(answer, strnlen(answer, sizeof answer));
}

// A folder of our own under /tmp, removed at the end.
struct TempDir {
  std::string path;
  TempDir() {
    char name[] = "/tmp/xl_handles_XXXXXX";
    path = mkdtemp(name) != nullptr ? name : "";
  }
  ~TempDir() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
  std::string Write(const std::string& leaf, const std::vector<uint8_t>& bytes) const {
    const std::string file = path + "/" + leaf;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return file;
  }
};

TEST(FileHandles, StreamHandlesHaveExactSizesBytesAndTheirOwnPositions) {
  const std::vector<uint8_t> bytes = CompoundBytes();
  host::HandleCounts counts;
  host::MemFile mem;
  host::MemFileInit(&mem, bytes, "/books/q1.xls", &counts);
  int32_t rc = 0;
  // This code answers through its return value, 0 meaning yes, so it needs no answer buffer.
  EXPECT_EQ(mem.file.info(&mem.file, kBlockInfoIsCompound, nullptr), 0);

  BlockFile* book = nullptr;
  BlockFile* summary = nullptr;
  ASSERT_EQ(OpenNamed(&mem.file, kBlockOpenStream, "Workbook", &book), 0);
  ASSERT_EQ(OpenNamed(&mem.file, kBlockOpenStream, "\005SummaryInformation", &summary), 0);
  EXPECT_EQ(SizeOf(book), 5000u);
  EXPECT_EQ(SizeOf(summary), 300u);
  // Positions are per handle: moving one moves no other.
  ASSERT_EQ(book->seek(book, kBlockSeekSet, 4990), 0);
  // The parent gets a position of its own before its streams are read. It must still be 7
  // afterwards, although both streams take their bytes from this file.
  ASSERT_EQ(mem.file.seek(&mem.file, kBlockSeekSet, 7), 0);
  EXPECT_EQ(ReadAll(summary), Pattern(300, 2));
  const std::vector<uint8_t> whole = Pattern(5000, 1);
  // Position 4990 of 5000 leaves ten bytes. SizeOf ran on this handle before the seek, and reading
  // the other stream must not have moved it.
  EXPECT_EQ(ReadAll(book), std::vector<uint8_t>(whole.begin() + 4990, whole.end()));
  uint32_t at = 0;
  EXPECT_EQ(mem.file.tell(&mem.file, &at), 0);
  EXPECT_EQ(at, 7u);
  // A stream is not itself a compound file; it names the file it came from.
  EXPECT_NE(book->info(book, kBlockInfoIsCompound, nullptr), 0);
  EXPECT_EQ(Info(book, kBlockInfoFileName, &rc), "q1.xls");
  EXPECT_EQ(rc, 0);

  // Two streams give two; the MemFile itself is set up by MemFileInit and is not counted as an
  // opened handle.
  EXPECT_EQ(counts.opened, 2u);
  EXPECT_EQ(book->close(book), 0);
  EXPECT_EQ(summary->close(summary), 0);
  EXPECT_EQ(counts.closed, 2u);
}

// Each failed open must leave the out pointer null and the opened count at zero, so a caller has
// nothing to close after a failure.
TEST(FileHandles, StreamOpenFailsWithoutAStreamOfThatName) {
  const std::vector<uint8_t> compound = CompoundBytes();
  const std::vector<uint8_t> plain = Pattern(2000, 4);
  std::vector<uint8_t> damaged = compound;
  // Offset 48 of the header holds the first sector number of the directory. The signature stays
  // intact, so the file still looks compound and the open has to fail while following the
  // directory.
  cfbtest::PutU32(&damaged, 48, 0x00FFFFF0u);  // directory past the end
  struct Case {
    const char* fault;
    const std::vector<uint8_t>* bytes;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"plain file", &plain, "Workbook"},
      {"missing stream", &compound, "Book"},
      {"summary name without its 0x05", &compound, "SummaryInformation"},
      {"damaged directory", &damaged, "Workbook"},
      {"empty name", &compound, ""},
  };
  for (const Case& c : cases) {
    host::HandleCounts counts;
    host::MemFile mem;
    host::MemFileInit(&mem, *c.bytes, nullptr, &counts);
    BlockFile* out = nullptr;
    EXPECT_NE(OpenNamed(&mem.file, kBlockOpenStream, c.name, &out), 0) << c.fault;
    EXPECT_EQ(out, nullptr) << c.fault;
    EXPECT_EQ(counts.opened, 0u) << c.fault;
  }
  // A name that fills the request without a terminator is refused, not overrun.
  host::MemFile mem;
  host::MemFileInit(&mem, compound);
  // Built by hand because OpenNamed would terminate the name.
  BlockNamedOpen request{&mem.file, {}};
  std::memset(request.name, 'W', sizeof request.name);
  BlockFile* out = nullptr;
  EXPECT_NE(mem.file.open(&out, kBlockOpenStream, &request, 1), 0);
  EXPECT_EQ(mem.file.info(&mem.file, kBlockInfoIsCompound, nullptr), 0);
  // Initialising the same MemFile again replaces its bytes, so the compound check changes its
  // answer from yes to no.
  host::MemFileInit(&mem, plain);
  EXPECT_NE(mem.file.info(&mem.file, kBlockInfoIsCompound, nullptr), 0);
}

TEST(FileHandles, ViewsStartAtTheirOffsetAndRunToTheEnd) {
  const std::vector<uint8_t> bytes = Pattern(1000, 5);
  host::HandleCounts counts;
  host::MemFile mem;
  host::MemFileInit(&mem, bytes, "book.xls", &counts);
  struct Case {
    uint32_t offset, marker;
    bool opens;
  };
  const std::vector<Case> cases = {{128, kBlockViewToEnd, true},
                                   {0, kBlockViewToEnd, true},
                                   {1000, kBlockViewToEnd, true},
                                   {1001, kBlockViewToEnd, false},
                                   {128, 0, false},
                                   {0xFFFFFFFFu, kBlockViewToEnd, false}};
  for (const Case& c : cases) {
    BlockViewOpen request{&mem.file, c.offset, c.marker};
    BlockFile* view = nullptr;
    const int32_t rc = mem.file.open(&view, kBlockOpenView, &request, 1);
    ASSERT_EQ(rc == 0, c.opens) << c.offset;
    if (!c.opens) continue;
    EXPECT_EQ(SizeOf(view), 1000 - c.offset);
    EXPECT_EQ(ReadAll(view), std::vector<uint8_t>(bytes.begin() + c.offset, bytes.end()));
    view->close(view);
  }
  // A view of a view: offsets add up, and the view of a compound file at 0 is one.
  BlockViewOpen first{&mem.file, 100, kBlockViewToEnd};
  BlockFile* outer = nullptr;
  ASSERT_EQ(mem.file.open(&outer, kBlockOpenView, &first, 1), 0);
  BlockViewOpen second{outer, 50, kBlockViewToEnd};
  BlockFile* inner = nullptr;
  ASSERT_EQ(outer->open(&inner, kBlockOpenView, &second, 1), 0);
  uint8_t b = 0;
  uint32_t n = 0;
  ASSERT_EQ(inner->read(inner, &b, 1, &n), 0);
  EXPECT_EQ(b, bytes[150]);
  inner->close(inner);
  outer->close(outer);
  EXPECT_EQ(counts.opened, counts.closed);
  EXPECT_EQ(counts.opened, 5u);

  // The filter's header view of a compound file behind 128 bytes.
  std::vector<uint8_t> behind(128, 0);
  const std::vector<uint8_t> compound = CompoundBytes();
  behind.insert(behind.end(), compound.begin(), compound.end());
  host::MemFileInit(&mem, behind);
  EXPECT_NE(mem.file.info(&mem.file, kBlockInfoIsCompound, nullptr), 0);
  BlockViewOpen skip{&mem.file, 128, kBlockViewToEnd};
  BlockFile* view = nullptr;
  ASSERT_EQ(mem.file.open(&view, kBlockOpenView, &skip, 1), 0);
  EXPECT_EQ(view->info(view, kBlockInfoIsCompound, nullptr), 0);
  BlockFile* book = nullptr;
  ASSERT_EQ(OpenNamed(view, kBlockOpenStream, "workbook", &book), 0);
  EXPECT_EQ(SizeOf(book), 5000u);
  book->close(book);
  view->close(view);
}

TEST(FileHandles, ReadsAndSeeksAtTheEdges) {
  const std::vector<uint8_t> bytes = Pattern(10, 6);
  host::MemFile mem;
  host::MemFileInit(&mem, bytes);
  host::BufferFile* owned = host::BufferFileNew(bytes, "", false, nullptr);
  ASSERT_NE(owned, nullptr);
  // Both kinds of in-memory handle must behave alike. The steps depend on each other, since each
  // one starts from the position the last one left.
  for (BlockFile* f : {&mem.file, &owned->file}) {
    uint8_t buffer[20];
    uint32_t n = 99, at = 0;
    // Three before the end of ten bytes is position 7, so the read of 20 below gets bytes 7, 8 and
    // 9.
    EXPECT_EQ(f->seek(f, kBlockSeekEnd, -3), 0);
    EXPECT_EQ(f->read(f, buffer, 20, &n), 0);  // a short read
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(buffer[0], bytes[7]);
    EXPECT_EQ(f->read(f, buffer, 20, &n), 0);  // at the end: nothing, success
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(f->seek(f, kBlockSeekSet, 50), 0);  // past the end is allowed
    EXPECT_EQ(f->read(f, buffer, 20, &n), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_NE(f->seek(f, kBlockSeekSet, -1), 0);  // before the start is not
    // 10 - 11 is -1, and the next line's 50 - 51 is -1 too: each lands just one byte before the
    // start.
    EXPECT_NE(f->seek(f, kBlockSeekEnd, -11), 0);
    EXPECT_NE(f->seek(f, kBlockSeekCur, -51), 0);
    EXPECT_NE(f->seek(f, 3, 0), 0);  // no such origin
    EXPECT_EQ(f->tell(f, &at), 0);
    EXPECT_EQ(at, 50u);  // failed seeks moved nothing
    // 50 - 45 gives position 5, which also shows that a handle left past the end can be brought
    // back.
    EXPECT_EQ(f->seek(f, kBlockSeekCur, -45), 0);
    EXPECT_EQ(f->read(f, buffer, 2, &n), 0);
    EXPECT_EQ(buffer[0], bytes[5]);
    EXPECT_NE(f->info(f, 99, buffer), 0);  // an unknown info code
  }
  // Refused seeks are counted as well: three of these seven succeed and four fail.
  EXPECT_EQ(mem.calls.seek, 7u);
  EXPECT_EQ(mem.calls.read, 4u);
  // Makes a seek fail that would otherwise succeed, so that callers' error paths can be tested.
  mem.fail_seek = true;
  EXPECT_NE(mem.file.seek(&mem.file, kBlockSeekSet, 0), 0);
  owned->file.close(&owned->file);
}

TEST(FileHandles, NamesAndPathsFitTheAnswerBuffer) {
  const std::vector<uint8_t> bytes = Pattern(10, 7);
  int32_t rc = 0;
  host::MemFile mem;
  host::MemFileInit(&mem, bytes, "/data/books/q1 final.xls");
  EXPECT_EQ(Info(&mem.file, kBlockInfoFileName, &rc), "q1 final.xls");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Info(&mem.file, kBlockInfoFullPath, &rc), "/data/books/q1 final.xls");
  host::MemFileInit(&mem, bytes);  // no name: both fail, the answer is empty
  EXPECT_EQ(Info(&mem.file, kBlockInfoFileName, &rc), "");
  EXPECT_NE(rc, 0);
  // With no name there is nothing to write, so a null buffer must lead to a failure code and not
  // to a write.
  EXPECT_NE(mem.file.info(&mem.file, kBlockInfoFullPath, nullptr), 0);

  // A path longer than the buffer is cut, terminated, and nothing beyond written.
  const std::string long_path = "/" + std::string(400, 'd') + "/" + std::string(300, 'n');
  // The path has 702 characters and its last part 300, so both the full path and the bare file
  // name are too long for the buffer.
  host::MemFileInit(&mem, bytes, long_path.c_str());
  // The 16 extra bytes keep their 'x' unless the answer runs past its limit.
  char answer[kBlockInfoTextSize + 16];
  std::memset(answer, 'x', sizeof answer);
  EXPECT_EQ(mem.file.info(&mem.file, kBlockInfoFullPath, answer), 0);
  EXPECT_EQ(answer[kBlockInfoTextSize - 1], '\0');
  EXPECT_EQ(std::string(answer), long_path.substr(0, kBlockInfoTextSize - 1));
  EXPECT_EQ(answer[kBlockInfoTextSize], 'x');
  std::memset(answer, 'x', sizeof answer);
  EXPECT_EQ(mem.file.info(&mem.file, kBlockInfoFileName, answer), 0);
  EXPECT_EQ(std::string(answer), std::string(kBlockInfoTextSize - 1, 'n'));
  EXPECT_EQ(answer[kBlockInfoTextSize], 'x');
}

TEST(FileHandles, DiskFilesOpenByPathAndBesideEachOther) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  const std::vector<uint8_t> compound = CompoundBytes();
  // The quote and the spaces show that the path is taken as it stands.
  const std::string book = dir.Write("it's a book.xls", compound);
  dir.Write("linked.xls", Pattern(77, 8));
  host::HandleCounts counts;
  host::DiskFile* disk = host::DiskFileOpen(book.c_str(), &counts);
  ASSERT_NE(disk, nullptr);
  BlockFile* f = &disk->file;
  int32_t rc = 0;
  // The handle reports the resolved path, which differs from the one given when /tmp is a symbolic
  // link. realpath allocates its result, hence the free below.
  char* real = realpath(book.c_str(), nullptr);
  EXPECT_EQ(Info(f, kBlockInfoFullPath, &rc), real);
  std::free(real);
  EXPECT_EQ(Info(f, kBlockInfoFileName, &rc), "it's a book.xls");
  EXPECT_EQ(f->info(f, kBlockInfoIsCompound, nullptr), 0);
  EXPECT_EQ(SizeOf(f), compound.size());

  // Kind 9: beside the file; the new handle has its own name.
  BlockFile* linked = nullptr;
  ASSERT_EQ(OpenNamed(f, kBlockOpenRelative, "linked.xls", &linked), 0);
  EXPECT_EQ(ReadAll(linked), Pattern(77, 8));
  EXPECT_EQ(Info(linked, kBlockInfoFileName, &rc), "linked.xls");
  EXPECT_NE(linked->info(linked, kBlockInfoIsCompound, nullptr), 0);
  BlockFile* none = nullptr;
  EXPECT_NE(OpenNamed(f, kBlockOpenRelative, "missing.xls", &none), 0);
  // Kind 9 from a stream of a disk file still finds the file's folder.
  BlockFile* stream = nullptr;
  ASSERT_EQ(OpenNamed(f, kBlockOpenStream, "WORKBOOK", &stream), 0);
  BlockFile* again = nullptr;
  // The stream was opened through the disk file, so its handle has to carry that file's folder
  // along.
  ASSERT_EQ(OpenNamed(stream, kBlockOpenRelative, "linked.xls", &again), 0);
  again->close(again);
  stream->close(stream);
  linked->close(linked);

  // Kind 1: a path. The new handle is closed by its own close routine.
  BlockFile* by_path = nullptr;
  const std::string linked_path = dir.path + "/linked.xls";
  ASSERT_EQ(f->open(&by_path, kBlockOpenPath, linked_path.c_str(), 1), 0);
  EXPECT_EQ(SizeOf(by_path), 77u);
  // This handle is not among the four counted at the end: an open by path does not add to the
  // parent's counts.
  by_path->close(by_path);
  EXPECT_NE(f->open(&by_path, kBlockOpenPath, (dir.path + "/nothing").c_str(), 1), 0);
  EXPECT_NE(f->open(&by_path, kBlockOpenPath, "", 1), 0);
  EXPECT_NE(f->open(&by_path, 5, linked_path.c_str(), 1), 0);  // no such kind

  f->close(f);
  EXPECT_EQ(counts.opened, 4u);  // the disk file, linked, the stream, again
  EXPECT_EQ(counts.closed, counts.opened);
  EXPECT_EQ(host::DiskFileOpen((dir.path + "/nothing").c_str()), nullptr);
}

// The whole-file read takes a regular file's size once and reads it in one
// call; what fstat cannot size (a pipe) is read in chunks. Sizes around the
// chunk length catch a short or a doubled last read.
TEST(FileHandles, WholeFileReadsGiveEveryByteOnce) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  for (const std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 200003u}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> bytes = Pattern(size, 3);
    const std::string file = dir.Write("whole.bin", bytes);
    std::vector<uint8_t> got = {1, 2, 3};  // replaced, not appended to
    ASSERT_TRUE(host::ReadWholeFile(file.c_str(), &got));
    EXPECT_EQ(got, bytes);
  }

  const std::string fifo = dir.path + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<uint8_t> piped = Pattern(150001, 4);
  std::thread writer([&] {
    std::FILE* out = std::fopen(fifo.c_str(), "wb");
    if (out == nullptr) return;
    std::fwrite(piped.data(), 1, piped.size(), out);
    std::fclose(out);
  });
  std::vector<uint8_t> got;
  EXPECT_TRUE(host::ReadWholeFile(fifo.c_str(), &got));
  writer.join();
  EXPECT_EQ(got, piped);

  EXPECT_FALSE(host::ReadWholeFile((dir.path + "/nothing").c_str(), &got));
  EXPECT_TRUE(got.empty());
}

TEST(FileHandles, InMemoryFilesHaveNoFolderToOpenBeside) {
  const std::vector<uint8_t> bytes = Pattern(10, 9);
  host::MemFile mem;
  // The name looks like a path, but for an in-memory file it is only a label, so its folder must
  // not be used to find other files.
  host::MemFileInit(&mem, bytes, "/tmp/anything.xls");
  BlockFile* out = nullptr;
  EXPECT_NE(OpenNamed(&mem.file, kBlockOpenRelative, "anything.xls", &out), 0);
  EXPECT_EQ(out, nullptr);
  // Nor does a view of one.
  BlockViewOpen request{&mem.file, 0, kBlockViewToEnd};
  BlockFile* view = nullptr;
  ASSERT_EQ(mem.file.open(&view, kBlockOpenView, &request, 1), 0);
  EXPECT_NE(OpenNamed(view, kBlockOpenRelative, "anything.xls", &out), 0);
  view->close(view);
  // A parent that is no handle of ours is refused.
  BlockFile foreign{};
  BlockViewOpen alien{&foreign, 0, kBlockViewToEnd};
  EXPECT_NE(mem.file.open(&out, kBlockOpenView, &alien, 1), 0);
  EXPECT_NE(mem.file.open(&out, kBlockOpenView, nullptr, 1), 0);
}

}  // namespace
