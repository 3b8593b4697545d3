// The stream entry points until the open, the section walk, the read steps
// and the picture sub-stream are built: the open refuses every file, the
// section, read, tell and seek entry points report the end, the close hands
// the file back and the picture sub-stream opens nothing.
#include "filter/frame/entry_points.h"

extern "C" {

int32_t VwStreamOpen(BlockFile*, uint16_t, uint32_t, FilterInfo*, XlProc*) { return kVwDamaged; }
int32_t VwStreamSection(BlockFile*, XlProc*) { return kVwEnd; }
int32_t VwStreamRead(BlockFile*, XlProc*) { return kVwEnd; }
int32_t VwStreamTell(BlockFile*, XlProc*) { return kVwEnd; }
int32_t VwStreamSeek(BlockFile*, XlProc*) { return kVwEnd; }
BlockFile* VwStreamClose(BlockFile* file, XlProc*) { return file; }
BlockFile* VwDoSpecial(BlockFile* file, uint32_t, SpecialStream**, uint32_t, uint32_t, uint32_t,
                       XlProc*) {
  return file;
}

}  // extern "C"
