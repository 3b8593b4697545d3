// A reader of OLE compound files (the "structured storage" container that
// BIFF5 and BIFF8 workbooks live in), over the whole file held in memory.
//
// CfbOpen parses the header, the DIFAT (the 109 header entries and the DIFAT
// sector chain beyond them), the FAT, the mini FAT, the mini stream's sector
// list and every directory entry. CfbReadStream then gathers one stream's
// bytes, from regular sectors or, below the 4096-byte cutoff, from 64-byte
// mini sectors. Both sector sizes of the format are read: 512 (version 3) and
// 4096 (version 4).
//
// Every byte of the file is untrusted. Each sector number the reader follows
// is checked against the largest one the file's size allows (CfbFile::
// sector_limit), each chain walk marks the sectors it has visited so that a
// loop stops it, and a sector cut short by the end of the file is read as far
// as it goes: its missing bytes are an error only when a stream needs them.
//
// Not read: the transaction signature, the CLSIDs, state bits and time
// stamps, the colours of the directory tree. Storages are listed as entries
// but their streams are found by name among all stream entries; full paths
// are not built.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Sector numbers at or above kCfbMaxRegSect are sentinels, never sectors.
inline constexpr uint32_t kCfbMaxRegSect = 0xFFFFFFFAu;
inline constexpr uint32_t kCfbDifSect = 0xFFFFFFFCu;     // a DIFAT sector (in the FAT)
inline constexpr uint32_t kCfbFatSect = 0xFFFFFFFDu;     // a FAT sector (in the FAT)
inline constexpr uint32_t kCfbEndOfChain = 0xFFFFFFFEu;  // the last sector of a chain
inline constexpr uint32_t kCfbFreeSect = 0xFFFFFFFFu;    // an unused sector
// Directory entry numbers use the same space; this one means "no entry".
inline constexpr uint32_t kCfbNoStream = 0xFFFFFFFFu;

inline constexpr uint32_t kCfbHeaderSize = 512;
inline constexpr uint32_t kCfbDirEntrySize = 128;
inline constexpr uint32_t kCfbMiniSectorSize = 64;
inline constexpr uint32_t kCfbMiniStreamCutoff = 4096;
inline constexpr uint32_t kCfbHeaderDifatCount = 109;
inline constexpr uint32_t kCfbNameUnits = 32;  // UTF-16 units in a name field, terminator included

enum class CfbStatus : int32_t {
  kOk = 0,
  kNotCompound = -1,    // no compound-file signature
  kBadHeader = -2,      // a header field outside what the format allows (see CfbProblem)
  kTruncated = -3,      // bytes a structure or stream needs lie past the end of the file
  kSectorPastEnd = -4,  // a sector number beyond the last sector the file can hold
  kChainLoop = -5,      // a chain comes back to a sector it has already visited
  kBadChain = -6,       // a chain runs into a free, FAT or DIFAT marker
  kChainTooShort = -7,  // a chain ends before the size it has to hold
  kBadDirectory = -8,   // no root entry, or an entry the reader cannot use
  kNotFound = -9,       // no stream of that name, or an entry that is not a stream
  kTooLarge = -10,      // a size that cannot be held in memory or in a 32-bit offset
};

// Where parsing stopped, for a caller that wants to say why a file was refused.
struct CfbProblem {
  const char* what = "";  // the field or structure
  uint64_t expected = 0;  // a limit or the value the format requires
  uint64_t found = 0;     // what the file holds
};

enum class CfbType : uint8_t { kUnused = 0, kStorage = 1, kStream = 2, kRoot = 5 };

struct CfbEntry {
  std::array<char16_t, kCfbNameUnits> name{};  // UTF-16 units, name_units of them
  uint8_t name_units = 0;                      // without the terminator
  CfbType type = CfbType::kUnused;             // other object types read as kUnused
  uint32_t left = kCfbNoStream;                // sibling and child entry numbers
  uint32_t right = kCfbNoStream;
  uint32_t child = kCfbNoStream;
  uint32_t start = kCfbEndOfChain;  // first sector, or first mini sector below the cutoff
  uint64_t size = 0;                // exact; version 3 keeps only the low 32 bits
  bool in_root = false;             // a child of the root storage (reached from its tree)
  bool in_storage = false;          // inside another storage: an embedded object's
};

// A parsed compound file. `bytes` is borrowed and must outlive the record.
struct CfbFile {
  std::span<const uint8_t> bytes;
  uint16_t major_version = 0;  // 3 or 4
  uint32_t sector_size = 0;    // 512 or 4096
  uint32_t sector_limit = 0;   // sectors 0 .. sector_limit-1 start inside the file
  std::vector<uint32_t> fat;   // next-sector table, one entry per sector number
  std::vector<uint32_t> minifat;
  std::vector<uint32_t> mini_stream_sectors;  // the root entry's chain, in order
  uint64_t mini_stream_size = 0;              // the root entry's size
  CfbStatus mini_status = CfbStatus::kOk;     // why the mini FAT or mini stream is unusable
  std::vector<CfbEntry> entries;              // every directory entry, in file order
};

struct CfbStreamInfo {
  std::string name;  // UTF-8
  uint64_t size = 0;
  uint32_t entry = 0;  // index into CfbFile::entries
};

// True when `bytes` begins with the compound-file signature.
[[nodiscard]] bool CfbHasSignature(std::span<const uint8_t> bytes);

// Parses `bytes`. On failure `out` is left partly filled and must not be read
// from; `problem`, when given, names what stopped the parse.
[[nodiscard]] CfbStatus CfbOpen(std::span<const uint8_t> bytes, CfbFile* out,
                                CfbProblem* problem = nullptr);

// Every stream entry: name and exact size, in directory order.
[[nodiscard]] std::vector<CfbStreamInfo> CfbListStreams(const CfbFile& file);

// The entry number of the root-storage stream called `name` (8-bit text read
// as Latin-1, compared as CfbNamesEqual does), or kCfbNoStream. Streams inside
// other storages are not found: they belong to embedded objects. A stream a
// damaged tree left unreachable from every storage is taken as the root's
// when no reachable root stream has the name.
[[nodiscard]] uint32_t CfbFindStream(const CfbFile& file, std::string_view name);

// The workbook stream: "Workbook" (BIFF8), else "Book" (BIFF5), or kCfbNoStream.
[[nodiscard]] uint32_t CfbFindWorkbookStream(const CfbFile& file);

// Reads the whole stream of entry `entry` into `out` (replaced).
[[nodiscard]] CfbStatus CfbReadStream(const CfbFile& file, uint32_t entry,
                                      std::vector<uint8_t>* out);

// What CfbReadStream would answer for entry `entry`, without copying a byte:
// for a caller that only needs to know that the stream can be read.
[[nodiscard]] CfbStatus CfbCheckStream(const CfbFile& file, uint32_t entry);

// Names compare as the format does, unit by unit after upper-case folding,
// here limited to ASCII and Latin-1 letters (a-z, U+00E0-U+00FE except
// U+00F7, U+00FF to U+0178, U+00B5 to U+039C); other units compare as they are.
[[nodiscard]] char16_t CfbFoldUnit(char16_t unit);
[[nodiscard]] bool CfbNamesEqual(std::u16string_view a, std::u16string_view b);

// A directory entry's name as UTF-8 (unpaired surrogates become U+FFFD).
[[nodiscard]] std::string CfbNameUtf8(const CfbEntry& entry);

}  // namespace host
