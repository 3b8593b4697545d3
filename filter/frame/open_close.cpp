// VwStreamOpen and VwStreamClose.
//
// The open clears the instance block up to the output-routine table (the
// host's routines and user words stay), allocates the per-open tables, finds
// the data (a plain file, a plain file behind a 128-byte header, or the
// "Workbook", "Book" or "BOOK" stream of an OLE compound file), maps the
// host's file-type identifier to a BIFF or chart-file version, reports the
// file type back in FilterInfo, measures the data and runs the globals pass.
//
// Every failure return releases what the open allocated and opened so far.
// MyCloseFile is the one place that releases; it clears each pointer and
// handle it releases, so a second call finds nothing to do, and it marks the
// open closed so that no entry point reads released blocks afterwards.
#include <cstdlib>
#include <cstring>

#include "core/common/qx_fa.h"
#include "filter/format/charsets.h"
#include "filter/format/palette.h"
#include "filter/frame/base/block_io.h"
#include "filter/frame/base/open_state.h"
#include "filter/frame/base/reader.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/frame/base/xllm_list.h"
#include "filter/frame/chart_file.h"
#include "filter/frame/entry_points.h"
#include "filter/frame/globals_pass.h"
#include "filter/tables/biff_versions.h"
#include "filter/tables/code_pages.h"
#include "filter/tables/file_types.h"

