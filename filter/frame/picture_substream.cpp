// The picture sub-stream until it is built: it opens nothing.
#include "filter/frame/entry_points.h"

extern "C" BlockFile* VwDoSpecial(BlockFile* file, uint32_t, SpecialStream**, uint32_t, uint32_t,
                                  uint32_t, XlProc*) {
  return file;
}
