// The two row tables and their lookups: AddToRowCache, CheckRowCache,
// CheckHyperLinkCache. Reading ROW records is in row_records.cpp.
//
// Records handled: none directly; entries come from ROW (0x0008, 0x0208)
// through CacheBlockOfRows and from HLINK (0x01B8) through the section start.
// Output routines called: none.
//
// XlProc fields read: SheetNumber, RowCacheSheet, RowCacheHasLinks,
// DefaultRowHeight. Written: RowSpanOpen, SpanLastHiddenRow, SpanRecorded,
// FirstSpanOffset, FirstSpanRow, LastSpanOffset, LastSpanRow; the tables
// RowCache and RowSpanTable and the index words RowIndex*.
//
// Invariants:
//   1. RowCache holds at most one row entry per (sheet, row); hyperlink
//      entries (row 0xFFFFFFFF) at most one per (sheet, range).
//   2. While the index is valid (RowIndexBlock is RowCache.Base and
//      RowIndexCapacity is RowCache.Capacity), the block holds Capacity
//      entries followed by Capacity u32 slots, and slots 0 to RowIndexCount - 1
//      name RowCache entries sorted by key (sheet, kind, row or first row,
//      0 or first column), equal keys in the order they were added. Lookups
//      use it only when it covers every entry (RowIndexSynced = Count); any
//      other state falls back to a newest-first walk, which gives the same
//      answer.
//   3. A span is open (RowSpanOpen 1) only as the last entry of RowSpanTable,
//      with last row 0xFFFFFFFF; its hidden rows so far end at
//      SpanLastHiddenRow, and a lookup never reports a row beyond that as
//      hidden.
//   4. Span entries 1 and later keep in their range-last-column field the
//      index of the first span of their run: spans of one sheet appended in
//      row order, each closed before the next begins. A lookup searches a run
//      by bisection. Span 0 always starts its run: the read step rewrites it.
//   5. A table that cannot grow drops the entry; nothing is written beyond
//      Capacity and no count passes kRowTableLimit.
#include "filter/sheet/rows_columns/row_cache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {
namespace {

constexpr uint32_t kOpenSpan = 0xFFFFFFFF;
constexpr uint32_t kLinkRow = 0xFFFFFFFF;
constexpr uint32_t kGrowStep = 32;
// A lookup searches this many runs of spans at most. Files write ROW records
// in row order, which makes one run per read call; only a file whose ROW
// records go backwards makes more, and its older hidden rows may then read
// as visible (never the other way round).
constexpr uint32_t kMaxSpanRuns = 64;

static_assert(kRowTableLimit <= 0xFFFFFFFFu / (sizeof(RowCacheEntry) + sizeof(uint32_t)),
              "a table at its limit fits a 32-bit size");

// ---- Keys of the RowCache index ----

struct Key {
  uint32_t sheet;
  uint32_t kind;  // 0 row entry, 1 hyperlink entry
  uint32_t a;     // row, or the link's first row
  uint32_t b;     // 0, or the link's first column
};

Key KeyOf(const RowCacheEntry& entry) {
  if (entry.Row == kLinkRow) return {entry.Sheet, 1, entry.RangeFirstRow, entry.RangeFirstColumn};
  return {entry.Sheet, 0, entry.Row, 0};
}

bool Less(const Key& x, const Key& y) {
  if (x.sheet != y.sheet) return x.sheet < y.sheet;
  if (x.kind != y.kind) return x.kind < y.kind;
  if (x.a != y.a) return x.a < y.a;
  return x.b < y.b;
}

bool Same(const Key& x, const Key& y) { return !Less(x, y) && !Less(y, x); }

bool SameRange(const RowCacheEntry& x, const RowCacheEntry& y) {
  return x.Sheet == y.Sheet && x.RangeFirstRow == y.RangeFirstRow &&
         x.RangeLastRow == y.RangeLastRow && x.RangeFirstColumn == y.RangeFirstColumn &&
         x.RangeLastColumn == y.RangeLastColumn;
}

// ---- Blocks ----

// The slots begin behind Capacity entries; they are read and written through
// memcpy because the block was allocated as bytes for both kinds of record.
uint8_t* SlotArea(const RowTable& table) {
  return reinterpret_cast<uint8_t*>(table.Base) +
         std::size_t{table.Capacity} * sizeof(RowCacheEntry);
}

uint32_t Slot(const RowTable& table, uint32_t i) {
  uint32_t value = 0;
  std::memcpy(&value, SlotArea(table) + std::size_t{i} * sizeof value, sizeof value);
  return value;
}

void SetSlot(const RowTable& table, uint32_t i, uint32_t value) {
  std::memcpy(SlotArea(table) + std::size_t{i} * sizeof value, &value, sizeof value);
}

// Reallocates the table's block for `capacity` entries, with room for as many
// index slots when `with_index`, moving `slots_in_use` slots from behind the
// old capacity to behind the new one. False, the table untouched, when the
// block cannot be had.
bool Reshape(RowTable* table, uint32_t capacity, bool with_index, uint32_t slots_in_use) {
  if (capacity == 0 || capacity > kRowTableLimit) return false;
  const std::size_t per_entry = sizeof(RowCacheEntry) + (with_index ? sizeof(uint32_t) : 0);
  void* block = std::realloc(table->Owner, std::size_t{capacity} * per_entry);
  if (block == nullptr) return false;  // the old block stays the table
  auto* entries = static_cast<RowCacheEntry*>(block);
  if (with_index && slots_in_use > 0) {
    auto* bytes = static_cast<uint8_t*>(block);
    std::memmove(bytes + std::size_t{capacity} * sizeof(RowCacheEntry),
                 bytes + std::size_t{table->Capacity} * sizeof(RowCacheEntry),
                 std::size_t{slots_in_use} * sizeof(uint32_t));
  }
  table->Owner = entries;
  table->Base = entries;
  table->Capacity = capacity;
  return true;
}

// Raises a full table's capacity by half (at least 32 entries, at most to
// kRowTableLimit): growing by a fixed 32 would copy a large sheet's rows
// over and over. False, the table untouched, at the limit or when the block
// cannot be had.
bool Grow(RowTable* table, bool with_index, uint32_t slots_in_use) {
  const uint32_t capacity = table->Base == nullptr ? 0 : table->Capacity;
  if (capacity >= kRowTableLimit) return false;
  const uint32_t step = std::max(kGrowStep, capacity / 2);
  const uint32_t next = std::min(kRowTableLimit, capacity + std::min(step, kRowTableLimit));
  return Reshape(table, next, with_index, slots_in_use);
}

// ---- The RowCache index ----

bool IndexBuilt(const XlProc* proc) {
  const XlWorkState& w = proc->Work;
  return w.RowIndexBlock != nullptr && w.RowIndexBlock == w.RowCache.Base &&
         w.RowIndexCapacity == w.RowCache.Capacity && w.RowIndexCount <= w.RowIndexCapacity &&
         w.RowIndexSynced <= w.RowCache.Count;
}

bool IndexUsable(const XlProc* proc) {
  return IndexBuilt(proc) && proc->Work.RowIndexSynced == proc->Work.RowCache.Count;
}

// The first slot whose entry's key is greater than `key`.
uint32_t UpperBound(const Key& key, const XlProc* proc) {
  const RowTable& t = proc->Work.RowCache;
  uint32_t lo = 0, hi = proc->Work.RowIndexCount;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (Less(key, KeyOf(t.Base[Slot(t, mid)]))) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Enters entry i into the index. Equal keys stay in the order they were
// added; a row entry whose key is there already replaces it, so that the
// newest copy answers (only entries added behind the index's back repeat).
void IndexInsert(uint32_t i, XlProc* proc) {
  XlWorkState& w = proc->Work;
  const RowTable& t = w.RowCache;
  const Key key = KeyOf(t.Base[i]);
  const uint32_t at = UpperBound(key, proc);
  if (key.kind == 0 && at > 0 && Same(KeyOf(t.Base[Slot(t, at - 1)]), key)) {
    SetSlot(t, at - 1, i);
    return;
  }
  uint8_t* area = SlotArea(t);
  std::memmove(area + std::size_t{at + 1} * sizeof(uint32_t),
               area + std::size_t{at} * sizeof(uint32_t),
               std::size_t{w.RowIndexCount - at} * sizeof(uint32_t));
  SetSlot(t, at, i);
  ++w.RowIndexCount;
}

// Makes the index cover every RowCache entry, building it (and making room
// for it) first when the block is not the one it was built for. False when
// there is no index: callers then walk the table.
bool SyncIndex(XlProc* proc) {
  XlWorkState& w = proc->Work;
  RowTable& t = w.RowCache;
  if (t.Base == nullptr) return false;
  if (!IndexBuilt(proc)) {
    w.RowIndexBlock = nullptr;
    if (!Reshape(&t, t.Capacity, true, 0)) return false;
    w.RowIndexBlock = t.Base;
    w.RowIndexCapacity = t.Capacity;
    w.RowIndexCount = 0;
    w.RowIndexSynced = 0;
  }
  while (w.RowIndexSynced < t.Count) IndexInsert(w.RowIndexSynced++, proc);
  return true;
}

// The first slot whose entry's key is not less than `key`.
uint32_t LowerBound(const Key& key, const XlProc* proc) {
  const RowTable& t = proc->Work.RowCache;
  uint32_t lo = 0, hi = proc->Work.RowIndexCount;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (Less(KeyOf(t.Base[Slot(t, mid)]), key)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The newest entry with `key`, or null.
const RowCacheEntry* FindKey(const Key& key, const XlProc* proc) {
  const RowTable& t = proc->Work.RowCache;
  if (t.Base == nullptr || t.Count == 0) return nullptr;
  if (IndexUsable(proc)) {
    const uint32_t at = UpperBound(key, proc);
    if (at == 0) return nullptr;
    const RowCacheEntry& entry = t.Base[Slot(t, at - 1)];
    return Same(KeyOf(entry), key) ? &entry : nullptr;
  }
  for (uint32_t i = t.Count; i-- > 0;) {
    if (Same(KeyOf(t.Base[i]), key)) return &t.Base[i];
  }
  return nullptr;
}

// Whether RowCache holds a hyperlink entry with the same sheet and range.
bool HasLink(const RowCacheEntry& link, const XlProc* proc) {
  const RowTable& t = proc->Work.RowCache;
  if (t.Base == nullptr) return false;
  if (IndexUsable(proc)) {
    const Key key = KeyOf(link);
    for (uint32_t at = UpperBound(key, proc); at-- > 0;) {
      const RowCacheEntry& entry = t.Base[Slot(t, at)];
      if (!Same(KeyOf(entry), key)) return false;
      if (SameRange(entry, link)) return true;
    }
    return false;
  }
  for (uint32_t i = 0; i < t.Count; ++i) {
    if (t.Base[i].Row == kLinkRow && SameRange(t.Base[i], link)) return true;
  }
  return false;
}

// Appends a row or hyperlink entry that is not there yet.
void AppendToRowCache(const RowCacheEntry& entry, XlProc* proc) {
  XlWorkState& w = proc->Work;
  RowTable& t = w.RowCache;
  const bool indexed = SyncIndex(proc);
  if (t.Count >= t.Capacity) {
    if (!Grow(&t, indexed, indexed ? w.RowIndexCount : 0)) return;  // dropped
    if (indexed) {
      w.RowIndexBlock = t.Base;
      w.RowIndexCapacity = t.Capacity;
    }
  }
  t.Base[t.Count] = entry;
  ++t.Count;
  if (indexed) SyncIndex(proc);
}

// ---- Spans ----

// The span table's last entry when it is the open span.
RowCacheEntry* OpenSpan(XlProc* proc) {
  RowTable& spans = proc->Work.RowSpanTable;
  if (proc->Data.RowSpanOpen == 0 || spans.Base == nullptr || spans.Count == 0) return nullptr;
  RowCacheEntry& last = spans.Base[spans.Count - 1];
  return last.RangeLastRow == kOpenSpan ? &last : nullptr;
}

// Closes the open span at its last hidden row.
void CloseSpan(XlProc* proc) {
  XlData& d = proc->Data;
  if (RowCacheEntry* span = OpenSpan(proc)) {
    span->RangeLastRow = std::max(d.SpanLastHiddenRow, span->RangeFirstRow);
  }
  d.RowSpanOpen = 0;
  d.LastSpanOffset = 0;
}

// The first span of the run that a span appended at `n` continues, or n.
uint32_t RunStartFor(const RowTable& spans, uint32_t n, const RowCacheEntry& span) {
  if (n == 0) return 0;
  const RowCacheEntry& before = spans.Base[n - 1];
  const bool continues = before.Sheet == span.Sheet && before.RangeLastRow != kOpenSpan &&
                         before.RangeFirstRow <= before.RangeLastRow &&
                         before.RangeLastRow < span.RangeFirstRow;
  if (!continues) return n;
  return n - 1 == 0 ? 0 : std::min(before.RangeLastColumn, n - 1);
}

// Opens a span at the hidden row `entry`, recording where its ROW records
// begin: the reader stands right behind the record that opened it.
void BeginSpan(const RowCacheEntry& entry, XlProc* proc) {
  XlData& d = proc->Data;
  RowTable& spans = proc->Work.RowSpanTable;
  if (spans.Base == nullptr || spans.Count >= spans.Capacity) {
    // A span that cannot be stored is not opened: its rows read as visible.
    if (!Grow(&spans, false, 0)) return;
  }
  const uint32_t at = MyTell(nullptr, proc);
  RowCacheEntry span = entry;
  span.RangeFirstRow = entry.Row;
  span.RangeLastRow = kOpenSpan;
  // Every span, the first of the open included, notes where its ROW records
  // begin, so that the read step re-reads from the right place whichever
  // span holds the cursor.
  span.RangeFirstColumn = at;
  span.RangeLastColumn = RunStartFor(spans, spans.Count, span);
  spans.Base[spans.Count] = span;
  ++spans.Count;
  if (d.SpanRecorded == 0) {
    d.FirstSpanOffset = at;
    d.SpanRecorded = 1;
    d.FirstSpanRow = entry.Row;
  } else {
    d.LastSpanOffset = at;
    d.LastSpanRow = entry.Row;
  }
  d.RowSpanOpen = 1;
  d.SpanLastHiddenRow = entry.Row;
}

// The last row a span covers for lookups: its last row once closed; the last
// hidden row read so far while it is the open span; only its first row when
// it claims to be open but is not the open span (a span the read step
// rebuilt open whose ROW records were not re-read).
uint32_t SpanEnd(uint32_t i, const XlProc* proc) {
  const RowTable& spans = proc->Work.RowSpanTable;
  const RowCacheEntry& span = spans.Base[i];
  if (span.RangeLastRow != kOpenSpan) return span.RangeLastRow;
  if (i + 1 == spans.Count && proc->Data.RowSpanOpen != 0) {
    return std::max(proc->Data.SpanLastHiddenRow, span.RangeFirstRow);
  }
  return span.RangeFirstRow;
}

// Whether a span of the current sheet holds `row`. Runs are searched from the
// newest; within a run, the one span whose first row is the last at or
// before `row` decides.
// The first span of the run that ends with span `last`.
uint32_t RunFirst(const RowTable& spans, uint32_t last) {
  return last == 0 ? 0 : std::min(spans.Base[last].RangeLastColumn, last);
}

// The first span of the run first..last whose first row is past `row`
// (last + 1 when there is none): the one before it governs `row`.
uint32_t FirstSpanPast(const RowTable& spans, uint32_t first, uint32_t last, uint32_t row) {
  uint32_t lo = first, hi = last + 1;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (spans.Base[mid].RangeFirstRow <= row) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

bool InSpan(uint32_t row, const XlProc* proc) {
  const RowTable& spans = proc->Work.RowSpanTable;
  if (spans.Base == nullptr || spans.Count == 0) return false;
  const uint32_t sheet = proc->Data.SheetNumber;
  uint32_t last = spans.Count - 1;
  for (uint32_t runs = 0; runs < kMaxSpanRuns; ++runs) {
    const uint32_t first = RunFirst(spans, last);
    if (spans.Base[last].Sheet == sheet) {
      const uint32_t past = FirstSpanPast(spans, first, last, row);
      if (past > first && row <= SpanEnd(past - 1, proc)) return true;
    }
    if (first == 0) return false;
    last = first - 1;
  }
  return false;
}

// The first row from `row` on, below `end`, that a span of the current
// sheet may hold, or `end`: the same runs InSpan searches, and in each the
// span that governs `row` (its hidden rows may still reach it) or else the
// next span's first row. Every row InSpan reports hidden is one of these.
uint32_t NextSpanRow(uint32_t row, uint32_t end, const XlProc* proc) {
  const RowTable& spans = proc->Work.RowSpanTable;
  if (spans.Base == nullptr || spans.Count == 0) return end;
  const uint32_t sheet = proc->Data.SheetNumber;
  uint32_t next = end;
  uint32_t last = spans.Count - 1;
  for (uint32_t runs = 0; runs < kMaxSpanRuns; ++runs) {
    const uint32_t first = RunFirst(spans, last);
    if (spans.Base[last].Sheet == sheet) {
      const uint32_t past = FirstSpanPast(spans, first, last, row);
      if (past > first && row <= SpanEnd(past - 1, proc)) return row;
      if (past <= last) next = std::min(next, spans.Base[past].RangeFirstRow);
    }
    if (first == 0) break;
    last = first - 1;
  }
  return next;
}

// The first row from `row` on, below `end`, with a row entry of the current
// sheet, or `end`. False when RowCache has no index to search.
bool NextEntryRow(uint32_t row, uint32_t end, uint32_t* next, XlProc* proc) {
  if (!SyncIndex(proc) || !IndexUsable(proc)) return false;
  const RowTable& t = proc->Work.RowCache;
  const uint32_t at = LowerBound({proc->Data.SheetNumber, 0, row, 0}, proc);
  *next = end;
  if (at < proc->Work.RowIndexCount) {
    const Key key = KeyOf(t.Base[Slot(t, at)]);
    if (key.sheet == proc->Data.SheetNumber && key.kind == 0 && key.a < end) *next = key.a;
  }
  return true;
}

bool ContinuesOpenSpan(const RowCacheEntry& entry, XlProc* proc) {
  const RowCacheEntry* span = OpenSpan(proc);
  return span != nullptr && span->Sheet == entry.Sheet &&
         uint64_t{entry.Row} == uint64_t{proc->Data.SpanLastHiddenRow} + 1;
}

}  // namespace

// Rows, in order of the checks:
//   hidden (height 0)     continues the open span when it is the next row
//                         after the span's last hidden row, else opens a span;
//   default (no XF and    not stored;
//   the default height)
//   any other             stored once per sheet and row.
// A span closes at its last hidden row as soon as any row that does not
// continue it arrives. A rule that closed it only at a following visible row
// (at that row - 1) would stretch it over every row of a gap between ROW
// records (rows 0 and 1 both, across ROW blocks, and after the sheet's last
// ROW record), and visible rows of default height would read as hidden; the
// gap needs no default row inserted for it either.
void AddToRowCache(const RowCacheEntry* entry, uint16_t link, XlProc* proc) {
  if (entry == nullptr) return;
  if (link != 0) {
    RowCacheEntry copy = *entry;
    copy.Row = kLinkRow;
    SyncIndex(proc);
    if (!HasLink(copy, proc)) AppendToRowCache(copy, proc);
    return;
  }
  if (entry->Row == kLinkRow) return;  // not a row index any ROW record can give
  XlData& d = proc->Data;
  const bool hidden = entry->Height == 0;
  if (d.RowSpanOpen != 0) {
    if (hidden && ContinuesOpenSpan(*entry, proc)) {
      d.SpanLastHiddenRow = entry->Row;
      return;
    }
    CloseSpan(proc);
  }
  if (hidden) {
    BeginSpan(*entry, proc);
    return;
  }
  if (entry->Xf == kNoRowXf && entry->Height == d.DefaultRowHeight) return;
  SyncIndex(proc);
  if (FindKey(KeyOf(*entry), proc) != nullptr) return;
  AppendToRowCache(*entry, proc);
}

int32_t CheckRowCache(RowCacheEntry* probe, XlProc* proc) {
  const XlData& d = proc->Data;
  if (d.RowCacheSheet != d.SheetNumber) return 0;
  const uint32_t row = probe->Row;
  if (const RowCacheEntry* hit = FindKey({d.SheetNumber, 0, row, 0}, proc)) {
    *probe = *hit;
    return 1;
  }
  probe->Sheet = d.SheetNumber;
  probe->Xf = kNoRowXf;
  probe->Height = InSpan(row, proc) ? 0 : d.DefaultRowHeight;
  return 1;
}

uint64_t CachedRowHeightTotal(uint32_t first, uint32_t end, XlProc* proc) {
  const XlData& d = proc->Data;
  if (first >= end || d.RowCacheSheet != d.SheetNumber) return 0;
  // Rows neither table holds have the default height; only the rows the
  // tables hold are looked up, with CheckRowCache itself.
  int64_t total = int64_t{end - first} * d.DefaultRowHeight;
  uint32_t row = first;
  while (row < end) {
    uint32_t entry_row = row;  // without an index every row is looked up
    if (!NextEntryRow(row, end, &entry_row, proc)) entry_row = row;
    row = std::min(entry_row, NextSpanRow(row, end, proc));
    if (row >= end) break;
    RowCacheEntry probe{};
    probe.Row = row;
    (void)CheckRowCache(&probe, proc);
    total += int64_t{probe.Height} - d.DefaultRowHeight;
    ++row;
  }
  return static_cast<uint64_t>(total);
}

int32_t CheckHyperLinkCache(RowCacheEntry* probe, XlProc* proc) {
  const XlData& d = proc->Data;
  if (d.RowCacheHasLinks == 0 || proc->Work.RowCache.Count == 0) return 0;
  const RowCacheEntry* hit =
      FindKey({d.SheetNumber, 1, probe->RangeFirstRow, probe->RangeFirstColumn}, proc);
  if (hit == nullptr) return 0;
  *probe = *hit;
  return 1;
}

}  // namespace xl