namespace xl {
namespace {

constexpr uint32_t kRowTableInitial = 32;
constexpr uint32_t kXfFormatInitial = 10;
constexpr uint16_t kEmbeddedChartInitial = 128;
constexpr uint32_t kHeaderViewOffset = 128;
constexpr uint16_t kDefaultRowHeightTwips = 255;

// How the open reads each accepted identifier.
struct IdentifierMap {
  uint16_t id;
  uint16_t biff_version;
  uint8_t name_entry;  // the Xl5Id entry whose name is reported
};

constexpr IdentifierMap kIdentifierMap[] = {
    {kFileIdBiff2, kVersionBiff2, 0},       {kFileIdBiff3, kVersionBiff3, 1},
    {kFileIdBiff4, kVersionBiff4, 2},       {kFileIdBiff5, kVersionBiff5, 3},
    {kFileIdBiff4Headed, kVersionBiff4, 2}, {kFileIdBiff5Headed, kVersionBiff5, 3},
    {kFileIdBiff8, kVersionBiff8, 0},       {kFileIdChart2, kVersionChart2, 6},
    {kFileIdChart3, kVersionChart3, 7},     {kFileIdChart4, kVersionChart4, 8},
};

const IdentifierMap* MapIdentifier(uint16_t id) {
  for (const IdentifierMap& entry : kIdentifierMap) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

bool NewRowTable(RowTable* table) {
  table->Owner = static_cast<RowCacheEntry*>(std::calloc(kRowTableInitial, sizeof(RowCacheEntry)));
  table->Base = table->Owner;
  table->Count = 0;
  table->Capacity = table->Owner != nullptr ? kRowTableInitial : 0;
  return table->Owner != nullptr;
}

// Finds the workbook stream of a compound file and adjusts the identifier:
// a "Workbook" stream is read as BIFF8, a "Book" stream named 1438 as BIFF5.
BlockFile* OpenWorkbookStream(BlockFile* file, uint16_t* id) {
  if (BlockFile* stream = VwBlockOpenStream(file, "Workbook")) {
    *id = kFileIdBiff8;
    return stream;
  }
  for (const char* name : {"Book", "BOOK"}) {
    if (BlockFile* stream = VwBlockOpenStream(file, name)) {
      if (*id == kFileIdBiff8) *id = kFileIdBiff5;
      return stream;
    }
  }
  return nullptr;
}

int32_t Fail(int32_t result, XlProc* proc) {
  MyCloseFile(proc);
  return result;
}

}  // namespace

}  // namespace xl

using namespace xl;

extern "C" int32_t VwStreamOpen(BlockFile* file, uint16_t file_id, uint32_t, FilterInfo* info,
                                XlProc* proc) {
  std::memset(proc, 0, kXlClearedSize);
  proc->OpenGeneration = (proc->OpenGeneration + 2) | 1;
  XlData& d = proc->Data;
  XlWorkState& w = proc->Work;

  if (!NewRowTable(&w.RowCache) || !NewRowTable(&w.RowSpanTable)) return Fail(kVwNoMemory, proc);
  d.RowCacheSheet = 0xFFFF;
  d.SectionIndex = 0xFFFF;
  w.WorkbookCharset = kCharsetUnknown;
  d.DefaultRowHeight = kDefaultRowHeightTwips;
  w.SkipBlankExtents = (info->flags & kFilterFlagSkipBlankExtents) != 0 ? 1 : 0;
  proc->SectionData.PropertyCharset = info->charset;

  w.XfFormatTableBlock = static_cast<uint16_t*>(std::calloc(kXfFormatInitial, sizeof(uint16_t)));
  if (w.XfFormatTableBlock == nullptr) return Fail(kVwNoMemory, proc);
  w.XfFormatTable = w.XfFormatTableBlock;
  w.XfFormatCapacity = kXfFormatInitial;

  BlockFile* data = file;
  if (IsHeadedFileId(file_id)) {
    const BlockViewOpen request{file, kHeaderViewOffset, kBlockViewToEnd};
    BlockFile* view = nullptr;
    if (file->open(&view, kBlockOpenView, &request, 1) != 0 || view == nullptr) {
      return Fail(kVwDamaged, proc);
    }
    w.HeaderView = view;
    data = view;
  }
  w.OleSizeRangeMode = 0;

  if (data->info(data, kBlockInfoIsCompound, nullptr) == 0) {
    BlockFile* stream = OpenWorkbookStream(data, &file_id);
    if (stream == nullptr) return Fail(kVwNoWorkbook, proc);
    w.FileHandle = stream;
    w.WorkbookStreamOpen = 1;
  } else {
    w.FileHandle = data;
  }

  info->flags = 1;
  info->charset = kCharsetUnknown;
  w.BiffVersion = kVersionBiff2;
  myioinit(proc);

  const IdentifierMap* map = MapIdentifier(file_id);
  if (map == nullptr) return Fail(kVwDamaged, proc);
  w.BiffVersion = map->biff_version;
  if (file_id == kFileIdBiff8) info->charset = kCharsetUnicode;
  w.OpenCharset = info->charset;
  std::memset(info->type_name, 0, sizeof info->type_name);
  std::strncpy(info->type_name, Xl5Id[map->name_entry].name, sizeof info->type_name - 1);

  w.EmbeddedChartQueueBlock = static_cast<EmbeddedChartEntry*>(
      std::calloc(kEmbeddedChartInitial, sizeof(EmbeddedChartEntry)));
  if (w.EmbeddedChartQueueBlock == nullptr) {
    VwStreamClose(file, proc);
    return kVwNoMemory;
  }
  w.EmbeddedChartQueueBase = w.EmbeddedChartQueueBlock;
  w.EmbeddedChartCapacity = kEmbeddedChartInitial;
  w.EmbeddedChartHeld = w.EmbeddedChartSought = 0;
  d.EmbeddedChartNext = d.EmbeddedChartCount = d.EmbeddedChartActive = 0;
  w.PaletteTable = nullptr;
  d.PaletteMarker = IsChartFile(proc) ? kPaletteMarkerChart : kPaletteMarkerWorkbook;
  w.SstDataOffset = 0;
  w.SstCount = 0;

  VwBlockSeek(w.FileHandle, 0, kBlockSeekEnd);
  const uint32_t size = VwBlockTell(w.FileHandle);
  w.FileSize = size == kBlockTellFailed ? 0 : size;

  return IsChartFile(proc) ? OpenChart(proc) : OpenSheet(proc);
}

extern "C" BlockFile* VwStreamClose(BlockFile* file, XlProc* proc) {
  XlWorkState& w = proc->Work;
  if (w.SupportFilterOpen != 0) {
    SupportFilterHandOver& area = proc->Data.SupportFilterArea;
    if (area.SupportFilterRoutineRecord.SupportFilterClose != nullptr) {
      area.SupportFilterRoutineRecord.SupportFilterClose(kSupportFilterMagic, proc);
    }
    FACloseSupportFilter(area.SupportFilterHandle);
    w.SupportFilterOpen = 0;
  }
  MyCloseFile(proc);
  if ((proc->OpenGeneration & 1) != 0) ++proc->OpenGeneration;
  return file;
}
