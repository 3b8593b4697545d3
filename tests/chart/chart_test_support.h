// Running hand-built chart fixtures through the filter for the chart tests:
// where a record landed, the chart header the announcement sent, and a brief
// form of the chart calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "core/common/so_routines.h"
#include "filter/frame/base/record_cursor.h"
#include "tests/support/biff_writer.h"
#include "tests/support/filter_run.h"

namespace chart_test {

// The host's file-type identifiers of BIFF8 and BIFF5 workbooks.
inline constexpr uint16_t kBiff8Book = 1438;
inline constexpr uint16_t kBiff5Book = 1424;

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

// The calls of the chart readers with their payloads: "A47B[0 2FF8787 0]"
// (chart calls, payload words in hex; no brackets without a payload),
// "'Series1'" (a run of SoEmitChar), "^13" (SoEmitControl), "R[1 2 3]/9"
// (SoCellReference: sheet, column, row in decimal, then its flags),
// "T+A0150000:5" / "T-..." (tags, class and id in hex), "G" (a graphic),
// "X2" (SoAbort), "V14[19]" (SoCellValue: type, words in hex), and the text
// style calls as "color(1,2000000)", "font(5)", "size(10)", "charset(hex)";
// checkpoints and every other call are left out.
inline std::vector<std::string> Detailed(const std::vector<host::RecordedCall>& calls) {
  std::vector<std::string> out;
  char text[64];
  auto words = [](const std::vector<uint8_t>& value) {
    std::string list;
    for (std::size_t i = 0; i + 4 <= value.size(); i += 4) {
      uint32_t word = 0;
      std::memcpy(&word, value.data() + i, 4);
      char hex[16];
      std::snprintf(hex, sizeof hex, "%X", word);
      list += (list.empty() ? "" : " ") + std::string(hex);
    }
    return list;
  };
  for (const host::RecordedCall& call : calls) {
    switch (call.id) {
      case kSoChartObject:
      case kSoChartAttribute: {
        std::snprintf(text, sizeof text, "%c%X", call.id == kSoChartObject ? 'O' : 'A',
                      call.words[0]);
        std::string token = text;
        if (!call.value.empty()) token += "[" + words(call.value) + "]";
        out.push_back(token);
        break;
      }
      case kSoEmitChar: {
        std::string chars = "'";
        for (uint32_t unit : call.units) {
          if (unit >= 0x20 && unit < 0x7F) {
            chars += static_cast<char>(unit);
          } else {
            std::snprintf(text, sizeof text, "\\u%04X", unit);
            chars += text;
          }
        }
        out.push_back(chars + "'");
        break;
      }
      case kSoEmitControl:
        out.push_back("^" + std::to_string(call.words[0]));
        break;
      case kSoCellReference: {
        ChartCellRef ref{};
        if (call.value.size() == sizeof ref) std::memcpy(&ref, call.value.data(), sizeof ref);
        std::snprintf(text, sizeof text, "R[%u %u %u]/%u", ref.sheet, ref.column, ref.row,
                      call.words[3]);
        out.push_back(text);
        break;
      }
      case kSoOpenTag:
      case kSoCloseTag:
        std::snprintf(text, sizeof text, "T%c%X:%X", call.id == kSoOpenTag ? '+' : '-',
                      call.words[0], call.words[1]);
        out.push_back(text);
        break;
      case kSoEmbeddedGraphic:
        out.push_back("G");
        break;
      case kSoAbort:
        out.push_back("X" + std::to_string(call.words[0]));
        break;
      case kSoCellValue:
        out.push_back("V" + std::to_string(call.words[0]) + "[" + words(call.value) + "]");
        break;
      case kSoSetTextColor:
        std::snprintf(text, sizeof text, "color(%u,%X)", call.words[0], call.words[1]);
        out.push_back(text);
        break;
      case kSoSetFont:
        out.push_back("font(" + std::to_string(call.words[0]) + ")");
        break;
      case kSoSetFontSize:
        out.push_back("size(" + std::to_string(call.words[0]) + ")");
        break;
      case kSoSetCharset:
        std::snprintf(text, sizeof text, "charset(%X)", call.words[0]);
        out.push_back(text);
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

// A file opened and its first section announced (so the chart pre-scan
// ran), the recorder in a part of its own, for calling chart readers
// directly.
struct Announced {
  testing_support::FilterRun run;
  fixture::Laid laid;
  fixture::Records records;
  Announced(const fixture::Records& file, uint16_t file_id)
      : run(fixture::Stream(file)), laid(fixture::Lay(file)), records(file) {
    EXPECT_EQ(run.Open(file_id), 0);
    EXPECT_EQ(run.Section(), 0);
    host::RecorderBeginPart(&run.rec, "call");
  }
  // The reader on the n-th record with id `id`, its header read.
  xl::RecCursor At(uint16_t id, std::size_t n = 0) {
    xl::RecCursor cursor{};
    xl::MySeek(nullptr, static_cast<int32_t>(OffsetOf(records, laid, id, n)), kBlockSeekSet,
               run.proc);
    xl::OpenRecord(&cursor, run.proc);
    return cursor;
  }
  std::string Calls() { return Join(Detailed(run.Calls())); }
};

}  // namespace chart_test
