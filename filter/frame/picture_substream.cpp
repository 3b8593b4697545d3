// VwDoSpecial and the routines of the picture sub-stream (see the header).
//
// A fresh IMDATA stream delivers the whole IMDATA data, its 8-byte header
// (u16 format, u16 environment, u32 size) first. A stream that was moved
// back to its start (a seek from the start or from the end) delivers the
// picture after that header, and for a Windows metafile (format 2) after a
// further 8 bytes (136 in BIFF8) that precede the metafile's own header;
// its positions count from there.
//
// A BLIP stream delivers the BLIP's bytes from its first one (as the BLIP
// store walk finds them, filter/drawing/blip_store.h) to its last: the
// store is walked again at the open to find the BLIP that starts at the
// given offset and its size. An offset at which no BLIP starts gives a
// stream that delivers nothing.
#include "filter/frame/picture_substream.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "filter/drawing/blip_store.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/entry_points.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/record_ids.h"

namespace xl {
namespace {

constexpr uint32_t kImDataHeader = 8;
constexpr uint16_t kImDataMetafile = 2;
constexpr uint32_t kMetafilePrefix8 = 136;
constexpr uint32_t kMetafilePrefix = 8;

bool IsBlipStream(const SpecialStream* s) { return s->first_record_id == kSpecialBlipRecordId; }

// The stream may read: its open is still the instance's and still reads.
bool Usable(const SpecialStream* s) {
  const XlProc* proc = s->proc;
  return proc != nullptr && s->generation == proc->OpenGeneration &&
         (proc->OpenGeneration & 1) != 0 && proc->Work.FileClosed == 0 &&
         proc->Work.FileHandle != nullptr;
}

// The reader goes to the stream's place for one routine, and back after it.
uint32_t Enter(const SpecialStream* s) {
  const uint32_t back = MyTell(nullptr, s->proc);
  SeekToOffset(s->at, s->proc);
  return back;
}

void Leave(SpecialStream* s, uint32_t back) {
  s->at = MyTell(nullptr, s->proc);
  SeekToOffset(back, s->proc);
}

// The data bytes of the record whose header was just read that lie inside
// the workbook stream.
uint32_t DataInStream(const RecCursor& header, const XlProc* proc) {
  if (RecordEndsInStream(header, proc)) return header.length;
  const uint32_t size = proc->Work.FileSize;
  return header.start + 4 < size ? size - (header.start + 4) : 0;
}

// Passes over up to `count` bytes of the current record's data; the rest
// of *length after them.
void SkipInRecord(uint32_t count, uint32_t* length, XlProc* proc) {
  const uint32_t n = std::min(count, *length);
  SkipForward(n, proc);
  *length -= n;
}

int32_t Ended(SpecialStream* s, const RecCursor& header, XlProc* proc) {
  s->bytes_left = 0;
  SeekToOffset(header.start, proc);  // the record stays unread
  return kSpecialEnd;
}

int32_t NextRecord(SpecialStream* s, XlProc* proc) {
  s->record_data = 0;
  if (IsBlipStream(s) ? s->position >= s->blip_size : s->first_record_id != rec::kImData) {
    s->bytes_left = 0;
    return kSpecialEnd;
  }
  RecCursor header{};
  OpenRecord(&header, proc);
  if (header.id != rec::kImData && header.id != rec::kContinue &&
      header.id != rec::kMsoDrawingGroup) {
    return Ended(s, header, proc);
  }
  uint32_t length = DataInStream(header, proc);
  if (header.id == rec::kImData) {
    // Another picture's IMDATA, or this one's after a move to the start.
    if (IsBlipStream(s) || header.start != s->start) return Ended(s, header, proc);
    uint16_t format = 0;
    if (length >= 2) {
      format = GetInt(nullptr, proc);
      length -= 2;
    }
    SkipInRecord(kImDataHeader - 2, &length, proc);
    if (format == kImDataMetafile) {
      const bool biff8 = proc->Work.BiffVersion == kVersionBiff8;
      SkipInRecord(biff8 ? kMetafilePrefix8 : kMetafilePrefix, &length, proc);
    }
  }
  s->record_id = header.id;
  s->record_length = header.length;
  if (IsBlipStream(s)) length = std::min(length, s->blip_size - s->position);
  s->record_data = s->bytes_left = length;
  return 0;
}

int32_t OpenBlip(SpecialStream* s, XlProc* proc) {
  SeekToOffset(s->start, proc);
  s->record_id = static_cast<uint16_t>(kSpecialBlipRecordId);
  s->position = 0;
  s->record_length = static_cast<uint16_t>(s->blip_first);
  s->record_data = s->bytes_left = std::min(s->blip_first, s->blip_size);
  return 0;
}

int32_t OpenImData(SpecialStream* s, XlProc* proc) {
  SeekToOffset(s->start, proc);
  RecCursor header{};
  OpenRecord(&header, proc);
  s->position = s->record_data = s->bytes_left = 0;
  s->first_record_id = header.id;
  s->record_id = header.id;
  s->record_length = header.length;
  if (header.id != rec::kImData) {
    SeekToOffset(header.start, proc);
    return kSpecialEnd;
  }
  s->record_data = s->bytes_left = DataInStream(header, proc);
  return 0;
}

// Moves on by `count` picture bytes; -9 when the picture ends first.
int32_t Forward(SpecialStream* s, uint32_t count, XlProc* proc) {
  while (count > 0) {
    if (s->bytes_left == 0 && NextRecord(s, proc) != 0) return kSpecialEnd;
    const uint32_t n = std::min(count, s->bytes_left);
    SkipForward(n, proc);
    s->bytes_left -= n;
    s->position += n;
    count -= n;
  }
  return 0;
}

// Back to the picture's first byte (after an IMDATA's header).
int32_t Rewind(SpecialStream* s, XlProc* proc) {
  if (IsBlipStream(s)) return OpenBlip(s, proc);
  SeekToOffset(s->start, proc);
  s->position = 0;
  s->bytes_left = 0;
  return NextRecord(s, proc);
}

void ToEnd(SpecialStream* s, XlProc* proc) {
  do {
    SkipForward(s->bytes_left, proc);
    s->position += s->bytes_left;
    s->bytes_left = 0;
  } while (NextRecord(s, proc) == 0);
}

int32_t SeekFromStart(SpecialStream* s, int64_t offset, XlProc* proc) {
  const int32_t rewound = Rewind(s, proc);
  if (rewound != 0) return rewound;
  if (offset < 0) return kSpecialEnd;
  return Forward(s, static_cast<uint32_t>(std::min<int64_t>(offset, 0xFFFFFFFF)), proc);
}

int32_t CloseRoutine(BlockFile* file) {
  return SpecialClose(reinterpret_cast<SpecialStream*>(file));
}
int32_t ReadRoutine(BlockFile* file, void* buffer, uint16_t count, uint32_t* count_read) {
  return SpecialRead(reinterpret_cast<SpecialStream*>(file), buffer, count, count_read);
}
int32_t SeekRoutine(BlockFile* file, uint16_t whence, int32_t offset) {
  return SpecialSeek(reinterpret_cast<SpecialStream*>(file), whence, offset);
}
int32_t TellRoutine(BlockFile* file, uint32_t* position) {
  return SpecialTell(reinterpret_cast<SpecialStream*>(file), position);
}
int32_t InfoRoutine(BlockFile* file, uint32_t code, void* answer) {
  return SpecialGetInfo(reinterpret_cast<SpecialStream*>(file), code, answer);
}

}  // namespace

int32_t SpecialGetNextRecord(SpecialStream* stream, XlProc* proc) {
  return NextRecord(stream, proc);
}

int32_t SpecialOpenBlip(SpecialStream* stream) { return OpenBlip(stream, stream->proc); }

int32_t SpecialOpenIMData(SpecialStream* stream) { return OpenImData(stream, stream->proc); }

int32_t SpecialClose(SpecialStream* stream) {
  std::free(stream->self);
  return 0;
}

int32_t SpecialRead(SpecialStream* s, void* destination, int32_t count, uint32_t* delivered) {
  if (delivered != nullptr) *delivered = 0;
  if (!Usable(s)) return kSpecialEnd;
  if (count <= 0 || destination == nullptr) return 0;
  XlProc* proc = s->proc;
  const uint32_t back = Enter(s);
  const std::span<uint8_t> out(static_cast<uint8_t*>(destination), static_cast<uint32_t>(count));
  uint32_t done = 0;
  int32_t result = 0;
  while (done < out.size()) {
    if (s->bytes_left == 0 && NextRecord(s, proc) != 0) {
      result = done > 0 ? 0 : kSpecialEnd;
      break;
    }
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(out.size()) - done, s->bytes_left);
    GetBytes(out.subspan(done, n), proc);
    s->bytes_left -= n;
    s->position += n;
    done += n;
  }
  Leave(s, back);
  if (delivered != nullptr) *delivered = done;
  return result;
}

