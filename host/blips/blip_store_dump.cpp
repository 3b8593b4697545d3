// blip_store_dump FILE COUNT [DIR]
//
// Lists the entries of a BIFF8 workbook's BLIP store as the filter finds
// them, for the corpus comparison (tests/compat/compare_pictures.py). The
// filter runs in-process behind the recording host; once the first section
// has been read (the drawing group's place is known from the open on), each
// entry from 1 to COUNT is looked up with ParseToBlip from the drawing
// group's first record, and the picture stream is read at its result as a
// host reads a picture (host/picture_read.h). Entries that hold no picture
// and indexes past the store give offset 0 and length 0 and nothing read.
//
// Output, one line an entry:
//   INDEX OFFSET LENGTH COMPRESSED SIZE SHA256
// SIZE and SHA256 of the bytes the stream delivered ("-" for both when
// nothing was read). With DIR the bytes of each entry read go to
// DIR/entry-INDEX.bin. Exit 0, 1 when the file could not be run, 2 for a
// usage error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "filter/drawing/blip_store.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "host/disk_file.h"
#include "host/file_type.h"
#include "host/picture_read.h"
#include "host/protocol.h"
#include "host/sha256.h"

namespace {

struct Lookup {
  uint32_t count = 0;
  const char* dir = nullptr;
  bool done = false;
  bool write_failed = false;
};

bool WriteEntry(const Lookup& lookup, uint32_t index, const std::vector<uint8_t>& bytes) {
  const std::string path = std::string(lookup.dir) + "/entry-" + std::to_string(index) + ".bin";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

// ProtocolOptions::section_done: the lookups, after the first section.
void LookUpEntries(void* context, const host::EntryTable& table, BlockFile* file, XlProc* proc) {
  auto* lookup = static_cast<Lookup*>(context);
  if (lookup->done) return;
  lookup->done = true;
  std::vector<uint8_t> bytes;
  for (uint32_t index = 1; index <= lookup->count; ++index) {
    uint32_t offset = 0;
    uint32_t length = 0;
    uint16_t compressed = 0;
    const uint32_t group = proc->Work.DrawingGroupOffset;
    if (group != 0) {
      const uint32_t back = xl::MyTell(nullptr, proc);
      xl::SeekToOffset(group, proc);
      compressed = xl::ParseToBlip(&offset, &length, index, proc);
      xl::SeekToOffset(back, proc);
    }
    const bool read =
        offset != 0 && length != 0 && host::ReadPicture(table, file, proc, offset, length, &bytes);
    std::printf("%u %u %u %u ", index, offset, length, compressed);
    if (!read) {
      std::printf("- -\n");
      continue;
    }
    std::printf("%zu %s\n", bytes.size(), host::Sha256Hex(bytes).c_str());
    if (lookup->dir != nullptr && !WriteEntry(*lookup, index, bytes)) lookup->write_failed = true;
  }
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const unsigned long count = argc >= 3 ? std::strtoul(argv[2], &end, 10) : 0;
  if (argc < 3 || argc > 4 || end == argv[2] || *end != 0 || count > 65535) {
    std::fprintf(stderr, "usage: %s FILE COUNT [DIR]\n", argv[0]);
    return 2;
  }
  host::DiskFile* disk = host::DiskFileOpen(argv[1]);
  if (disk == nullptr) {
    std::fprintf(stderr, "blip_store_dump: cannot open %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> errors;
  host::EntryTable table;
  if (!host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors)) {
    for (const std::string& error : errors)
      std::fprintf(stderr, "blip_store_dump: %s\n", error.c_str());
    disk->file.close(&disk->file);
    return 1;
  }
  Lookup lookup;
  lookup.count = static_cast<uint32_t>(count);
  lookup.dir = argc == 4 ? argv[3] : nullptr;
  host::Script script;
  script.keep_lines = false;
  script.fold_empty_runs = true;
  host::ProtocolOptions options;
  options.file_id = host::FileTypeIdentify(&disk->file, nullptr);
  options.section_done = &LookUpEntries;
  options.section_done_context = &lookup;
  host::WorkBudget budget;
  options.budget = &budget;
  host::ProtocolResult result;
  host::ProtocolRun(table, &disk->file, options, script, &result);
  disk->file.close(&disk->file);
  if (!lookup.done) {
    std::fprintf(stderr, "blip_store_dump: %s: no section was read (open %d)\n", argv[1],
                 result.open_code);
    return 1;
  }
  if (lookup.write_failed) {
    std::fprintf(stderr, "blip_store_dump: cannot write the entries to %s\n", lookup.dir);
    return 1;
  }
  return 0;
}
