// record_walk FILE
//
// The floor of the benchmark comparison (tools/bench_compare.sh): the least
// any reader of a BIFF workbook has to do. Reads FILE into memory, opens it
// as a compound file (host/cfb.h) and copies out its workbook stream
// ("Workbook", or "Book" for BIFF5), then walks the stream's record headers
// (u16 id, u16 payload length, little-endian) from the first to the last.
// Nothing is decoded: each record is counted, and each cell record that
// carries a value or text adds its first payload byte to a checksum so that
// the walk cannot be optimised away. A MULRK holds (length - 6) / 6 cells
// (u16 row, u16 first column, 6 bytes a cell, u16 last column), so its cells
// are counted from the length alone; BLANK and MULBLANK are not counted, as
// the other readers do not count empty cells.
//
// Prints the figures, then the same as key=value words on a line that
// begins with "result ": records, cells, open_seconds (file read, compound
// file parse and stream copy), walk_seconds, checksum, peak_kb (getrusage
// ru_maxrss). Exit status: 0 when the walk reached the end of the stream
// exactly; 1 when the file is no compound file with a workbook stream, or
// a record runs past the end of the stream; 2 for a usage error.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "filter/tables/record_ids.h"
#include "host/cfb.h"
#include "host/cfb_chain.h"
#include "host/disk_file.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kHeaderSize = 4;
constexpr uint16_t kMulRkFixedBytes = 6;  // row, first column, last column
constexpr uint16_t kMulRkCellBytes = 6;   // XF index and RK value

struct Walk {
  uint64_t records = 0;
  uint64_t cells = 0;
  uint64_t checksum = 0;
  bool complete = false;  // the last record ended exactly at the end of the stream
};

Walk WalkRecords(std::span<const uint8_t> stream) {
  Walk w;
  std::size_t at = 0;
  while (stream.size() - at >= kHeaderSize) {
    const uint16_t id = host::cfb::LoadU16(stream, at);
    const uint16_t length = host::cfb::LoadU16(stream, at + 2);
    const std::size_t payload = at + kHeaderSize;
    if (stream.size() - payload < length) return w;
    ++w.records;
    if (length > 0) {
      if (id == xl::rec::kMulRk) {
        if (length >= kMulRkFixedBytes) {
          w.cells += (length - kMulRkFixedBytes) / kMulRkCellBytes;
          w.checksum += stream[payload];
        }
      } else if (xl::rec::IsValueCell(id)) {
        ++w.cells;
        w.checksum += stream[payload];
      }
    }
    at = payload + length;
  }
  w.complete = at == stream.size();
  return w;
}

// The workbook stream of `bytes`, or false when there is none.
bool WorkbookStream(std::span<const uint8_t> bytes, std::vector<uint8_t>* stream) {
  host::CfbFile cfb;
  if (host::CfbOpen(bytes, &cfb) != host::CfbStatus::kOk) return false;
  const uint32_t entry = host::CfbFindWorkbookStream(cfb);
  if (entry == host::kCfbNoStream) return false;
  return host::CfbReadStream(cfb, entry, stream) == host::CfbStatus::kOk;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

long PeakKb() {
  rusage usage{};
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_walk FILE\n");
    return 2;
  }
  const Clock::time_point open_start = Clock::now();
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> stream;
  if (!host::ReadWholeFile(argv[1], &bytes) || !WorkbookStream(bytes, &stream)) {
    std::fprintf(stderr, "record_walk: %s: no compound file with a workbook stream\n", argv[1]);
    return 1;
  }
  const Clock::time_point walk_start = Clock::now();
  const Walk w = WalkRecords(stream);
  const Clock::time_point walk_end = Clock::now();
  const double open_seconds = Seconds(open_start, walk_start);
  const double walk_seconds = Seconds(walk_start, walk_end);

  std::printf("file           %s\n", argv[1]);
  std::printf("stream         %zu bytes (file %zu bytes)\n", stream.size(), bytes.size());
  std::printf("records        %llu, cells %llu\n", static_cast<unsigned long long>(w.records),
              static_cast<unsigned long long>(w.cells));
  std::printf("open time      %.6f s\n", open_seconds);
  std::printf("walk time      %.6f s\n", walk_seconds);
  std::printf(
      "result records=%llu cells=%llu open_seconds=%.6f walk_seconds=%.6f checksum=%llu "
      "peak_kb=%ld\n",
      static_cast<unsigned long long>(w.records), static_cast<unsigned long long>(w.cells),
      open_seconds, walk_seconds, static_cast<unsigned long long>(w.checksum), PeakKb());
  if (!w.complete) {
    std::fprintf(stderr, "record_walk: %s: a record runs past the end of the stream\n", argv[1]);
    return 1;
  }
  return 0;
}
