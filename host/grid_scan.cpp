// The bounded record-header walk that finds a workbook's declared grid.
#include "host/grid_scan.h"

#include <algorithm>
#include <array>
#include <vector>

#include "host/cfb.h"

namespace host {
namespace {

constexpr std::size_t kMaxDepth = 8;       // nested substreams kept apart; deeper ones share
constexpr std::size_t kHeaderOffset = 128;  // a header some files carry before the stream

// The largest row and column seen, as counts (index + 1).
struct Extent {
  uint64_t rows = 0;
  uint64_t columns = 0;
};

uint64_t U16(std::span<const uint8_t> b, std::size_t at) {
  return at + 2 <= b.size() ? static_cast<uint64_t>(b[at] | (b[at + 1] << 8)) : 0;
}

uint64_t U32(std::span<const uint8_t> b, std::size_t at) {
  return at + 4 <= b.size() ? U16(b, at) | (U16(b, at + 2) << 16) : 0;
}

bool IsBof(uint16_t id) { return id == 0x0009 || id == 0x0209 || id == 0x0409 || id == 0x0809; }

// A record naming a cell at (row, column) in its first four bytes.
bool IsCell(uint16_t id) {
  switch (id) {
    case 0x0001: case 0x0002: case 0x0003: case 0x0004: case 0x0005: case 0x0006:  // BIFF2
    case 0x0201: case 0x0203: case 0x0204: case 0x0205: case 0x0206: case 0x0406:
    case 0x027E: case 0x00FD: case 0x00D6: case 0x00BD: case 0x00BE:
      return true;
    default:
      return false;
  }
}

void Widen(Extent* e, uint64_t rows, uint64_t columns) {
  e->rows = std::max(e->rows, std::min(rows, kGridMaxRows));
  e->columns = std::max(e->columns, std::min(columns, kGridMaxColumns));
}

void Note(uint16_t id, std::span<const uint8_t> body, Extent* e) {
  if (id == 0x0000 || id == 0x0200) {  // DIMENSIONS: first row, last row + 1, first col, last col + 1
    if (body.size() >= 14)
      Widen(e, U32(body, 4), U16(body, 10));
    else
      Widen(e, U16(body, 2), U16(body, 6));
  } else if (id == 0x0008 || id == 0x0208) {  // ROW: row, first col, last col + 1
    if (body.size() >= 6) Widen(e, U16(body, 0) + 1, U16(body, 4));
  } else if (IsCell(id) && body.size() >= 4) {
    uint64_t last_column = U16(body, 2);
    if ((id == 0x00BD || id == 0x00BE) && body.size() >= 6) last_column = U16(body, body.size() - 2);
    Widen(e, U16(body, 0) + 1, last_column + 1);
  }
}

uint64_t Area(const Extent& e) { return e.rows * e.columns; }

}  // namespace

uint64_t GridScanStream(std::span<const uint8_t> stream) {
  std::array<Extent, kMaxDepth> open{};
  std::size_t depth = 0;  // open substreams; 0 before the first BOF
  Extent outside;         // records before any BOF
  uint64_t grid = 0;
  std::size_t at = 0;
  while (at + 4 <= stream.size()) {
    const auto id = static_cast<uint16_t>(U16(stream, at));
    const std::size_t length = U16(stream, at + 2);
    if (length > stream.size() - at - 4) break;
    const std::span<const uint8_t> body = stream.subspan(at + 4, length);
    at += 4 + length;
    if (IsBof(id)) {
      if (depth < kMaxDepth) open[depth] = Extent{};
      ++depth;
      continue;
    }
    Extent* current = depth == 0 ? &outside : &open[std::min(depth, kMaxDepth) - 1];
    if (id == 0x000A && depth > 0) {  // EOF
      if (depth <= kMaxDepth) grid += Area(*current);
      --depth;
      continue;
    }
    Note(id, body, current);
  }
  grid += Area(outside);
  for (std::size_t i = 0; i < std::min(depth, kMaxDepth); ++i) grid += Area(open[i]);
  return grid;
}

uint64_t GridScanPositions(std::span<const uint8_t> file) {
  std::vector<uint8_t> workbook;
  CfbFile cfb;
  if (CfbHasSignature(file) && CfbOpen(file, &cfb) == CfbStatus::kOk) {
    const uint32_t entry = CfbFindWorkbookStream(cfb);
    if (entry != kCfbNoStream && CfbReadStream(cfb, entry, &workbook) == CfbStatus::kOk)
      file = workbook;
  }
  uint64_t grid = GridScanStream(file);
  if (!(file.size() >= 2 && IsBof(static_cast<uint16_t>(U16(file, 0)))) &&
      file.size() > kHeaderOffset)
    grid = std::max(grid, GridScanStream(file.subspan(kHeaderOffset)));
  return grid;
}

}  // namespace host
