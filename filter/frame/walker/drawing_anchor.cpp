// Office Drawing records inside an MSODRAWING record (0x00EC).
//
// Each Office Drawing record has an 8-byte header: u16 version and instance
// (the low 4 bits are the version), u16 record type, u32 length. Version 15
// marks a container, whose children follow at once; any other record is
// passed over by its length. The walk is bounded by the MSODRAWING record's
// own length: a length that runs past it ends the walk.
#include "filter/frame/walker/drawing_anchor.h"

#include "core/common/block_file.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/walker/object_support.h"
#include "filter/tables/record_ids.h"

namespace xl {

bool FindClientAnchor(RecCursor* cursor, DrawingAnchor* anchor, XlProc* proc) {
  // Every pass reads an 8-byte header or ends, so the walk is bounded.
  while (cursor->left >= 8) {
    uint16_t version = 0, type = 0;
    uint32_t length = 0;
    if (GetRecU16(cursor, &version, proc) != 0 || GetRecU16(cursor, &type, proc) != 0 ||
        GetRecU32(cursor, &length, proc) != 0) {
      return false;
    }
    // A record cut short by the end of the data: there every header reads
    // as type 0xFFFF (no Office Drawing record has it) and version 15, a
    // container, and the walk would read nothing but the end for the rest
    // of the record's length.
    if (type == rec::kEndOfData) return false;
    if (type == rec::kDrawingClientAnchor) {
      uint16_t* words[] = {&anchor->flags,
                           &anchor->first_column,
                           &anchor->first_column_offset,
                           &anchor->first_row,
                           &anchor->first_row_offset,
                           &anchor->second_column,
                           &anchor->second_column_offset,
                           &anchor->second_row,
                           &anchor->second_row_offset};
      for (uint16_t* word : words) {
        if (GetRecU16(cursor, word, proc) != 0) return false;
      }
      return true;
    }
    if ((version & 0x000F) == rec::kDrawingContainerVersion) continue;
    if (length > cursor->left) return false;
    SkipRecBytes(cursor, length, proc);
  }
  return false;
}

bool ReadObjHeader(RecCursor* cursor, uint16_t* type, uint16_t* flags, XlProc* proc) {
  uint16_t id = 0;
  SkipRecBytes(cursor, 4, proc);
  return GetRecU16(cursor, type, proc) == 0 && GetRecU16(cursor, &id, proc) == 0 &&
         GetRecU16(cursor, flags, proc) == 0;
}

bool NextObjIsSupported(XlProc* proc) {
  const uint32_t back = MyTell(nullptr, proc);
  bool supported = false;
  for (;;) {
    RecCursor next{};
    OpenRecord(&next, proc);
    if (next.id == rec::kEndOfData || next.id == rec::kEof || next.id == rec::kMsoDrawing) break;
    if (next.id == rec::kObj) {
      uint16_t type = 0, flags = 0;
      supported = ReadObjHeader(&next, &type, &flags, proc) && (flags & kObjFlagHidden) == 0 &&
                  XlCheckIfSupportedObjectType(type, proc) != 0;
      break;
    }
    SkipRecRest(&next, proc);
  }
  MySeek(nullptr, static_cast<int32_t>(back), kBlockSeekSet, proc);
  return supported;
}

}  // namespace xl
