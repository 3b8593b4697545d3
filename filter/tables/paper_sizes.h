// Paper sizes by SETUP paper-size code, in twips, portrait (width, height).
// Codes 0 to 43 have an entry; any other code, and a SETUP whose printer
// data is marked invalid, stands for Letter (code 1).
#pragma once

#include <array>
#include <cstdint>

namespace xl {

struct PaperSize {
  uint32_t width;   // twips
  uint32_t height;  // twips
};

inline constexpr PaperSize kLetterPaper{12240, 15840};

// clang-format off
inline constexpr std::array<PaperSize, 44> PaperSizeTable{{
  {12240, 15840}, {12240, 15840}, {12240, 15840}, {15840, 24480},  //  0 -  3
  {24480, 15840}, {12240, 20160}, { 7920, 12240}, {10440, 15120},  //  4 -  7
  {16837, 23811}, {11905, 16837}, {11905, 16837}, { 8390, 11905},  //  8 - 11
  {14570, 20636}, {10318, 14570}, {12240, 18720}, {12188, 15590},  // 12 - 15
  {14400, 20160}, {15840, 24480}, {12240, 15840}, { 5580, 12780},  // 16 - 19
  { 5940, 13680}, { 6480, 14940}, { 6480, 15840}, { 7200, 16560},  // 20 - 23
  {12240, 15840}, {12240, 15840}, {12240, 15840}, { 6236, 12472},  // 24 - 27
  { 9184, 12982}, {12982, 18368}, { 9184, 12982}, { 6462,  9184},  // 28 - 31
  { 6462, 12982}, {14173, 20012}, { 9977, 14173}, { 9977,  7086},  // 32 - 35
  { 6236, 13039}, { 5580, 10800}, { 5220,  9360}, {21420, 15840},  // 36 - 39
  {12240, 17280}, {12240, 18720}, {12240, 18720}, { 5669,  8390},  // 40 - 43
}};
// clang-format on

static_assert(PaperSizeTable.size() == 44);

// The size of paper code `code`; Letter for a code without an entry.
inline constexpr PaperSize GetPaperSize(uint16_t code) {
  return code < PaperSizeTable.size() ? PaperSizeTable[code] : kLetterPaper;
}

}  // namespace xl
