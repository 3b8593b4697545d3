// A BIFF fixture writer: builds a record stream for tests in a few lines.
//
// A record is an id and its payload, rec(id, bytes). Helpers build the records
// that frame a stream: BOF (per version and substream type), EOF, BOUNDSHEET,
// and the CONTINUE records of a payload longer than a record may be, the
// shared string table in particular. Stream() lays the records out, writing
// each BOUNDSHEET's stream offset as the offset of its sheet's BOF.
//
// Record header: u16 id, u16 payload length, little-endian; then the payload.
// A stream's sheet substreams are the BOF...EOF pairs at nesting depth 0
// after the first (the globals): an embedded chart's BOF inside a sheet is
// counted by depth, not taken for a sheet.
//
// Output: the plain stream, the stream behind a 128-byte header, or the
// stream inside a compound file (cfb_writer.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/biff_writer_bytes.h"

namespace fixture {

// BIFF versions the writer produces.
enum class Biff : uint8_t { k2, k3, k4, k5, k8 };

// BOF substream type word.
enum class BofType : uint16_t {
  kGlobals = 0x0005,    // BIFF5/BIFF8 workbook globals
  kModule = 0x0006,     // visual basic module
  kWorksheet = 0x0010,  // worksheet, or dialog sheet
  kChart = 0x0020,      // chart file, chart sheet or embedded chart
  kMacro = 0x0040,      // macro sheet
  kWorkspace = 0x0100,  // workspace file
};

// BOUNDSHEET visibility byte (low byte of the type word).
enum class Visibility : uint8_t { kVisible = 0, kHidden = 1, kVeryHidden = 2 };
// BOUNDSHEET sheet type byte (high byte of the type word).
enum class SheetType : uint8_t { kWorksheet = 0x00, kMacro = 0x01, kChart = 0x02, kModule = 0x06 };

// Record ids the writer itself emits.
inline constexpr uint16_t kIdEof = 0x000A;
inline constexpr uint16_t kIdContinue = 0x003C;
inline constexpr uint16_t kIdBoundSheet = 0x0085;
inline constexpr uint16_t kIdSst = 0x00FC;

// Largest record payload: BIFF8, and BIFF2 to BIFF5.
inline constexpr size_t kMaxData8 = 8224;
inline constexpr size_t kMaxData5 = 2080;

// Record::sheet_bof values other than a sheet index.
inline constexpr int32_t kNoPatch = -1;    // payload written as given
inline constexpr int32_t kNextSheet = -2;  // the next sheet not yet named by an earlier kNextSheet

struct Record {
  uint16_t id = 0;
  Bytes data;                    // payload; at most 0xFFFF bytes
  int32_t sheet_bof = kNoPatch;  // >= 0: payload bytes 0-3 become that sheet substream's BOF offset
};
using Records = std::vector<Record>;

// A record with the given id and payload.
Record rec(uint16_t id, Bytes data = {});
// A record header on its own, for hand-made records whose length lies.
Bytes Header(uint16_t id, uint16_t length);

// BOF record id of a version: 0x0009, 0x0209, 0x0409, or 0x0809 (BIFF5, BIFF8).
uint16_t BofId(Biff version);
// The version word a BOF of that version carries by default:
// 0x0200, 0x0300, 0x0400, 0x0500, 0x0600.
uint16_t BofVersionWord(Biff version);
// BOF with the default version word. Payload: version, type (BIFF2: 4 bytes);
// + u16 reserved (BIFF3, BIFF4: 6 bytes); + build, year (BIFF5: 8 bytes);
// + file history flags, lowest version (BIFF8: 16 bytes).
Record Bof(Biff version, BofType type);
// BOF with another version word (BIFF2 files that say 7, odd writers).
Record Bof(Biff version, BofType type, uint16_t version_word);
// EOF, empty payload.
Record Eof();
// BOUNDSHEET (BIFF5, BIFF8): u32 BOF offset, u8 visibility, u8 sheet type,
// name (BIFF5: u8 length + 8-bit characters; BIFF8: u8 count, option byte,
// characters). The offset is patched to the next sheet's BOF by Stream().
Record BoundSheet(Biff version, std::u16string_view name,
                  Visibility visibility = Visibility::kVisible,
                  SheetType type = SheetType::kWorksheet);

// BOF of `type`, the body, EOF.
Records Substream(Biff version, BofType type, Records body);
// The record lists one after another.
Records Join(std::initializer_list<Records> parts);

// The laid-out stream and where things landed.
struct Laid {
  Bytes bytes;                       // the stream
  std::vector<uint32_t> offsets;     // header offset of each record, in input order
  std::vector<uint32_t> sheet_bofs;  // header offset of each sheet substream's BOF
};
// Lays the records out and patches BOUNDSHEET offsets. Asserts that every
// BOUNDSHEET to patch names an existing sheet and that payloads fit a record.
Laid Lay(std::span<const Record> records);
// Lay(records).bytes.
Bytes Stream(std::span<const Record> records);

// Splits a record whose payload exceeds `limit` into the record with the
// first `limit` bytes and CONTINUE records with the rest, cut at any byte.
Records SplitContinue(const Record& record, size_t limit = kMaxData8);

// One string of a shared string table.
struct SstString {
  std::u16string text;
  bool wide = false;  // 16-bit characters even when the text fits 8 bits
  std::vector<std::pair<uint16_t, uint16_t>> runs{};  // rich-text runs: first character, font index
  Bytes ext{};                                        // extended (phonetic) data, verbatim
  bool narrow_after_split =
      false;  // a 16-bit string continues in 8 bits after a split when its rest fits
};
// Sst()'s `total`: as many references as there are strings.
inline constexpr uint32_t kCountStrings = 0xFFFFFFFF;
// SST (BIFF8): u32 total references, u32 unique strings, then the strings,
// split into CONTINUE records at `limit` bytes of payload. A string header
// (count, options, run count, extended length) and its first character are
// never split from each other; a split inside the characters falls on a
// character boundary and the CONTINUE begins with an option byte (bit 0:
// 16-bit characters); runs are split only between runs; extended data at any
// byte. A CONTINUE that begins with a new string has no option byte.
Records Sst(const std::vector<SstString>& strings, uint32_t total = kCountStrings,
            size_t limit = kMaxData8);
// An SST record of hand-made string bytes, both counts `unique`.
Record SstRaw(uint32_t unique, const Bytes& strings);

// The stream behind a 128-byte header of `fill` bytes.
Bytes BehindHeader(std::span<const uint8_t> stream, uint8_t fill = 0);
// A compound file holding the stream under `name` ("Workbook" for BIFF8,
// "Book" for BIFF5).
Bytes InCompoundFile(std::span<const uint8_t> stream, std::u16string_view name = u"Workbook");

}  // namespace fixture
