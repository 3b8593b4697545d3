// Tests of the record table's lookup: an id's row by version, the minimum
// lengths the filter's handlers check, ids the table does not know.
#include "filter/tables/record_table.h"

#include <gtest/gtest.h>

namespace {

namespace rec = xl::rec;

TEST(RecordTable, RowByIdAndVersion) {
  struct Case {
    uint16_t id;
    uint8_t version;
    const char* name;  // null: not known in that version
    uint16_t min_length;
  };
  const Case cases[] = {
      {rec::kRow2, rec::kBiff2, "ROW", 13},    {rec::kRow, rec::kBiff3, "ROW", 16},
      {rec::kRow, rec::kBiff8, "ROW", 16},     {rec::kRow, rec::kBiff2, nullptr, 0},
      {rec::kIndex2, rec::kBiff2, "INDEX", 8}, {rec::kIndex, rec::kBiff5, "INDEX", 12},
      {rec::kIndex, rec::kBiff8, "INDEX", 16}, {rec::kHlink, rec::kBiff8, "HLINK", 8},
      {rec::kHlink, rec::kBiff5, nullptr, 0},  {rec::kFont, rec::kBiff5, "FONT", 0},
      {rec::kFont, rec::kBiff3, nullptr, 0},   {rec::kEof, rec::kBiff4, "EOF", 0},
      {0x1234, rec::kBiffAll, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const rec::RecordInfo* info = rec::FindRecord(c.id, c.version);
    if (c.name == nullptr) {
      EXPECT_EQ(info, nullptr);
      continue;
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, c.name);
    EXPECT_EQ(info->min_length, c.min_length);
  }
}

}  // namespace
