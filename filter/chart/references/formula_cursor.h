// A bounded walk over the tokens of a formula stored in a record.
//
// A formula's length comes from the file: it is cut to what the record
// holds, and every byte a token takes is counted off it before the token is
// read, so a token that does not fit ends the walk instead of reading into
// the record's rest or the next record. Shared by the link formulas of
// charts and the print-area names.
#pragma once

#include <algorithm>
#include <cstdint>

#include "filter/frame/base/record_cursor.h"

namespace xl {

struct FormulaCursor {
  RecCursor* cursor;
  uint32_t left;  // the formula's bytes not yet read; the cursor holds at least as many
};

// The formula of `length` bytes that begins at the cursor.
inline FormulaCursor OpenFormula(RecCursor* cursor, uint32_t length) {
  return FormulaCursor{cursor, std::min(length, cursor->left)};
}

// Counts `count` bytes off the formula; false (nothing counted) when fewer
// are left.
[[nodiscard]] inline bool TakeFormulaBytes(FormulaCursor* f, uint32_t count) {
  if (f->left < count) return false;
  f->left -= count;
  return true;
}

// Reads of fields whose bytes TakeFormulaBytes already counted.
inline uint8_t FormulaU8(FormulaCursor* f, XlProc* proc) {
  uint8_t value = 0;
  if (GetRecU8(f->cursor, &value, proc) != 0) value = 0;
  return value;
}

inline uint16_t FormulaU16(FormulaCursor* f, XlProc* proc) {
  uint16_t value = 0;
  if (GetRecU16(f->cursor, &value, proc) != 0) value = 0;
  return value;
}

inline void SkipFormulaBytes(FormulaCursor* f, uint32_t count, XlProc* proc) {
  SkipRecBytes(f->cursor, count, proc);
}

// The token byte that comes next, counted off; false at the formula's end.
[[nodiscard]] inline bool NextFormulaToken(FormulaCursor* f, uint8_t* token, XlProc* proc) {
  if (!TakeFormulaBytes(f, 1)) return false;
  *token = FormulaU8(f, proc);
  return true;
}

// Tokens both walks know.
inline constexpr uint8_t kTokenUnion = 0x10;
inline constexpr uint8_t kTokenMemFunc = 0x29;  // u16 size; the enclosed tokens follow
inline constexpr uint8_t kTokenRef3d = 0x3A;
inline constexpr uint8_t kTokenArea3d = 0x3B;
inline constexpr uint8_t kTokenRefErr3d = 0x3C;
inline constexpr uint8_t kTokenAreaErr3d = 0x3D;
// Token sizes behind the token byte.
inline constexpr uint32_t kRef3dSize8 = 6;
inline constexpr uint32_t kArea3dSize8 = 10;
inline constexpr uint32_t kRef3dSize5 = 17;
inline constexpr uint32_t kArea3dSize5 = 20;
// BIFF8 column words and BIFF5 row words keep relative-reference flags in
// bits 14 and 15.
inline constexpr uint16_t kRefIndexMask = 0x3FFF;

}  // namespace xl
