// The fields of one FONT record (see fonts.h for the layouts), read into a
// font-table slot by the font table pass and by the font lookup, which
// differ in a few rules.
#pragma once

#include <cstdint>

#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/tables/record_ids.h"

namespace xl {

enum class FontReadMode : uint8_t {
  kTablePass,  // the font table: underline kinds 0x21/0x22 as accounting
               // underlines; 134 and 136 name their Chinese sets
  kLookup,     // a refill: 0x21/0x22 as single and double underlines; 134
               // and 136 take the workbook's set; charset and colour of the
               // BIFF2 to BIFF4 layouts keep their values
};

inline bool IsFontRecord(uint16_t id) { return id == rec::kFont || id == rec::kFont3; }

// FontEntry attributes of a FONT record's low flags byte.
uint32_t FontAttributesOfFlags(uint8_t flags);

// Whether a FONT record of this id has the BIFF5 to BIFF8 layout.
bool HasBiff5FontLayout(uint16_t id, const XlProc* proc);

// Reads the fields in front of the name into `slot` and leaves the cursor at
// the name length. Returns the character-set byte of the BIFF5 to BIFF8
// layout, or -1 for the layouts without one.
int32_t ReadFontFields(RecCursor* cursor, FontReadMode mode, FontEntry* slot, XlProc* proc);

}  // namespace xl