int32_t SpecialSeek(SpecialStream* s, uint16_t whence, int32_t offset) {
  if (!Usable(s)) return kSpecialEnd;
  if (whence > kBlockSeekEnd) return 0;
  XlProc* proc = s->proc;
  const uint32_t back = Enter(s);
  int32_t result = 0;
  if (whence == kBlockSeekSet) {
    result = SeekFromStart(s, offset, proc);
  } else if (whence == kBlockSeekCur) {
    if (offset > 0) result = Forward(s, static_cast<uint32_t>(offset), proc);
    if (offset < 0) result = SeekFromStart(s, int64_t{s->position} + offset, proc);
  } else {
    // From the end: any offset from 0 to the picture's size.
    result = Rewind(s, proc);
    if (result == 0) {
      ToEnd(s, proc);
      const uint32_t size = s->position;
      result = offset < 0 || static_cast<uint32_t>(offset) > size
                   ? kSpecialEnd
                   : SeekFromStart(s, int64_t{size} - offset, proc);
    }
  }
  Leave(s, back);
  return result;
}

int32_t SpecialTell(SpecialStream* s, uint32_t* position) {
  if (!Usable(s)) return kSpecialEnd;
  if (position != nullptr) *position = s->position;
  return 0;
}

// The stream answers no information code; after its open it answers as
// every routine but close does then.
int32_t SpecialGetInfo(SpecialStream* s, uint32_t, void*) {
  return Usable(s) ? kSpecialNoInfo : kSpecialEnd;
}

}  // namespace xl

