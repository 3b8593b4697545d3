// Basic types shared by the filter and its host.
//
// Every argument that the host interface carries is a 32-bit word, except
// words that carry an address: routine pointers, record addresses, handles
// and the two user words are pointer-sized so that nothing is truncated on a
// 64-bit host. The two user words are opaque to the filter; a host usually
// passes its own context pointer in one of them.
#pragma once

#include <cstdint>

// The instance block. Its layout is private to the filter; the host only
// allocates it through the entry table and passes it back.
struct XlProc;

// A user word, handed back as the last two arguments of every output routine.
using SoUser = void*;

// Result codes of the stream entry points.
enum VwResult : int32_t {
  kVwOk = 0,
  kVwEnd = -1,            // end of a worksheet section or of the file; failed host read or seek
  kVwDamaged = -2,        // damaged or unsupported file
  kVwNothingToShow = -3,  // no section to show
  kVwPassword = -4,       // password-protected workbook: nothing is decrypted
  kVwNoWorkbook = -5,     // compound file without a workbook stream
  kVwNoMemory = -6,       // out of memory
  kVwPictureEnd = -9,     // end of picture data
};
