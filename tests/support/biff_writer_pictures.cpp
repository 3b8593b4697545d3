// The picture workbooks (see the header).
#include "tests/support/biff_writer_pictures.h"

#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_drawing.h"
#include "tests/support/biff_writer_objects.h"

namespace fixture {
namespace {

// The default cell XF, the first one behind the 15 style XFs.
constexpr uint16_t kXf = 15;

}  // namespace

Bytes PictureBook8() {
  // The group's data is 9878 bytes, cut into 4000, 4000 and 1878. The first picture covers bytes
  // 109 to 9108, the second 9178 to the end.
  const Records group =
      Group({Fbse({0x6E0, Picture(9000, 1)}), Fbse({0x46A, Picture(700, 2)})}, 4000);
  // The shapes name the BLIPs in reverse order, so pairing them by position gives the wrong
  // picture. Each shape stands directly before its OBJ.
  const Records sheet = {Dimensions(Biff::k8, 0, 1, 0, 1),
                         Number(0, 0, kXf, 1.5),
                         Shape(2, 1, 1),
                         Obj8(8),
                         Shape(1, 2, 2),
                         Obj8(8)};
  return Stream(Workbook(Biff::k8, {sheet}, group));
}

Bytes PictureBook5() {
  const ObjLook look{0, 10, 4, 0, 8, 7, 2};
  Records sheet = {Dimensions(Biff::k5, 0, 1, 0, 1), Number(0, 0, kXf, 1.5),
                   Obj5(8, 0, {2, 512, 2, 128, 4, 0, 2, 250}, look, 30)};
  const Records imdata = ImData(9, 9000);
  // The picture data has to follow its OBJ directly, since only this order ties them together.
  sheet.insert(sheet.end(), imdata.begin(), imdata.end());
  return Stream(Workbook(Biff::k5, {sheet}));
}

}  // namespace fixture
