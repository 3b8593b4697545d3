// The sweep's aimed damage (host/sweep/sweep_aims.h, sweep_cases.h): the
// walks find each structure at the file offsets where its bytes lie, across
// CONTINUE records and compound-file sectors, and an aimed case changes only
// bytes of the structure it names.
#include "host/sweep/sweep_aims.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "host/sweep/sweep_cases.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_drawing.h"
#include "tests/support/biff_writer_objects.h"
#include "tests/support/cfb_writer.h"
#include "tests/support/property_writer.h"

namespace {

using fixture::Biff;
using fixture::Bytes;
using fixture::Records;
using host::SweepAim;

constexpr uint16_t kXf = 15;

const std::vector<uint64_t>& Aims(const host::SweepLayout& layout, SweepAim aim) {
  return layout.aims[static_cast<std::size_t>(aim)];
}

// A BIFF8 workbook in a compound file: a drawing group whose second BLIP
// lies past a CONTINUE, a shape with its OBJ, an embedded chart, and a
// summary property stream.
Bytes Biff8WithEverything() {
  const Records group = fixture::Group({fixture::Fbse({0x6E0, fixture::Picture(5000, 1)}),
                                        fixture::Fbse({0x46A, fixture::Picture(700, 2)})},
                                       4000);
  Records sheet = {fixture::Dimensions(Biff::k8, 0, 2, 0, 2), fixture::Number(0, 0, kXf, 1.5),
                   fixture::Shape(1, 1, 1), fixture::Obj8(8)};
  const Records chart = fixture::EmbeddedChart(Biff::k8);
  sheet.insert(sheet.end(), chart.begin(), chart.end());
  const Bytes stream = fixture::Stream(fixture::Workbook(Biff::k8, {sheet}, group));
  fixture::PropStreamLayout props;
  props.sections.push_back({fixture::kSummaryFmtid, {{2, fixture::VtLpstr({'T', 'i', 0})}}});
  return fixture::WriteCompoundFile(
      {{u"Workbook", stream}, {u"\005SummaryInformation", fixture::WritePropertyStream(props)}});
}

// A plain BIFF5 sheet with an IMDATA picture after a picture OBJ.
Bytes Biff5Picture() {
  const fixture::ObjLook look{0, 10, 4, 0, 8, 7, 2};
  Records sheet = {fixture::Dimensions(Biff::k5, 0, 1, 0, 1), fixture::Number(0, 0, kXf, 1.5),
                   fixture::Obj5(8, 0, {2, 512, 2, 128, 4, 0, 2, 250}, look, 30)};
  const Records imdata = fixture::ImData(9, 2500);
  sheet.insert(sheet.end(), imdata.begin(), imdata.end());
  return fixture::Stream(fixture::Workbook(Biff::k5, {sheet}));
}

// Offsets o of `aims` at which the file holds `word` at o + `skip`, the
// `width` bytes from o on all aimed at.
std::size_t WordsAimed(const Bytes& bytes, const std::vector<uint64_t>& aims, uint16_t word,
                       uint64_t skip = 0, uint64_t width = 2) {
  const std::set<uint64_t> set(aims.begin(), aims.end());
  std::size_t n = 0;
  for (uint64_t at : aims) {
    bool all = at + skip + 1 < bytes.size();
    for (uint64_t i = 0; i < width && all; ++i) all = set.count(at + i) != 0;
    n += all && bytes[at + skip] == (word & 0xFF) && bytes[at + skip + 1] == word >> 8;
  }
  return n;
}

TEST(SweepAims, EachStructureIsFoundWhereItsBytesLie) {
  const Bytes book = Biff8WithEverything();
  const host::SweepLayout layout = host::SweepFindLayout(book, 0);
  for (SweepAim aim : {SweepAim::kChart, SweepAim::kGroup, SweepAim::kDrawing, SweepAim::kObj,
                       SweepAim::kProperties})
    EXPECT_FALSE(Aims(layout, aim).empty()) << host::SweepAimName(aim);
  EXPECT_TRUE(Aims(layout, SweepAim::kImData).empty());
  // Both FBSE headers whole (8 bytes, type 0xF007 at 2), the second one
  // behind the CONTINUE that splits the first BLIP: the joined data maps
  // back record by record.
  EXPECT_EQ(WordsAimed(book, Aims(layout, SweepAim::kGroup), 0xF007, 2, 8), 2u);
  // The property stream, in the mini stream: its byte-order word.
  EXPECT_EQ(WordsAimed(book, Aims(layout, SweepAim::kProperties), 0xFFFE), 1u);

  const Bytes plain = Biff5Picture();
  const host::SweepLayout plain_layout = host::SweepFindLayout(plain, 0);
  EXPECT_TRUE(Aims(plain_layout, SweepAim::kProperties).empty());
  EXPECT_TRUE(Aims(plain_layout, SweepAim::kGroup).empty());
  // The OBJ's type word (8, a picture) and the IMDATA header's format (9).
  EXPECT_EQ(WordsAimed(plain, Aims(plain_layout, SweepAim::kObj), 8), 1u);
  EXPECT_GE(WordsAimed(plain, Aims(plain_layout, SweepAim::kImData), 9), 1u);
}

TEST(SweepAims, AimedCasesChangeOnlyTheirStructure) {
  for (const Bytes& bytes : {Biff8WithEverything(), Biff5Picture()}) {
    const host::SweepLayout layout = host::SweepFindLayout(bytes, 0);
    std::set<SweepAim> seen;
    for (const host::SweepCase& c : host::SweepCases(bytes, layout, 16, 32)) {
      if (c.aim == SweepAim::kNone) continue;
      seen.insert(c.aim);
      const std::vector<uint64_t>& aims = Aims(layout, c.aim);
      const std::vector<uint8_t> damaged = host::SweepCaseBytes(bytes, layout, c);
      if (c.kind == host::SweepKind::kCut) {
        EXPECT_TRUE(std::binary_search(aims.begin(), aims.end(), c.value - 1))
            << host::SweepCaseName(c);
        continue;
      }
      ASSERT_EQ(damaged.size(), bytes.size());
      bool changed = false;
      for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (damaged[at] == bytes[at]) continue;
        changed = true;
        EXPECT_TRUE(std::binary_search(aims.begin(), aims.end(), at))
            << host::SweepCaseName(c) << " changed " << at;
      }
      EXPECT_TRUE(changed) << host::SweepCaseName(c);
    }
    // 32 flips give ten aimed ones: every kind the file holds gets some.
    std::size_t kinds = 0;
    for (std::size_t k = 1; k < host::kSweepAimKinds; ++k) kinds += !layout.aims[k].empty();
    EXPECT_EQ(seen.size(), kinds);
  }
}

}  // namespace
