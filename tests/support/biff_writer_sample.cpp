// The bundled sample workbook (see biff_writer_sample.h for its content).
#include "tests/support/biff_writer_sample.h"

#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_formats.h"

namespace fixture {

namespace {

// These numbers are positions in the XF list that `Globals` writes: own XFs count from 16 in the
// order they are passed, so a change there must be repeated here.
constexpr uint16_t kXfDefault = 15;
constexpr uint16_t kXfDate = 16;
constexpr uint16_t kXfThreeDecimals = 17;
constexpr uint16_t kXfBold = 18;
constexpr uint8_t kErrorDiv0 = 0x07;

// Token bytes of =A1*2: tRefV (0x44) row 0, column 0 with both relative
// bits set, tInt (0x1E) 2, tMul (0x05).
Bytes FormulaA1Times2() { return Cat({U8(0x44), U16(0), U16(0xC000), U8(0x1E), U16(2), U8(0x05)}); }

Records Globals() {
  Records out{Codepage(1200), Window1(0), DateMode(false)};
  // Format 14 is built in and needs no FORMAT record, while 164 must be passed along with the XF
  // that uses it. Font 5 is the fifth record because index 4 is skipped.
  out = Join(
      {out, StandardFormatting8({Format8(164, u"0.000")},
                                {Xf8(0, 14, false),     // 16: built-in m/d/yy
                                 Xf8(0, 164, false),    // 17: "0.000"
                                 Xf8(5, 0, false)})});  // 18: bold font (the fifth FONT record)
  // The sheets' order here must match the order of their substreams in `SampleWorkbookRecords`.
  out.push_back(BoundSheet(Biff::k8, u"Numbers"));
  out.push_back(BoundSheet(Biff::k8, u"Text"));
  out.push_back(BoundSheet(Biff::k8, u"Hidden", Visibility::kHidden));
  // The LABELSST cells refer to these strings by position, from 0 for "Hello" to 3 for "hidden
  // text", so inserting one in front shifts the cells' texts.
  return Join({out, Sst({{u"Hello"}, {u"Grüße"}, {u"Ωmega ∑"}, {u"hidden text"}})});
}

Records NumbersSheet() {
  // The ends in DIMENSIONS and ROW are exclusive: 0 to 3 covers rows 0 to 2. The value 45000 is a
  // date only through its XF, and the formula's cached 3.0 has to equal A1 * 2 with A1 at 1.5.
  return {Dimensions(Biff::k8, 0, 3, 0, 3),
          Row(0, 0, 3),
          Row(1, 0, 3),
          Row(2, 0, 2),
          Number(0, 0, kXfDefault, 1.5),
          Rk(0, 1, kXfDefault, RkInt(3)),
          Number(0, 2, kXfDate, 45000),
          LabelSst(1, 0, kXfDefault, 0),
          BoolErr(1, 1, kXfDefault, 1),
          BoolErr(1, 2, kXfDefault, kErrorDiv0, true),
          FormulaNumber(2, 0, kXfDefault, 3.0, FormulaA1Times2()),
          Number(2, 1, kXfThreeDecimals, 3.14159),
          Window2(true)};
}

Records TextSheet() {
  // The hundredths RK stores the integer 1234 and a flag to divide by 100, giving 12.34. Only the
  // first sheet passes true to `Window2`, in line with active tab 0 in WINDOW1.
  return {Dimensions(Biff::k8, 0, 2, 0, 2),
          Row(0, 0, 2),
          Row(1, 0, 2),
          LabelSst(0, 0, kXfBold, 1),
          LabelSst(0, 1, kXfDefault, 2),
          Rk(1, 0, kXfDefault, RkIntHundredths(1234)),
          Number(1, 1, kXfDefault, -7.25),
          Window2(false)};
}

Records HiddenSheet() {
  // String 3 is used by this sheet alone, so its text can be found only by reading a hidden sheet.
  return {Dimensions(Biff::k8, 0, 1, 0, 2), Row(0, 0, 2), LabelSst(0, 0, kXfDefault, 3),
          Rk(0, 1, kXfDefault, RkInt(42)), Window2(false)};
}

}  // namespace

Records SampleWorkbookRecords() {
  // The globals come first, as a reader needs their strings and XFs to interpret the cells.
  return Join({Substream(Biff::k8, BofType::kGlobals, Globals()),
               Substream(Biff::k8, BofType::kWorksheet, NumbersSheet()),
               Substream(Biff::k8, BofType::kWorksheet, TextSheet()),
               Substream(Biff::k8, BofType::kWorksheet, HiddenSheet())});
}

Bytes SampleWorkbookFile() { return InCompoundFile(Stream(SampleWorkbookRecords())); }

}  // namespace fixture
