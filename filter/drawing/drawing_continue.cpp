// TXO, offsets from the start of the record's data (BIFF8):
//   offset  size  field
//   0       2     options
//   2       2     orientation
//   4       6     reserved
//   10      2     cchText: the text's characters
//   12      2     cbRuns: the formatting runs' bytes
//   14      4     font index and reserved
// A TXO too short for its counts has no text; a text of 0 characters has
// neither text nor runs records.
#include "filter/drawing/drawing_continue.h"

#include "filter/frame/base/record_cursor.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {
namespace {

constexpr uint32_t kTxoCounts = 10;
constexpr uint8_t kWideCharacters = 0x01;

}  // namespace

void NoteDrawingRecord(DrawingFollow* follow) { *follow = DrawingFollow{kFollowDrawing, 0, 0}; }

void NoteObjRecord(DrawingFollow* follow) { *follow = DrawingFollow{kFollowObj, 0, 0}; }

void NoteOtherRecord(DrawingFollow* follow, bool begins_substream) {
  const bool behind_obj = begins_substream && follow->drawing == kFollowObj;
  *follow = DrawingFollow{behind_obj ? kFollowDrawing : kFollowNone, 0, 0};
}

void NoteTxo(DrawingFollow* follow, XlProc* proc) {
  XlData& d = proc->Data;
  RecCursor txo{d.RecordId, d.RecordLength, d.RecordLength, 0};
  uint16_t text = 0;
  uint16_t runs = 0;
  SkipRecBytes(&txo, kTxoCounts, proc);
  if (GetRecU16(&txo, &text, proc) != 0 || GetRecU16(&txo, &runs, proc) != 0) text = runs = 0;
  *follow = DrawingFollow{kFollowDrawing, text, text != 0 ? runs : 0u};
  SkipRecRest(&txo, proc);
  d.RecordLength = 0;
}

bool ContinueCarriesDrawing(DrawingFollow* follow, XlProc* proc) {
  XlData& d = proc->Data;
  if (follow->text_left == 0 && follow->runs_left == 0) return follow->drawing != kFollowNone;
  RecCursor part{d.RecordId, d.RecordLength, d.RecordLength, 0};
  if (follow->text_left != 0) {
    uint8_t options = 0;
    if (GetRecU8(&part, &options, proc) == 0) {
      const uint32_t width = (options & kWideCharacters) != 0 ? 2 : 1;
      const uint32_t chars = part.left / width;
      follow->text_left = chars < follow->text_left ? follow->text_left - chars : 0;
    } else {
      follow->text_left = 0;  // an empty CONTINUE ends what the text holds
    }
  } else {
    follow->runs_left = part.left < follow->runs_left ? follow->runs_left - part.left : 0;
  }
  SkipRecRest(&part, proc);
  d.RecordLength = 0;
  return false;
}

}  // namespace xl
