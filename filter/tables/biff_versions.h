// The file's BiffVersion (XlWorkState::BiffVersion): one small number that
// the open sets from the host's file-type identifier and the first BOF
// refines, and that every handler branches on.
//
// These are values, not the version bits of the record table
// (record_table.h's rec::kBiff2 ... rec::kBiff8, one bit a version), hence the
// kVersion prefix.
#pragma once

#include <cstdint>

namespace xl {

inline constexpr uint16_t kVersionBiff2Word7 = 0;  // BIFF2 whose BOF version word is 7
inline constexpr uint16_t kVersionBiff2 = 2;
inline constexpr uint16_t kVersionBiff3 = 3;
inline constexpr uint16_t kVersionBiff4 = 4;
inline constexpr uint16_t kVersionBiff5 = 5;  // BIFF5 and BIFF7 workbooks
inline constexpr uint16_t kVersionBiff8 = 6;
inline constexpr uint16_t kVersionChart2 = 0x20;  // chart files of BIFF2 to BIFF4
inline constexpr uint16_t kVersionChart3 = 0x30;
inline constexpr uint16_t kVersionChart4 = 0x40;

// BiffVersion of a workbook with a sheet table: BIFF5 and BIFF8. BIFF2 to
// BIFF4 files hold one sheet.
inline constexpr bool IsWorkbookVersion(uint16_t biff_version) {
  return biff_version == kVersionBiff5 || biff_version == kVersionBiff8;
}

// Either BIFF2 value, whatever the BOF's version word said.
inline constexpr bool IsBiff2Version(uint16_t biff_version) {
  return biff_version == kVersionBiff2Word7 || biff_version == kVersionBiff2;
}

// A chart file of BIFF2 to BIFF4 (kVersionChart2, 3, 4): the high nibble is set.
inline constexpr bool IsChartFileVersion(uint16_t biff_version) {
  return (biff_version & 0xF0) != 0;
}

}  // namespace xl
