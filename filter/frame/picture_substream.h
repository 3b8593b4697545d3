// The picture sub-stream: the bytes of one picture of the open file, read
// by the host through the routines of a file handle.
//
// The filter reports where a picture's bytes begin (an IMDATA record of a
// BIFF2 to BIFF5 sheet, or a BLIP inside the BIFF8 drawing group); the host
// asks VwDoSpecial for a stream there and reads it with close, read, seek,
// tell and info, the first words of the stream being laid out as a
// BlockFile. The stream joins the data of the picture's records (IMDATA
// 0x007F only at its start, CONTINUE 0x003C, MSODRAWINGGROUP 0x00EB) into
// one sequence, without their headers, and ends at the picture's end: a
// BLIP stream after the BLIP's own bytes, an IMDATA stream at the first
// record that does not continue it.
//
// Invariants:
//   1. Each stream keeps its own place in the workbook stream, and every
//      routine puts the instance's reader back where it found it: streams,
//      read steps and output callbacks may interleave.
//   2. Nothing is delivered from outside the picture's records or past the
//      end of the workbook stream.
//   3. A stream works only during the open it was made in (the instance's
//      OpenGeneration); afterwards every routine but close returns -9. The
//      host closes its streams; closing the file does not free them.
#pragma once

#include <cstdint>

#include "core/common/block_file.h"
#include "core/common/vw_entry.h"

struct XlProc;

struct SpecialStream {
  BlockFile file;  // close, read, 0, seek, tell, info; open: the given handle's
  SpecialStream* self;
  uint32_t start;            // the data offset given to VwDoSpecial
  uint32_t position;         // picture bytes delivered or passed over (what tell reports)
  uint32_t record_data;      // bytes of the current record that belong to the picture
  uint32_t bytes_left;       // of those, not yet read
  uint16_t record_id;        // id of the current record
  uint16_t record_length;    // its length (a BLIP's: its bytes in its first record)
  uint32_t arguments[6];     // the arguments of VwDoSpecial after the file handle
  uint32_t first_record_id;  // 0x00EB for a BLIP stream, else the id at start
  uint32_t at;               // the stream's offset in the workbook stream
  uint32_t blip_size;        // a BLIP stream: all the BLIP's bytes; the stream ends there
  uint32_t blip_first;       // of those, the bytes in the record that holds the first
  uint32_t generation;       // the instance's OpenGeneration when the stream was made
  XlProc* proc;              // the instance whose file the stream reads
};

namespace xl {

inline constexpr int32_t kSpecialEnd = -9;
inline constexpr int32_t kSpecialNoInfo = -7;
inline constexpr uint32_t kSpecialBlipRecordId = 0x00EB;

int32_t SpecialClose(SpecialStream* stream);
int32_t SpecialRead(SpecialStream* stream, void* destination, int32_t count, uint32_t* delivered);
int32_t SpecialSeek(SpecialStream* stream, uint16_t whence, int32_t offset);
int32_t SpecialTell(SpecialStream* stream, uint32_t* position);
int32_t SpecialGetInfo(SpecialStream* stream, uint32_t code, void* answer);
// Position a stream at its start: on its BLIP's first byte, or on the
// IMDATA record whose header is at start (-9 when there is none).
int32_t SpecialOpenBlip(SpecialStream* stream);
int32_t SpecialOpenIMData(SpecialStream* stream);
// Moves to the next record of the picture: 0, or -9 at its end.
int32_t SpecialGetNextRecord(SpecialStream* stream, XlProc* proc);

}  // namespace xl
