// The bundled sample workbook: a small BIFF8 workbook in a compound file.
//
// Globals: CODEPAGE 1200, WINDOW1, DATEMODE 0, the standard fonts, formats,
// XFs and Normal style, one custom FORMAT (164 "0.000") and three cell XFs
// (16 date m/d/yy, 17 "0.000", 18 bold), three BOUNDSHEETs and an SST.
// Sheets (DIMENSIONS, ROW, cells, WINDOW2 each):
//   "Numbers" visible: A1 NUMBER 1.5, B1 RK 3, C1 NUMBER 45000 as a date,
//             A2 LABELSST "Hello", B2 BOOLERR TRUE, C2 BOOLERR #DIV/0!,
//             A3 FORMULA =A1*2 with cached 3, B3 NUMBER 3.14159 as "0.000"
//   "Text"    visible: A1 LABELSST "Grüße" bold, B1 LABELSST "Ωmega ∑"
//             (16-bit), A2 RK 12.34 (hundredths), B2 NUMBER -7.25
//   "Hidden"  hidden: A1 LABELSST "hidden text", B1 RK 42
#pragma once

#include "tests/support/biff_writer.h"

namespace fixture {

// The records of the "Workbook" stream.
Records SampleWorkbookRecords();
// The compound file holding that stream.
Bytes SampleWorkbookFile();

}  // namespace fixture