using namespace xl;

extern "C" BlockFile* VwDoSpecial(BlockFile* file, uint32_t data_offset, SpecialStream** stream,
                                  uint32_t blip_size, uint32_t arg5, uint32_t arg6, XlProc* proc) {
  if (stream == nullptr) return file;
  auto* s = static_cast<SpecialStream*>(std::calloc(1, sizeof(SpecialStream)));
  *stream = s;
  if (s == nullptr) return file;
  s->file = BlockFile{&CloseRoutine,
                      &ReadRoutine,
                      nullptr,
                      &SeekRoutine,
                      &TellRoutine,
                      &InfoRoutine,
                      file != nullptr ? file->open : nullptr};
  s->self = s;
  s->start = s->at = data_offset;
  // The addresses among the arguments are not kept in these words.
  s->arguments[0] = data_offset;
  s->arguments[2] = blip_size;
  s->arguments[3] = arg5;
  s->arguments[4] = arg6;
  s->proc = proc;
  s->first_record_id = blip_size != 0 ? kSpecialBlipRecordId : 0;
  if (proc == nullptr) return file;
  s->generation = proc->OpenGeneration;
  if (!Usable(s)) return file;
  const uint32_t back = Enter(s);
  if (blip_size != 0) {
    const BlipPlace place = LocateBlipAt(data_offset, proc);
    s->blip_size = place.size;
    s->blip_first = place.length;
    (void)OpenBlip(s, proc);
  } else {
    (void)OpenImData(s, proc);
  }
  Leave(s, back);
  return file;
}
