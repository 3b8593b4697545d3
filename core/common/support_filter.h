// The hand-over block shared with the drawing support filter.
//
// The support filter (see qx_fa.h) receives the instance block and reads and
// writes fields at fixed places from its start, so this layout is part of the
// interface with that component. The block lies at offset 0 of the instance
// block, at the head of its saved region; the rest of the area is the support
// filter's own working space.
//
// The places are those of a 32-bit build. On a 64-bit build every word that
// holds an address (the routine table copy, the user words, the instance
// address, the file handles, the routine record, the support filter's handle,
// the palette and row-cache addresses) is 8 bytes wide and 8-byte aligned, and
// each later field moves by what the widened fields before it added; numeric
// fields keep their places wherever their predecessors allow. The two tables
// below list both.
//
//   field                   32-bit   64-bit   content
//   zero words (4 x u32)      1188     1188   0
//   anchor (68 bytes)        25832    25832   object anchor, written by the support filter
//   resume offset (u32)      25976    25976   where reading goes on after the support filter
//   saved routines           25988    25992   copy of the 118 output-routine slots
//   user words (2)           26460    26936   the two user words
//   instance                 26468    26952   address of the instance block
//   context                  26480    26968   first argument of FASwitchFilterContext
//   file copy                26972    27464   the reader's file handle
//   stream name (9 x u16)    26988    27484   "Workbook" in UTF-16, zero-terminated
//   stream name length       27116    27612   8
//   file                     27120    27616   the handle given to FAOpenSupportFilter
//   file id (u16)            27124    27624   0x0676
//   routine record           27128    27632   start, run, -, -, close
//   handle                   27148    27672   FAOpenSupportFilter's result
//   open info (u16)          27152    27680   not read
//   error (u16)              27154    27682   non-zero: the support filter did not open
//   record words (2 x u32)   27168    27696   offset of the record a run starts at, then 0
//   stream file id (u16)     27176    27704   1438
//   colours                  27180    27712   address of the 64 handed-over colours
//   colour count (u32)       27184    27720   64
//   charset (u32)            27188    27724   0x14B00000
//   object info (24 bytes)   27260    27796   see SupportFilterSheetInfo
//   last row (u32)           27472    28008   0, or the last row before a closing run
//   row cache                27484    28024   address of the row cache words
//   end of the area          27732    28280   (rounded to the 8-byte alignment)
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/common/host_types.h"
#include "core/common/qx_fa.h"
#include "core/common/so_routines.h"

struct SupportFilterOffsets {
  std::size_t zero_words, anchor, resume_offset, saved_routines, user_words, instance, context,
      file_copy, stream_name, stream_name_length, file, file_id, routines, handle, open_info, error,
      record_words, stream_file_id, colors, color_count, charset, object_info, last_row, row_cache,
      area_size;
};

inline constexpr SupportFilterOffsets kSupportFilterOffsets32{
    1188,  25832, 25976, 25988, 26460, 26468, 26480, 26972, 26988, 27116, 27120, 27124, 27128,
    27148, 27152, 27154, 27168, 27176, 27180, 27184, 27188, 27260, 27472, 27484, 27732};
inline constexpr SupportFilterOffsets kSupportFilterOffsets64{
    1188,  25832, 25976, 25992, 26936, 26952, 26968, 27464, 27484, 27612, 27616, 27624, 27632,
    27672, 27680, 27682, 27696, 27704, 27712, 27720, 27724, 27796, 28008, 28024, 28280};

static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
inline constexpr SupportFilterOffsets kSupportFilterAt =
    sizeof(void*) == 8 ? kSupportFilterOffsets64 : kSupportFilterOffsets32;

// Filler between two fields; empty when they touch.
template <std::size_t N>
struct SupportFilterGap {
  uint8_t bytes[N];
};
template <>
struct SupportFilterGap<0> {};

// What the support filter needs to know about the sheet before each run.
struct SupportFilterSheetInfo {
  uint32_t sheet_number;
  uint32_t bound_sheet;
  uint32_t blip_index;  // written by the support filter
  uint16_t default_row_height;
  uint16_t default_column_width;  // low 16 bits
  uint32_t first_font_height;
  uint32_t bound_sheet_offset;
};
static_assert(sizeof(SupportFilterSheetInfo) == 24);

inline constexpr uint32_t kSupportFilterStreamFileId = 1438;
inline constexpr int kSupportFilterColorCount = 64;

#define SF_GAP(name, from, from_size, to)                                              \
  [[no_unique_address]] SupportFilterGap<kSupportFilterAt.to - kSupportFilterAt.from - \
                                         (from_size)>                                  \
      name

