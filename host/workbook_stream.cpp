// The workbook stream of a file: the compound-file stream, the bytes behind
// the 128-byte header, or the plain file.
#include "host/workbook_stream.h"

#include <algorithm>
#include <cstring>

#include "filter/tables/file_types.h"
#include "filter/tables/record_table.h"
#include "host/cfb_chain.h"
#include "host/file_open.h"
#include "host/file_type.h"

namespace host {
namespace {

constexpr uint32_t kHeaderSize = 128;
constexpr std::size_t kOleSizeLength = 8;
constexpr std::size_t kOleSizeFirstColumn = 6;

// Hands the bytes of stream `name` of the compound file `file` to `use`
// while the stream's handle holds them; false when it does not open.
bool UseStream(BlockFile* file, const char* name, const StreamUser& use) {
  BlockNamedOpen request{};
  request.parent = file;
  std::strncpy(request.name, name, kBlockNameSize - 1);
  BlockFile* opened = nullptr;
  if (file->open == nullptr || file->open(&opened, kBlockOpenStream, &request, 1) != 0 ||
      opened == nullptr)
    return false;
  HandleSource source;
  const bool ours = GetHandleSource(opened, &source);
  if (ours) use.use(use.context, source.bytes);
  if (opened->close != nullptr) opened->close(opened);
  return ours;
}

void CopyInto(void* context, std::span<const uint8_t> bytes) {
  static_cast<std::vector<uint8_t>*>(context)->assign(bytes.begin(), bytes.end());
}

struct FirstColumn {
  uint16_t asked;
  uint16_t first;
};

void FindFirstColumn(void* context, std::span<const uint8_t> bytes) {
  auto* column = static_cast<FirstColumn*>(context);
  column->first = WorkbookFirstViewColumn(bytes, column->asked);
}

// The workbook stream of `file`, read as file type `type`.
bool UseAs(BlockFile* file, uint16_t type, const StreamUser& use, std::string* how) {
  if (type == kFileTypeUnknown) return false;
  if (file->info != nullptr && file->info(file, kBlockInfoIsCompound, nullptr) == 0) {
    for (const char* name : {"Workbook", "Book", "BOOK"}) {
      if (UseStream(file, name, use)) {
        *how = std::string("the ") + name + " stream of a compound file";
        return true;
      }
    }
    *how = "compound file without a workbook stream";
    return false;
  }
  HandleSource source;
  if (!GetHandleSource(file, &source)) {
    *how = "not a handle of the stand-in host";
    return false;
  }
  std::span<const uint8_t> bytes = source.bytes;
  if (xl::IsHeadedFileId(type)) {
    // A type the host names need not fit the file: one shorter than the
    // header has no stream behind it.
    if (bytes.size() < kHeaderSize) {
      *how = "file shorter than the header its type names";
      return false;
    }
    bytes = bytes.subspan(kHeaderSize);  // where the workbook stream begins
    *how += " (offsets count from the end of the header)";
  }
  use.use(use.context, bytes);
  return true;
}

}  // namespace

bool WorkbookStreamUse(BlockFile* file, const StreamUser& use, std::string* how) {
  const uint16_t type = FileTypeIdentify(file, how);
  return UseAs(file, type, use, how);
}

bool WorkbookStreamRead(BlockFile* file, std::vector<uint8_t>* stream, std::string* how) {
  stream->clear();
  return WorkbookStreamUse(file, StreamUser{&CopyInto, stream}, how);
}

uint16_t WorkbookFileFirstViewColumn(BlockFile* file, uint16_t file_type, uint16_t asked_first) {
  FirstColumn column{asked_first, asked_first};
  std::string how;
  if (!UseAs(file, file_type, StreamUser{&FindFirstColumn, &column}, &how)) return asked_first;
  return column.first;
}

uint16_t WorkbookFirstViewColumn(std::span<const uint8_t> stream, uint16_t asked_first) {
  bool present = false;
  uint16_t ole_first = 0;
  bool biff4 = false;  // the last BOF's version
  // Each record moves the walk on by its 4-byte header at least.
  for (std::size_t at = 0; stream.size() - at >= 4;) {
    const uint16_t id = cfb::LoadU16(stream, at);
    const std::size_t length = cfb::LoadU16(stream, at + 2);
    if (stream.size() - at - 4 < length) break;
    const std::size_t record = at;
    at += 4 + length;
    if (biff4 && length == 0) continue;  // an EOF too
    if (xl::rec::IsBof(id)) biff4 = id == xl::rec::kBof4;
    if (id == xl::rec::kEof || id == xl::rec::kFilePass || id == xl::rec::kEndOfData ||
        xl::rec::IsValueCell(id) || id == xl::rec::kMulRk)
      break;
    if (id == xl::rec::kOleSize && length >= kOleSizeLength) {
      const std::span<const uint8_t> fields = stream.subspan(record + 4 + 2, kOleSizeLength - 2);
      present = std::any_of(fields.begin(), fields.end(), [](uint8_t byte) { return byte != 0; });
      ole_first = stream[record + 4 + kOleSizeFirstColumn];
    }
  }
  return present ? std::min(asked_first, ole_first) : asked_first;
}

}  // namespace host
