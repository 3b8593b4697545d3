// The accepted file-type identifiers, `Xl5Id`.
//
// The host names the type of the file it opens by one of these identifiers;
// the open refuses any other. `VwGetInfo` reports them in this order, and the
// open reports the entry's name back to the host.
#pragma once

#include <array>
#include <cstdint>

namespace xl {

struct FileTypeEntry {
  uint16_t id;
  uint8_t kind;  // 0x79 worksheet or workbook, 0x08 chart; not read by the filter
  const char* name;
};

inline constexpr uint8_t kFileKindSheet = 0x79;
inline constexpr uint8_t kFileKindChart = 0x08;

inline constexpr std::array<FileTypeEntry, 13> Xl5Id{{
    {1405, kFileKindSheet, "Microsoft Excel"},
    {1415, kFileKindSheet, "Microsoft Excel 3"},
    {1419, kFileKindSheet, "Microsoft Excel 4"},
    {1424, kFileKindSheet, "Microsoft Excel 5"},
    {1436, kFileKindSheet, "Microsoft Excel 4"},
    {1437, kFileKindSheet, "Microsoft Excel 5"},
    {1529, kFileKindChart, "Excel 2.x Chart"},
    {1530, kFileKindChart, "Excel 3.0 Chart"},
    {1531, kFileKindChart, "Excel 4.0 Chart"},
    {1438, kFileKindSheet, "Microsoft Excel 97"},
    {1446, kFileKindSheet, "Microsoft Excel 2000"},
    {1448, kFileKindSheet, "Microsoft Excel 2002"},
    {1451, kFileKindSheet, "Microsoft Excel 2003"},
}};

// Size of the constant initialisation table (two built-in palettes and the
// rest), as the information entry point reports it.
inline constexpr uint16_t kXlInitSize = 792;

}  // namespace xl
