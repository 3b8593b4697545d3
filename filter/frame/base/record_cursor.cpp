// The bounded record cursor, over the buffered reader.
#include "filter/frame/base/record_cursor.h"

#include <algorithm>

#include "core/common/block_file.h"
#include "filter/frame/base/reader.h"

namespace xl {

void OpenRecord(RecCursor* cursor, XlProc* proc) {
  cursor->start = MyTell(nullptr, proc);
  cursor->id = GetInt(nullptr, proc);
  cursor->length = GetInt(nullptr, proc);
  cursor->left = cursor->length;
}

int32_t GetRecU8(RecCursor* cursor, uint8_t* value, XlProc* proc) {
  if (cursor->left < 1) return kRecShort;
  cursor->left -= 1;
  *value = static_cast<uint8_t>(xlgetc(nullptr, proc));
  return 0;
}

int32_t GetRecU16(RecCursor* cursor, uint16_t* value, XlProc* proc) {
  if (cursor->left < 2) return kRecShort;
  cursor->left -= 2;
  *value = GetInt(nullptr, proc);
  return 0;
}

int32_t GetRecU32(RecCursor* cursor, uint32_t* value, XlProc* proc) {
  if (cursor->left < 4) return kRecShort;
  cursor->left -= 4;
  *value = GetLong(nullptr, proc);
  return 0;
}

void SkipRecBytes(RecCursor* cursor, uint32_t count, XlProc* proc) {
  const uint32_t n = std::min(count, cursor->left);
  cursor->left -= n;
  if (n > 0) MySeek(nullptr, static_cast<int32_t>(n), kBlockSeekCur, proc);
}

void SkipRecRest(RecCursor* cursor, XlProc* proc) { SkipRecBytes(cursor, cursor->left, proc); }

}  // namespace xl
