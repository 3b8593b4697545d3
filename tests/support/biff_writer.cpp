// Record framing and stream layout of the BIFF fixture writer: BOF, EOF,
// BOUNDSHEET, CONTINUE splitting of a raw payload, and the three outputs
// (see biff_writer.h; the shared string table is in biff_writer_sst.cpp).
#include "tests/support/biff_writer.h"

#include <algorithm>
#include <cassert>

#include "tests/support/cfb_writer.h"

namespace fixture {

namespace {

// BOF build and year words of the BIFF5 and BIFF8 forms, and the BIFF8 file
// history flags and lowest version that reads the file (as a 97 writer sets).
constexpr uint16_t kBofBuild = 0x0DBB;
constexpr uint16_t kBofYear = 0x07CC;
constexpr uint32_t kBofHistory = 0x00000041;
constexpr uint32_t kBofLowestVersion = 0x00000006;

bool IsBofId(uint16_t id) { return id == 0x0009 || id == 0x0209 || id == 0x0409 || id == 0x0809; }

// Overwrites four bytes in place, low byte first, without a bounds check; `bytes` must already
// hold at + 4 bytes. Lay() ensures this by appending the payload first and asserting that it has
// at least 4 bytes.
void PutU32At(Bytes& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

Record rec(uint16_t id, Bytes data) { return Record{id, std::move(data), kNoPatch}; }

Bytes Header(uint16_t id, uint16_t length) { return Cat({U16(id), U16(length)}); }

uint16_t BofId(Biff version) {
  switch (version) {
    case Biff::k2:
      return 0x0009;
    case Biff::k3:
      return 0x0209;
    case Biff::k4:
      return 0x0409;
    case Biff::k5:
    case Biff::k8:
      return 0x0809;
  }
  // Reached only by a value outside the five enumerators; it gets the BIFF5/BIFF8 id.
  return 0x0809;
}

uint16_t BofVersionWord(Biff version) {
  switch (version) {
    case Biff::k2:
      return 0x0200;
    case Biff::k3:
      return 0x0300;
    case Biff::k4:
      return 0x0400;
    case Biff::k5:
      return 0x0500;
    case Biff::k8:
      return 0x0600;
  }
  return 0x0600;
}

Record Bof(Biff version, BofType type) { return Bof(version, type, BofVersionWord(version)); }

// `version` alone picks the record id and payload length; `version_word` changes only the first
// two payload bytes. Bof(Biff::k2, type, 7) still has id 0x0009 and 4 bytes of payload.
Record Bof(Biff version, BofType type, uint16_t version_word) {
  Bytes data = Cat({U16(version_word), U16(static_cast<uint16_t>(type))});
  switch (version) {
    case Biff::k2:
      break;
    case Biff::k3:
    case Biff::k4:
      Append(data, U16(0));
      break;
    case Biff::k5:
      Append(data, Cat({U16(kBofBuild), U16(kBofYear)}));
      break;
    case Biff::k8:
      Append(data, Cat({U16(kBofBuild), U16(kBofYear), U32(kBofHistory), U32(kBofLowestVersion)}));
      break;
  }
  return rec(BofId(version), std::move(data));
}

Record Eof() { return rec(kIdEof); }

Record BoundSheet(Biff version, std::u16string_view name, Visibility visibility, SheetType type) {
  assert(version == Biff::k5 || version == Biff::k8);
  // The leading zero is a placeholder for the BOF offset, unknown until layout; kNextSheet below
  // tells Lay() to overwrite it.
  Bytes data = Cat({U32(0), U8(static_cast<uint8_t>(visibility)), U8(static_cast<uint8_t>(type))});
  Append(data, version == Biff::k8 ? UniStrShort(name) : Str8(name));
  return Record{kIdBoundSheet, std::move(data), kNextSheet};
}

Records Substream(Biff version, BofType type, Records body) {
  Records out;
  out.reserve(body.size() + 2);
  out.push_back(Bof(version, type));
  for (Record& r : body) out.push_back(std::move(r));
  out.push_back(Eof());
  return out;
}

Records Join(std::initializer_list<Records> parts) {
  Records out;
  for (const Records& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Two passes are needed because a BOUNDSHEET in the globals comes before the sheet it points to.
// Both passes count 4 header bytes plus the payload, so the offsets from the first hold for the
// bytes written by the second. Payloads of 16 and 0 bytes put the first three records at 0, 20 and
// 24.
Laid Lay(std::span<const Record> records) {
  Laid laid;
  // Pass 1: offsets of records and of the BOFs that open sheet substreams.
  uint32_t offset = 0;
  int depth = 0;
  bool globals_seen = false;
  for (const Record& r : records) {
    assert(r.data.size() <= 0xFFFF);
    laid.offsets.push_back(offset);
    if (IsBofId(r.id)) {
      // Only a BOF met at depth 0 opens a top-level substream, and the first of those is the
      // globals. In globals BOF, EOF, sheet BOF, chart BOF, EOF, EOF, the chart's BOF is met at
      // depth 1, so sheet_bofs gets the sheet alone.
      if (depth == 0) {
        if (globals_seen) laid.sheet_bofs.push_back(offset);
        globals_seen = true;
      }
      ++depth;
    } else if (r.id == kIdEof && depth > 0) {
      // The depth check above lets a stray EOF pass without driving the depth negative, so the
      // next BOF still counts as top-level.
      --depth;
    }
    offset += static_cast<uint32_t>(4 + r.data.size());
  }
  // Pass 2: the bytes, with BOUNDSHEET offsets filled in.
  laid.bytes.reserve(offset);
  int32_t next_sheet = 0;
  for (const Record& r : records) {
    // Taken before the header is appended, so the 4 skips the header and `at` is the payload's
    // first byte.
    const size_t at = laid.bytes.size() + 4;
    Append(laid.bytes, Header(r.id, static_cast<uint16_t>(r.data.size())));
    Append(laid.bytes, r.data);
    if (r.sheet_bof == kNoPatch) continue;
    // Only kNextSheet advances the counter; a record with an explicit sheet index leaves it alone.
    const int32_t sheet = r.sheet_bof == kNextSheet ? next_sheet++ : r.sheet_bof;
    assert(sheet >= 0 && static_cast<size_t>(sheet) < laid.sheet_bofs.size());
    assert(r.data.size() >= 4);
    PutU32At(laid.bytes, at, laid.sheet_bofs[static_cast<size_t>(sheet)]);
  }
  return laid;
}

Bytes Stream(std::span<const Record> records) { return Lay(records).bytes; }

// Five bytes at limit 2 give the record with 2 bytes, then CONTINUEs of 2 and 1. An empty payload
// still gives one record, and an exact multiple of the limit leaves no empty CONTINUE. The first
// piece keeps sheet_bof, so a record to be patched needs a limit of at least 4. A limit of 0 would
// never advance the loop.
Records SplitContinue(const Record& record, size_t limit) {
  assert(limit > 0);
  Records out;
  const size_t first = std::min(limit, record.data.size());
  out.push_back(
      Record{record.id, Bytes(record.data.begin(), record.data.begin() + first), record.sheet_bof});
  for (size_t at = first; at < record.data.size(); at += limit) {
    const size_t n = std::min(limit, record.data.size() - at);
    out.push_back(rec(kIdContinue, Bytes(record.data.begin() + at, record.data.begin() + at + n)));
  }
  return out;
}

// BOUNDSHEET offsets in `stream` stay relative to the start of the stream, not to the start of
// this output.
Bytes BehindHeader(std::span<const uint8_t> stream, uint8_t fill) {
  Bytes out(128, fill);
  Append(out, stream);
  return out;
}

Bytes InCompoundFile(std::span<const uint8_t> stream, std::u16string_view name) {
  const std::vector<CfbStream> streams{{std::u16string(name), Bytes(stream.begin(), stream.end())}};
  return WriteCompoundFile(streams);
}

}  // namespace fixture
