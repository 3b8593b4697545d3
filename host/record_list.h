// A listing of a workbook stream's records, one line each, for looking at a
// file the way the filter walks it:
//
// clang-format off
//   offset    id    name                 length  first bytes                                      section
//   00000000  0809  BOF                      16  00 06 05 00 ...                                  globals
// clang-format on
//
// offset and id in hex, the name from the filter's record table
// (filter/tables/record_table.h) for the version the last BOF gave ("?" for
// an id the table does not know there), the payload length as the header
// says it, its first 16 bytes (those the stream holds), and the section the
// record belongs to, by BOF/EOF nesting:
//   globals                        the first substream when it is the
//                                  workbook globals (or a workspace)
//   sheet N "name"                 the N-th substream at depth 0 otherwise;
//                                  the name from the BOUNDSHEET whose offset
//                                  is the BOF's, when one gives it
//   embedded chart in sheet N ...  a chart substream inside another; another
//                                  nested type says "substream TYPE in ..."
// A BOF line names the section it opens, an EOF line the one it closes.
//
// The walk is bounded by the stream: each record moves it on by at least its
// 4-byte header, and nesting deeper than kRecordListMaxDepth stops it. The
// last line says why it stopped: the end of the stream, a header or payload
// cut short (the cut record is listed with the bytes it has), a record
// outside every BOF ... EOF section (trailing padding or junk), or nesting
// too deep.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace host {

inline constexpr uint32_t kRecordListMaxDepth = 8;
inline constexpr uint32_t kRecordListShownBytes = 16;

// Receives the listing one line at a time, as each is made (without its
// line end), so that nothing grows with the number of records.
struct RecordListSink {
  void (*line)(void* context, const std::string& line) = nullptr;
  void* context = nullptr;
};

// Lists `stream` to `sink`: a column heading, a line per record, the line
// that says why the walk stopped.
void RecordList(std::span<const uint8_t> stream, const RecordListSink& sink);

}  // namespace host
