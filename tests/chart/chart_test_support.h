// Running hand-built chart fixtures through the filter for the chart tests:
// where a record landed, the chart header the announcement sent, and a brief
// form of the chart calls.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "core/common/so_routines.h"
#include "tests/support/biff_writer.h"
#include "tests/support/filter_run.h"

namespace chart_test {

// The header offset of the n-th record (0-based) with id `id` in the laid
// stream; 0xFFFFFFFF when there is none.
inline uint32_t OffsetOf(const fixture::Records& records, const fixture::Laid& laid, uint16_t id,
                         std::size_t n = 0) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].id != id) continue;
    if (n == 0) return laid.offsets[i];
    --n;
  }
  return 0xFFFFFFFF;
}

// The record of the last SoChartHeader among `calls`, zero-filled when none.
inline ChartSectionHeader HeaderOf(const std::vector<host::RecordedCall>& calls) {
  ChartSectionHeader header{};
  for (const host::RecordedCall& call : calls) {
    if (call.id == kSoChartHeader && call.value.size() == sizeof header)
      std::memcpy(&header, call.value.data(), sizeof header);
  }
  return header;
}

// The u32 payload of a recorded chart call.
inline uint32_t PayloadWord(const host::RecordedCall& call, std::size_t index = 0) {
  uint32_t word = 0;
  if (call.value.size() >= (index + 1) * 4) std::memcpy(&word, call.value.data() + index * 4, 4);
  return word;
}

// Chart calls as "O410", "A414=1" (attributes and 4-byte objects with their
// word), "O493[25,0,...]" for the default bar spacing, "C10", "C3", "C2",
// "T+FFFD"/"T-FFFD" for a default text tag opened/closed, "V" for a value;
// other calls are left out.
inline std::vector<std::string> ChartTokens(const std::vector<host::RecordedCall>& calls) {
  std::vector<std::string> out;
  char text[64];
  for (const host::RecordedCall& call : calls) {
    switch (call.id) {
      case kSoChartObject:
      case kSoChartAttribute: {
        const char kind = call.id == kSoChartObject ? 'O' : 'A';
        if (call.words[1] == 4) {
          std::snprintf(text, sizeof text, "%c%X=%u", kind, call.words[0], PayloadWord(call));
        } else if (call.words[0] == 0x493) {
          std::snprintf(text, sizeof text, "O493[%u,%u]", PayloadWord(call, 0),
                        PayloadWord(call, 7));
        } else {
          std::snprintf(text, sizeof text, "%c%X", kind, call.words[0]);
        }
        out.push_back(text);
        break;
      }
      case kSoCheckpoint:
        out.push_back("C" + std::to_string(call.words[0]));
        break;
      case kSoOpenTag:
      case kSoCloseTag:
        std::snprintf(text, sizeof text, "T%c%X", call.id == kSoOpenTag ? '+' : '-',
                      call.words[1] & 0xFFFF);
        out.push_back(text);
        break;
      case kSoCellValue:
        out.push_back("V");
        break;
      default:
        break;
    }
  }
  return out;
}

inline std::string Join(const std::vector<std::string>& tokens) {
  std::string text;
  for (const std::string& token : tokens) {
    if (!text.empty()) text += ' ';
    text += token;
  }
  return text;
}

}  // namespace chart_test
