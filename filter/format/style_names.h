// Style names: the STYLE records (0x0293) of a BIFF5 or BIFF8 workbook name
// its styles, a built-in style by a code and an outline level, a
// user-defined style by its own text. While the cell styles are sent, the
// style of an XF takes the handle of its registered name.
//
// STYLE record (little-endian):
//   u16  XF index: bits 0-11 the XF, bit 15 set for a built-in style
//   built-in:      u8 style code, u8 outline level (codes 1 and 2)
//   user-defined:  BIFF5: u8 length, 8-bit characters
//                  BIFF8: u16 length in characters, option byte (bit 0:
//                  16-bit characters), the characters
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

// Registers the name of the first STYLE record that points at XF
// `xf_index` (SoRegisterString, host character set UTF-16); the host writes
// the name's handle into *name_handle. No record, a built-in code above 7 or
// a damaged record registers nothing and leaves *name_handle as it was. The
// reader is left where it stood.
void GetStyleName(uint32_t xf_index, uint32_t* name_handle, XlProc* proc);

}  // namespace xl
