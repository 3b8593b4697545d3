// The bounded record-header walk that finds a workbook's declared grid.
#include "host/grid_scan.h"

#include <algorithm>
#include <array>
#include <vector>

#include "filter/tables/record_ids.h"
#include "host/cfb.h"
#include "host/cfb_chain.h"

namespace host {
namespace {

constexpr std::size_t kMaxDepth = 8;        // nested substreams kept apart; deeper ones share
constexpr std::size_t kHeaderOffset = 128;  // a header some files carry before the stream

// The largest row and column seen, as counts (index + 1).
struct Extent {
  uint64_t rows = 0;
  uint64_t columns = 0;
};

// Loads that give 0 beyond the bytes: a field a short record lacks widens nothing.
uint64_t U16(std::span<const uint8_t> b, std::size_t at) {
  return at + 2 <= b.size() ? cfb::LoadU16(b, at) : 0;
}

uint64_t U32(std::span<const uint8_t> b, std::size_t at) {
  return at + 4 <= b.size() ? cfb::LoadU32(b, at) : 0;
}

// SERIES (0x1003): u16 category and value types, then u16 counts of the
// categories (or X values) and the values, and in BIFF8 a bubble-size type
// and count. A chart sends each declared point whatever its data holds (the
// category labels 1..n of a series without labels among them), so its
// points count as positions. Only the counts the record's length holds.
uint64_t SeriesPoints(std::span<const uint8_t> body) {
  return U16(body, 4) + U16(body, 6) + U16(body, 10);
}

namespace rec = xl::rec;

// A record naming a cell at (row, column) in its first four bytes.
bool IsCell(uint16_t id) {
  return rec::IsValueCell(id) || rec::IsBlankCell(id) || id == rec::kMulRk;
}

void Widen(Extent* e, uint64_t rows, uint64_t columns) {
  e->rows = std::max(e->rows, std::min(rows, kGridMaxRows));
  e->columns = std::max(e->columns, std::min(columns, kGridMaxColumns));
}

// MERGEDCELLS: u16 count, then first row, last row, first column, last
// column per range; only the ranges the record's length holds are read.
void NoteMerged(std::span<const uint8_t> body, Extent* e) {
  const uint64_t count = U16(body, 0);
  for (uint64_t i = 0; i < count && 2 + 8 * (i + 1) <= body.size(); ++i) {
    const std::size_t at = 2 + 8 * i;
    Widen(e, U16(body, at + 2) + 1, U16(body, at + 6) + 1);
  }
}

// MSODRAWING: the Office Drawing records inside it (8-byte headers: version
// and instance, type, u32 length; version 15 a container whose children
// follow at once) up to the first client anchor (0xF010), whose second
// corner (column at word 5, row at word 7 of its body) the drawing reaches.
// The filter counts the anchor only when the OBJ after it is shown and
// supported; counting it whatever follows can only widen the grid. Every
// step reads a header, so the walk is bounded by the record's length.
void NoteDrawing(std::span<const uint8_t> body, Extent* e) {
  std::size_t at = 0;
  while (body.size() - at >= 8) {
    const uint64_t version = U16(body, at);
    const uint64_t type = U16(body, at + 2);
    const uint64_t length = U32(body, at + 4);
    at += 8;
    if (type == rec::kDrawingClientAnchor) {
      if (body.size() - at < 18) return;
      const uint64_t column = U16(body, at + 10);
      if (column <= kGridMaxColumns) Widen(e, U16(body, at + 14) + 1, column + 1);
      return;
    }
    if ((version & 0x000F) == rec::kDrawingContainerVersion) continue;
    if (length > body.size() - at) return;
    at += length;
  }
}

void Note(uint16_t id, std::span<const uint8_t> body, Extent* e, uint64_t* points) {
  if (id == rec::kDimensions2 ||
      id == rec::kDimensions) {  // DIMENSIONS: first row, last row + 1, first col, last col + 1
    if (body.size() >= 14)
      Widen(e, U32(body, 4), U16(body, 10));
    else
      Widen(e, U16(body, 2), U16(body, 6));
  } else if (id == rec::kRow2 || id == rec::kRow) {  // ROW: row, first col, last col + 1
    if (body.size() >= 6) Widen(e, U16(body, 0) + 1, U16(body, 4));
  } else if (IsCell(id) && body.size() >= 4) {
    uint64_t last_column = U16(body, 2);
    if ((id == rec::kMulRk || id == rec::kMulBlank) && body.size() >= 6)
      last_column = U16(body, body.size() - 2);
    Widen(e, U16(body, 0) + 1, last_column + 1);
  } else if (id == rec::kMergedCells) {
    NoteMerged(body, e);
  } else if (id == rec::kMsoDrawing) {
    NoteDrawing(body, e);
  } else if (id == rec::kSeries) {
    *points += SeriesPoints(body);
  }
}

uint64_t Area(const Extent& e) { return e.rows * e.columns; }

// The workbook stream of a compound file (kept in `storage`), else `bytes`.
std::span<const uint8_t> WorkbookOf(std::span<const uint8_t> bytes, std::vector<uint8_t>* storage) {
  CfbFile cfb;
  if (!CfbHasSignature(bytes) || CfbOpen(bytes, &cfb) != CfbStatus::kOk) return bytes;
  const uint32_t entry = CfbFindWorkbookStream(cfb);
  if (entry == kCfbNoStream || CfbReadStream(cfb, entry, storage) != CfbStatus::kOk) return bytes;
  return *storage;
}

}  // namespace

namespace {

// One walk over record headers from `start`. The main walk (`to_depth_zero`
// false) goes to the end of the stream, marks every record start in
// `visited` and gathers the BOUNDSHEET offsets; a walk from a sheet's offset
// goes to the EOF that closes the substream it begins with, or to a record
// start an earlier walk took, whose records are counted already.
uint64_t WalkRecords(std::span<const uint8_t> stream, std::size_t start, bool to_depth_zero,
                     std::vector<bool>* visited, std::vector<uint32_t>* sheets) {
  std::array<Extent, kMaxDepth> open{};
  std::size_t depth = 0;  // open substreams; 0 before the first BOF
  Extent outside;         // records before any BOF
  uint64_t grid = 0;
  uint64_t points = 0;  // chart points, in whichever substream
  std::size_t at = start;
  while (at + 4 <= stream.size()) {
    if (to_depth_zero && (*visited)[at]) break;
    (*visited)[at] = true;
    const auto id = static_cast<uint16_t>(U16(stream, at));
    // A record the stream cuts short still counts with the fields it holds:
    // the filter's extent scan reads a cut cell's row and column too.
    const std::size_t length = std::min<std::size_t>(U16(stream, at + 2), stream.size() - at - 4);
    const std::span<const uint8_t> body = stream.subspan(at + 4, length);
    at += 4 + length;
    if (rec::IsBof(id)) {
      if (depth < kMaxDepth) open[depth] = Extent{};
      ++depth;
      continue;
    }
    Extent* current = depth == 0 ? &outside : &open[std::min(depth, kMaxDepth) - 1];
    if (id == rec::kEof && depth > 0) {
      if (depth <= kMaxDepth) grid += Area(*current);
      --depth;
      if (to_depth_zero && depth == 0) return grid + points;
      continue;
    }
    if (id == rec::kBoundSheet && sheets != nullptr && body.size() >= 4)
      sheets->push_back(static_cast<uint32_t>(U32(body, 0)));
    Note(id, body, current, &points);
  }
  grid += Area(outside);
  for (std::size_t i = 0; i < std::min(depth, kMaxDepth); ++i) grid += Area(open[i]);
  return grid + points;
}

}  // namespace

uint64_t GridScanStream(std::span<const uint8_t> stream) {
  std::vector<bool> visited(stream.size(), false);
  std::vector<uint32_t> sheets;
  uint64_t grid = WalkRecords(stream, 0, false, &visited, &sheets);
  // The filter reads each sheet from its BOUNDSHEET's offset, which a
  // damaged file may point between the records of the walk from the start:
  // what those records declare is work too. Every record start is walked
  // once over all walks, so the scan stays linear in the stream.
  for (const uint32_t offset : sheets)
    if (offset < stream.size() && !visited[offset])
      grid += WalkRecords(stream, offset, true, &visited, nullptr);
  return grid;
}

uint64_t GridScanPositions(std::span<const uint8_t> file) {
  std::vector<uint8_t> workbook;
  const std::span<const uint8_t> stream = WorkbookOf(file, &workbook);
  uint64_t grid = GridScanStream(stream);
  if (!(stream.size() >= 2 && rec::IsBof(static_cast<uint16_t>(U16(stream, 0)))) &&
      stream.size() > kHeaderOffset) {
    std::vector<uint8_t> behind;
    grid = std::max(grid, GridScanStream(WorkbookOf(stream.subspan(kHeaderOffset), &behind)));
  }
  return grid;
}

}  // namespace host
