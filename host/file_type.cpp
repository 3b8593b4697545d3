// The file-type identifier of a host file: the compound-file streams first,
// then the first BOF record at offset 0 or behind a 128-byte header.
#include "host/file_type.h"

#include <cstring>

#include "filter/tables/file_types.h"
#include "filter/tables/record_ids.h"
#include "host/cfb.h"
#include "host/file_open.h"

namespace host {
namespace {

namespace rec = xl::rec;

constexpr int32_t kHeaderSize = 128;

// The first words of a BOF record.
struct BofStart {
  uint16_t id = 0;
  uint16_t length = 0;
  uint16_t version = 0;
  uint16_t type = 0;
};

// Little-endian whatever the machine: bytes 09 08 give 0x0809.
uint16_t U16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

// Reads the 8 bytes at `offset`; false when the file has fewer or cannot be read.
bool ReadBofStart(BlockFile* file, int32_t offset, BofStart* bof) {
  if (file->seek == nullptr || file->read == nullptr) return false;
  if (file->seek(file, kBlockSeekSet, offset) != 0) return false;
  uint8_t bytes[8] = {};
  uint32_t got = 0;
  if (file->read(file, bytes, sizeof bytes, &got) != 0 || got > sizeof bytes) return false;
  // The id and length are enough to go on. Fields cut off by the end of the file become 0, which
  // matches neither the BIFF8 version nor the chart type.
  if (got < 4) return false;
  bof->id = U16(bytes);
  bof->length = U16(bytes + 2);
  bof->version = got >= 6 ? U16(bytes + 4) : 0;
  bof->type = got >= 8 ? U16(bytes + 6) : 0;
  return true;
}

// Whether stream `name` of `file` opens. A handle of this host, whose open
// routine is OpenHandle, is answered from the compound file's directory and
// sector chains: the open would copy the whole stream (a workbook stream can
// be tens of megabytes) only to close it again. The verdict is the open's:
// found as a stream, and every sector of it readable.
bool StreamOpens(BlockFile* file, const char* name) {
  HandleSource source;
  if (file->open == &OpenHandle && GetHandleSource(file, &source)) {
    CfbFile cfb;
    if (CfbOpen(source.bytes, &cfb) != CfbStatus::kOk) return false;
    const uint32_t entry = CfbFindStream(cfb, name);
    return entry != kCfbNoStream && CfbCheckStream(cfb, entry) == CfbStatus::kOk;
  }
  BlockNamedOpen request{};
  request.parent = file;
  std::strncpy(request.name, name, kBlockNameSize - 1);
  BlockFile* stream = nullptr;
  if (file->open(&stream, kBlockOpenStream, &request, 1) != 0 || stream == nullptr) return false;
  if (stream->close != nullptr) stream->close(stream);
  return true;
}

uint16_t Compound(BlockFile* file, std::string* how) {
  if (file->open != nullptr) {
    if (StreamOpens(file, "Workbook")) {
      *how = "compound file with a Workbook stream";
      return xl::kFileIdBiff8;
    }
    for (const char* name : {"Book", "BOOK"}) {
      if (StreamOpens(file, name)) {
        *how = std::string("compound file with a ") + name + " stream";
        return xl::kFileIdBiff5;
      }
    }
  }
  *how = "compound file without a workbook stream";
  return xl::kFileIdBiff8;
}

uint16_t ByBof(const BofStart& bof, std::string* how) {
  const bool chart = bof.length >= 4 && bof.type == rec::kBofChart;
  switch (bof.id) {
    case rec::kBof2:
      *how = chart ? "BIFF2 chart" : "BIFF2 worksheet";
      return chart ? xl::kFileIdChart2 : xl::kFileIdBiff2;
    case rec::kBof3:
      *how = chart ? "BIFF3 chart" : "BIFF3 worksheet";
      return chart ? xl::kFileIdChart3 : xl::kFileIdBiff3;
    case rec::kBof4:
      *how = chart ? "BIFF4 chart" : "BIFF4 worksheet";
      return chart ? xl::kFileIdChart4 : xl::kFileIdBiff4;
    default:
      if (bof.length >= 2 && bof.version == rec::kBofVersion8) {
        *how = "BIFF8 stream";
        return xl::kFileIdBiff8;
      }
      *how = "BIFF5 stream";
      return xl::kFileIdBiff5;
  }
}

}  // namespace

uint16_t FileTypeIdentify(BlockFile* file, std::string* how) {
  std::string scratch;
  if (how == nullptr) how = &scratch;
  uint16_t id = kFileTypeUnknown;
  *how = "no BOF record at offset 0 or 128";
  BofStart bof;
  if (file->info != nullptr && file->info(file, kBlockInfoIsCompound, nullptr) == 0) {
    id = Compound(file, how);
  } else if (ReadBofStart(file, 0, &bof) && rec::IsBof(bof.id)) {
    id = ByBof(bof, how);
  } else if (ReadBofStart(file, kHeaderSize, &bof) &&
             (bof.id == rec::kBof4 || bof.id == rec::kBof)) {
    id = bof.id == rec::kBof4 ? xl::kFileIdBiff4Headed : xl::kFileIdBiff5Headed;
    *how =
        bof.id == rec::kBof4 ? "BIFF4 behind a 128-byte header" : "BIFF5 behind a 128-byte header";
  }
  if (file->seek != nullptr) file->seek(file, kBlockSeekSet, 0);
  return id;
}

}  // namespace host