struct SupportFilterHandOver {
  SupportFilterGap<kSupportFilterAt.zero_words> head;
  uint32_t SupportFilterZeroWords[4];
  SF_GAP(gap_anchor, zero_words, 16, anchor);
  uint8_t SupportFilterAnchor[68];
  SF_GAP(gap_resume, anchor, 68, resume_offset);
  uint32_t SupportFilterResumeOffset;
  SF_GAP(gap_saved, resume_offset, 4, saved_routines);
  SoRoutine SavedSoRtnTable[kSoRoutineCount];
  SF_GAP(gap_user, saved_routines, sizeof(SoRoutine) * kSoRoutineCount, user_words);
  SoUser SupportFilterUserWords[2];
  SF_GAP(gap_instance, user_words, 2 * sizeof(SoUser), instance);
  XlProc* SupportFilterInstance;
  SF_GAP(gap_context, instance, sizeof(XlProc*), context);
  uint8_t SupportFilterContext[kSupportFilterAt.file_copy - kSupportFilterAt.context];
  BlockFile* SupportFilterFileCopy;
  SF_GAP(gap_stream_name, file_copy, sizeof(BlockFile*), stream_name);
  uint16_t SupportFilterStreamName[9];
  SF_GAP(gap_name_length, stream_name, 18, stream_name_length);
  uint32_t SupportFilterStreamNameLength;
  SF_GAP(gap_file, stream_name_length, 4, file);
  BlockFile* SupportFilterFile;
  SF_GAP(gap_file_id, file, sizeof(BlockFile*), file_id);
  uint16_t SupportFilterFileId;
  SF_GAP(gap_routines, file_id, 2, routines);
  SupportFilterRoutines SupportFilterRoutineRecord;
  SF_GAP(gap_handle, routines, sizeof(SupportFilterRoutines), handle);
  FASupportFilterHandle SupportFilterHandle;
  SF_GAP(gap_open_info, handle, sizeof(FASupportFilterHandle), open_info);
  uint16_t SupportFilterOpenInfo;
  uint16_t SupportFilterError;
  SF_GAP(gap_record_words, error, 2, record_words);
  uint32_t SupportFilterRecordWords[2];
  SF_GAP(gap_stream_file_id, record_words, 8, stream_file_id);
  uint16_t SupportFilterStreamFileId;
  SF_GAP(gap_colors, stream_file_id, 2, colors);
  uint32_t* SupportFilterColors;
  SF_GAP(gap_color_count, colors, sizeof(uint32_t*), color_count);
  uint32_t SupportFilterColorCount;
  uint32_t SupportFilterCharset;
  SF_GAP(gap_object_info, charset, 4, object_info);
  SupportFilterSheetInfo SupportFilterObjectInfo;
  SF_GAP(gap_last_row, object_info, sizeof(SupportFilterSheetInfo), last_row);
  uint32_t SupportFilterLastRow;
  SF_GAP(gap_row_cache, last_row, 4, row_cache);
  void* SupportFilterRowCache;
  SF_GAP(tail, row_cache, sizeof(void*), area_size);
};
#undef SF_GAP

static_assert(sizeof(SupportFilterRoutines) == 5 * sizeof(void*));
static_assert(offsetof(SupportFilterHandOver, SupportFilterZeroWords) ==
              kSupportFilterAt.zero_words);
static_assert(offsetof(SupportFilterHandOver, SupportFilterAnchor) == kSupportFilterAt.anchor);
static_assert(offsetof(SupportFilterHandOver, SupportFilterResumeOffset) ==
              kSupportFilterAt.resume_offset);
static_assert(offsetof(SupportFilterHandOver, SavedSoRtnTable) == kSupportFilterAt.saved_routines);
static_assert(offsetof(SupportFilterHandOver, SupportFilterUserWords) ==
              kSupportFilterAt.user_words);
static_assert(offsetof(SupportFilterHandOver, SupportFilterInstance) == kSupportFilterAt.instance);
static_assert(offsetof(SupportFilterHandOver, SupportFilterContext) == kSupportFilterAt.context);
static_assert(offsetof(SupportFilterHandOver, SupportFilterFileCopy) == kSupportFilterAt.file_copy);
static_assert(offsetof(SupportFilterHandOver, SupportFilterStreamName) ==
              kSupportFilterAt.stream_name);
static_assert(offsetof(SupportFilterHandOver, SupportFilterStreamNameLength) ==
              kSupportFilterAt.stream_name_length);
static_assert(offsetof(SupportFilterHandOver, SupportFilterFile) == kSupportFilterAt.file);
static_assert(offsetof(SupportFilterHandOver, SupportFilterFileId) == kSupportFilterAt.file_id);
static_assert(offsetof(SupportFilterHandOver, SupportFilterRoutineRecord) ==
              kSupportFilterAt.routines);
static_assert(offsetof(SupportFilterHandOver, SupportFilterRoutineRecord.SupportFilterRun) ==
              kSupportFilterAt.routines + sizeof(void*));
static_assert(offsetof(SupportFilterHandOver, SupportFilterRoutineRecord.SupportFilterClose) ==
              kSupportFilterAt.routines + 4 * sizeof(void*));
static_assert(offsetof(SupportFilterHandOver, SupportFilterHandle) == kSupportFilterAt.handle);
static_assert(offsetof(SupportFilterHandOver, SupportFilterOpenInfo) == kSupportFilterAt.open_info);
static_assert(offsetof(SupportFilterHandOver, SupportFilterError) == kSupportFilterAt.error);
static_assert(offsetof(SupportFilterHandOver, SupportFilterRecordWords) ==
              kSupportFilterAt.record_words);
static_assert(offsetof(SupportFilterHandOver, SupportFilterStreamFileId) ==
              kSupportFilterAt.stream_file_id);
static_assert(offsetof(SupportFilterHandOver, SupportFilterColors) == kSupportFilterAt.colors);
static_assert(offsetof(SupportFilterHandOver, SupportFilterColorCount) ==
              kSupportFilterAt.color_count);
static_assert(offsetof(SupportFilterHandOver, SupportFilterCharset) == kSupportFilterAt.charset);
static_assert(offsetof(SupportFilterHandOver, SupportFilterObjectInfo) ==
              kSupportFilterAt.object_info);
static_assert(offsetof(SupportFilterHandOver, SupportFilterLastRow) == kSupportFilterAt.last_row);
static_assert(offsetof(SupportFilterHandOver, SupportFilterRowCache) == kSupportFilterAt.row_cache);
static_assert(sizeof(SupportFilterHandOver) == kSupportFilterAt.area_size);
