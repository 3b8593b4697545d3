// Which CONTINUE records of a BIFF8 sheet carry drawing data.
//
// A sheet's Office Drawing data may go on in CONTINUE records (0x003C)
// behind an MSODRAWING, behind an OBJ, or behind a TXO (0x01B6) once the
// TXO's own CONTINUE records are read: first its text (cchText
// characters, each CONTINUE beginning with an option byte, bit 0 16-bit
// characters), then its formatting runs (cbRuns bytes). Such a CONTINUE
// holds the next shape's records, and the OBJ behind it takes its BLIP
// index and anchor from them. An embedded chart's substream (BOF to EOF)
// right behind its OBJ is passed over whole, and a CONTINUE right behind
// that EOF still holds the next shape, as one behind the OBJ would. A
// CONTINUE behind any other record is not drawing data.
#pragma once

#include <cstdint>

struct XlProc;

namespace xl {

inline constexpr uint16_t kFollowNone = 0;
inline constexpr uint16_t kFollowDrawing = 1;  // the records just read were drawing records
inline constexpr uint16_t kFollowObj = 2;      // ... and the last an OBJ

struct DrawingFollow {
  uint16_t drawing;    // kFollowNone, kFollowDrawing or kFollowObj
  uint32_t text_left;  // characters of a TXO's text still to come
  uint32_t runs_left;  // bytes of a TXO's formatting runs still to come
};

// After an MSODRAWING record: a CONTINUE behind it is drawing data.
void NoteDrawingRecord(DrawingFollow* follow);

// After an OBJ record: a CONTINUE behind it, or behind the substream that
// comes right after it, is drawing data.
void NoteObjRecord(DrawingFollow* follow);

// Before the scan reads any record but a CONTINUE (a drawing record notes
// itself once read; `begins_substream`: a BOF, whose substream the scan
// passes over up to its EOF). The record ends the drawing data, unless it
// begins the substream right behind an OBJ: the CONTINUE behind that
// substream's EOF is drawing data, one behind a second substream is not.
void NoteOtherRecord(DrawingFollow* follow, bool begins_substream);

// The TXO record the scan holds (RecordLength, the reader at its data):
// notes its text and runs and passes over the record.
void NoteTxo(DrawingFollow* follow, XlProc* proc);

// The CONTINUE record the scan holds. True when it carries drawing data:
// the caller then reads it as a drawing record. Otherwise it is passed over
// here (RecordLength 0), counted against a TXO's text or runs.
bool ContinueCarriesDrawing(DrawingFollow* follow, XlProc* proc);

}  // namespace xl
