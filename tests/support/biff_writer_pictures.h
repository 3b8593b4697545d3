// Workbooks whose pictures a host reads through the picture stream: the
// fixed files of the picture fuzz target, each a BIFF workbook stream.
#pragma once

#include "tests/support/biff_writer.h"

namespace fixture {

// BIFF8: two BLIPs in a store cut every 4000 bytes (the first, 9000 bytes,
// runs over three records; the second, 700, follows it in the third), each
// shown by a shape over a cell.
Bytes PictureBook8();
// BIFF5: one IMDATA bitmap of 9000 bytes, cut into CONTINUE records, under
// its picture OBJ.
Bytes PictureBook5();

}  // namespace fixture
