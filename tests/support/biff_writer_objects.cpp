/*
 * Builds the object, picture and chart records of the older sheets from fixed layouts and computed
 * filler, so equal arguments give equal bytes. An object and its picture data are separate
 * results, and the caller places them in the sheet in the right order.
 */
#include "tests/support/biff_writer_objects.h"

#include "tests/support/biff_writer_bytes.h"

namespace fixture {

Record Obj5(uint16_t type, uint16_t flags, const ObjAnchor& a, const ObjLook& look,
            std::size_t own) {
  Bytes own_bytes(own);
  // Runs from 0xA0 to 0xBE and repeats after 31 bytes, so no byte is zero.
  for (std::size_t i = 0; i < own; ++i) own_bytes[i] = static_cast<uint8_t>(0xA0 + i % 31);
  // The object id is 7 in each record, so several objects on one sheet share it.
  return rec(kIdObj, Cat({U32(1),
                          U16(type),
                          U16(7),
                          U16(flags),
                          U16(a.left_column),
                          U16(a.left_dx),
                          U16(a.top_row),
                          U16(a.top_dy),
                          U16(a.right_column),
                          U16(a.right_dx),
                          U16(a.bottom_row),
                          U16(a.bottom_dy),
                          Bytes(8, 0),
                          U8(look.background),
                          U8(look.foreground),
                          U8(look.pattern),
                          U8(look.automatic),
                          U8(look.line_colour),
                          U8(look.line_style),
                          U8(look.line_weight),
                          own_bytes}));
}

Record ObjCut(const Record& obj, std::size_t length) {
  Record cut = obj;
  // Only shortens: a `length` beyond the data leaves the record as it is, where a bare resize
  // would pad it with zeros.
  if (length < cut.data.size()) cut.data.resize(length);
  return cut;
}

Records ImData(uint16_t format, std::size_t size) {
  Bytes picture(size);
  for (std::size_t i = 0; i < size; ++i) picture[i] = static_cast<uint8_t>(i * 7 + 1);
  // The size field counts the picture alone, not the 8 bytes before it. A picture of 9000 bytes
  // makes 9008 bytes of data, which at 2080 per record needs an IMDATA and four CONTINUEs.
  const Record whole =
      rec(kIdImData, Cat({U16(format), U16(1), U32(static_cast<uint32_t>(size)), picture}));
  return SplitContinue(whole, kMaxData5);
}

Records EmbeddedChart(Biff version) {
  return Substream(version, BofType::kChart, {rec(0x1002, Bytes(16, 0))});
}

}  // namespace fixture
