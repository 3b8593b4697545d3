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

// The identifiers the open reads, by the layout they name.
inline constexpr uint16_t kFileIdBiff2 = 1405;
inline constexpr uint16_t kFileIdBiff3 = 1415;
inline constexpr uint16_t kFileIdBiff4 = 1419;
inline constexpr uint16_t kFileIdBiff5 = 1424;
inline constexpr uint16_t kFileIdBiff4Headed = 1436;  // behind a 128-byte header
inline constexpr uint16_t kFileIdBiff5Headed = 1437;  // behind a 128-byte header
inline constexpr uint16_t kFileIdBiff8 = 1438;
inline constexpr uint16_t kFileIdChart2 = 1529;
inline constexpr uint16_t kFileIdChart3 = 1530;
inline constexpr uint16_t kFileIdChart4 = 1531;

// Whether the file's data begins behind a 128-byte header.
inline constexpr bool IsHeadedFileId(uint16_t id) {
  return id == kFileIdBiff4Headed || id == kFileIdBiff5Headed;
}

inline constexpr std::array<FileTypeEntry, 13> Xl5Id{{
    {kFileIdBiff2, kFileKindSheet, "Microsoft Excel"},
    {kFileIdBiff3, kFileKindSheet, "Microsoft Excel 3"},
    {kFileIdBiff4, kFileKindSheet, "Microsoft Excel 4"},
    {kFileIdBiff5, kFileKindSheet, "Microsoft Excel 5"},
    {kFileIdBiff4Headed, kFileKindSheet, "Microsoft Excel 4"},
    {kFileIdBiff5Headed, kFileKindSheet, "Microsoft Excel 5"},
    {kFileIdChart2, kFileKindChart, "Excel 2.x Chart"},
    {kFileIdChart3, kFileKindChart, "Excel 3.0 Chart"},
    {kFileIdChart4, kFileKindChart, "Excel 4.0 Chart"},
    {kFileIdBiff8, kFileKindSheet, "Microsoft Excel 97"},
    {1446, kFileKindSheet, "Microsoft Excel 2000"},
    {1448, kFileKindSheet, "Microsoft Excel 2002"},
    {1451, kFileKindSheet, "Microsoft Excel 2003"},
}};

// Size of the constant initialisation table (two built-in palettes and the
// rest), as the information entry point reports it.
inline constexpr uint16_t kXlInitSize = 792;

}  // namespace xl
