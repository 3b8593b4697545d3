// The bounded record cursor, over the buffered reader.
#include "filter/frame/base/record_cursor.h"

#include "filter/frame/base/reader.h"

namespace xl {

void OpenRecord(RecCursor* cursor, XlProc* proc) {
  cursor->start = MyTell(nullptr, proc);
  cursor->id = GetInt(nullptr, proc);
  cursor->length = GetInt(nullptr, proc);
  cursor->left = cursor->length;
}

int32_t GetRecBytes(RecCursor* cursor, std::span<uint8_t> destination, XlProc* proc) {
  if (cursor->left < destination.size()) return kRecShort;
  cursor->left -= static_cast<uint32_t>(destination.size());
  // Byte by byte: a record cut off by the end of the data gives zeros here.
  for (uint8_t& byte : destination) {
    const int32_t c = xlgetc(nullptr, proc);
    byte = c < 0 ? 0 : static_cast<uint8_t>(c);
  }
  return 0;
}

}  // namespace xl
