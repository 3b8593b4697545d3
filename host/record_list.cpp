// The record listing: a walk over the record headers with a stack of the
// open sections, and the BOUNDSHEET names of the globals.
#include "host/record_list.h"

#include <cstdio>
#include <map>
#include <vector>

#include "filter/tables/record_table.h"
#include "host/cfb_chain.h"
#include "host/trace.h"

namespace host {
namespace {

namespace rec = xl::rec;

// A record header is a u16 id followed by a u16 payload length; the length leaves out these four
// bytes, so the walk adds them itself when it steps on.
constexpr uint32_t kHeaderSize = 4;

using cfb::LoadU16;
using cfb::LoadU32;

// The version bit a BOF gives (its payload may be cut short: BIFF5 then).
uint8_t VersionOfBof(uint16_t id, std::span<const uint8_t> payload) {
  // The three older BOF ids each settle the version alone. The remaining id serves both BIFF5 and
  // BIFF8, so the first payload word decides between them.
  switch (id) {
    case rec::kBof2:
      return rec::kBiff2;
    case rec::kBof3:
      return rec::kBiff3;
    case rec::kBof4:
      return rec::kBiff4;
    default:
      return payload.size() >= 2 && LoadU16(payload, 0) == rec::kBofVersion8 ? rec::kBiff8
                                                                             : rec::kBiff5;
  }
}

// BOUNDSHEET: u32 BOF offset, u8 visibility, u8 sheet type, u8 character
// count, then (BIFF8) an option byte, bit 0 16-bit characters, and the
// characters; BIFF5 8-bit characters. The name as the trace writes text,
// cut where the payload ends; false when not even the count is there.
bool SheetName(std::span<const uint8_t> payload, uint8_t version, uint32_t* offset,
               std::string* name) {
  // Offset (4 bytes), visibility, type and count make 7 bytes; with fewer, `payload[6]` would lie
  // outside the span.
  if (payload.size() < 7) return false;
  *offset = LoadU32(payload, 0);
  const std::size_t count = payload[6];
  std::size_t at = 7;
  bool wide = false;
  if (version == rec::kBiff8) {
    // Besides guarding the option byte, this keeps `payload.size() - at` from wrapping below zero
    // once `at` is 8.
    if (payload.size() < 8) return false;
    wide = (payload[7] & 1) != 0;
    at = 8;
  }
  const std::size_t unit = wide ? 2 : 1;
  // Clamps the declared count to whole characters present: a BIFF8 name declaring 10 wide
  // characters in a 20-byte payload gives min(10, (20 - 8) / 2) = 6.
  const std::size_t units = std::min(count, (payload.size() - at) / unit);
  if (!wide) {
    TraceAppendText8(name, payload.subspan(at, units));
    return true;
  }
  std::vector<uint16_t> wide_units(units);
  for (std::size_t i = 0; i < units; ++i) wide_units[i] = LoadU16(payload, at + 2 * i);
  TraceAppendText16(name, wide_units);
  return true;
}

// What the walk knows at a record.
struct Walk {
  uint8_t version = rec::kBiffAll;  // before the first BOF: a name of any version
  std::vector<std::string> open;    // the sections opened and not yet closed, outermost first
  uint32_t sheets = 0;              // sheets opened at depth 0
  bool first = true;                // no substream opened yet
  // Filled while the globals are walked and looked up when a later depth-0 BOF is met, so a name
  // helps only if its BOUNDSHEET comes before that BOF.
  std::map<uint32_t, std::string> sheet_names;  // BOUNDSHEET: BOF offset -> name
};

// Must run before the new section is pushed: an empty `open` is what marks a BOF as depth 0. A
// payload too short to hold the type counts as type 0.
std::string LabelOfBof(uint32_t offset, std::span<const uint8_t> payload, Walk* walk) {
  const uint16_t type = payload.size() >= 4 ? LoadU16(payload, 2) : 0;
  if (!walk->open.empty()) {
    char kind[48];
    if (type == rec::kBofChart)
      std::snprintf(kind, sizeof kind, "embedded chart");
    else
      std::snprintf(kind, sizeof kind, "substream %04X", type);
    // The parent's whole label is carried along, so deeper nesting reads outwards, as in "embedded
    // chart in sheet 2".
    return std::string(kind) + " in " + walk->open.back();
  }
  const bool first = walk->first;
  // Cleared whatever the first substream's type is, so a globals-type BOF later at depth 0 is
  // numbered as a sheet.
  walk->first = false;
  if (first && (type == rec::kBofGlobals || type == rec::kBofWorkspace)) return "globals";
  std::string label = "sheet " + std::to_string(++walk->sheets);
  if (const auto it = walk->sheet_names.find(offset); it != walk->sheet_names.end())
    label += " " + it->second;
  return label;
}

void AppendLine(uint32_t offset, uint16_t id, uint16_t length, std::span<const uint8_t> payload,
                const std::string& section, uint8_t version, const RecordListSink& sink) {
  const rec::RecordInfo* info = rec::FindRecord(id, version);
  char head[64];
  // The precision bounds the read of the name by its size, so it needs no terminator. With a name
  // of up to 20 characters the head is 45 wide, matching the heading.
  std::snprintf(head, sizeof head, "%08X  %04X  %-20.*s %6u  ", offset, id,
                info != nullptr ? static_cast<int>(info->name.size()) : 1,
                info != nullptr ? info->name.data() : "?", length);
  std::string bytes;
  const std::size_t shown = std::min<std::size_t>(payload.size(), kRecordListShownBytes);
  for (std::size_t i = 0; i < shown; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%s%02X", i > 0 ? " " : "", payload[i]);
    bytes += hex;
  }
  if (payload.size() > shown) bytes += " ...";
  // Sixteen bytes take 47 characters and " ..." 4 more, 51 = 3 * 16 + 3, so padding to that width
  // lines up the section column without cutting anything.
  bytes.resize(std::max<std::size_t>(bytes.size(), 3 * kRecordListShownBytes + 3), ' ');
  sink.line(sink.context, head + bytes + "  " + section);
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

// `sink.line` is called unchecked and must be set. Each pass handles one record, and every return
// is preceded by a line giving the reason.
void RecordList(std::span<const uint8_t> stream, const RecordListSink& sink) {
  sink.line(sink.context, "offset    id    name                 length  first bytes" +
                              std::string(3 * kRecordListShownBytes + 3 - 11, ' ') + "  section");
  Walk walk;
  std::size_t at = 0;
  uint32_t records = 0;
  while (true) {
    const uint32_t offset = static_cast<uint32_t>(at);
    // Cannot wrap: a record whose payload is cut short returns before `at` moves, so `at` stays
    // within the stream.
    const std::size_t left = stream.size() - at;
    if (left == 0) {
      if (walk.open.empty())
        sink.line(sink.context, "end: " + std::to_string(records) +
                                    " records, the stream ends after the last EOF");
      else
        sink.line(sink.context, "end: " + std::to_string(records) +
                                    " records, the stream ends inside " + walk.open.back() +
                                    " (no EOF)");
      return;
    }
    if (left < kHeaderSize) {
      sink.line(sink.context, "stopped at " + Hex(offset) + ": " + std::to_string(left) +
                                  " bytes left, too few for a record header");
      return;
    }
    const uint16_t id = LoadU16(stream, at);
    const uint16_t length = LoadU16(stream, at + 2);
    const std::span<const uint8_t> payload =
        stream.subspan(at + kHeaderSize, std::min<std::size_t>(length, left - kHeaderSize));
    // Past this check either the record is a BOF or `open` has an entry, which the `open.back()`
    // below relies on. `Hex(id).substr(4)` drops the four leading zeros, so 0x0809 prints as 0809.
    if (walk.open.empty() && !rec::IsBof(id)) {
      sink.line(sink.context, "stopped at " + Hex(offset) + ": record " + Hex(id).substr(4) +
                                  " outside any BOF ... EOF section; " + std::to_string(left) +
                                  " bytes follow");
      return;
    }
    std::string section;
    if (rec::IsBof(id)) {
      // Tested before the push, so eight open sections are accepted and a ninth BOF ends the walk
      // without being listed.
      if (walk.open.size() == kRecordListMaxDepth) {
        sink.line(sink.context, "stopped at " + Hex(offset) + ": BOF nested deeper than " +
                                    std::to_string(kRecordListMaxDepth));
        return;
      }
      // Set before the line is written, so the BOF itself is looked up under its own version. An
      // EOF does not bring the outer section's version back.
      walk.version = VersionOfBof(id, payload);
      walk.open.push_back(LabelOfBof(offset, payload, &walk));
      section = walk.open.back();
    } else {
      // Copied before the pop, so an EOF line still names the section it closes.
      section = walk.open.back();
      if (id == rec::kEof) walk.open.pop_back();
    }
    if (id == rec::kBoundSheet && section == "globals") {
      uint32_t bof = 0;
      std::string name;
      // `emplace` keeps the first name when two BOUNDSHEET records give the same offset.
      if (SheetName(payload, walk.version, &bof, &name)) walk.sheet_names.emplace(bof, name);
    }
    // Comes before the length check so that a cut record is still listed, with its declared length
    // and the bytes it has.
    AppendLine(offset, id, length, payload, section, walk.version, sink);
    ++records;
    if (payload.size() < length) {
      sink.line(sink.context, "stopped at " + Hex(offset) + ": the record declares " +
                                  std::to_string(length) + " bytes, " +
                                  std::to_string(payload.size()) + " remain");
      return;
    }
    at += kHeaderSize + length;
  }
}

}  // namespace host
