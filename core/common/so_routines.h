// The host's output routines.
//
// The filter draws and writes nothing itself: everything it finds reaches the
// host as calls of output routines that the host installs, one per routine id
// from 1 to 118, with `VwSetSoRtn`. Each id has exactly one signature, listed
// below; the host casts its routine to `SoRoutine` to install it, and the
// filter casts it back to the id's own type before calling. Every routine
// receives its listed arguments followed by the two user words.
//
// Records passed by address are owned by the filter, are in host byte order,
// and stay valid only for the duration of the call.
#pragma once

#include <array>
#include <cstdint>

#include "core/common/host_types.h"

// Records handed to output routines; each is declared by the code that
// builds it.
struct PadCellRecord;
struct ChartSectionHeader;
struct GraphicObject;
struct PictureObject;
struct ChartCellRef;
struct CellBorders;
struct ObjFrame;
struct PatternBitmap;
struct PageBreakInfo;
struct PrintRangeInfo;
struct NumberValue;
struct MergedRange;

// The generic routine word stored in the table. Never called as it stands.
using SoRoutine = void (*)();

inline constexpr int kSoRoutineCount = 118;

// X(id, name, result, parameters, argument names): the routine ids the filter
// calls. Parameter lists are without the two trailing user words.
#define SO_ROUTINE_LIST(X)                                                                         \
  X(1, SoEmitChar, void, (uint32_t character), (character))                                        \
  X(2, SoEmitControl, void, (uint32_t code), (code))                                               \
  X(3, SoSetFontSize, void, (uint32_t half_points), (half_points))                                 \
  X(5, SoCheckpoint, int32_t, (uint32_t code, uint32_t zero), (code, zero))                        \
  X(8, SoEmitPaddingCell, void, (PadCellRecord * record), (record))                                \
  X(12, SoOpenColumns, void, (), ())                                                               \
  X(16, SoCloseColumns, void, (), ())                                                              \
  X(18, SoSetSectionAttr, void, (uint32_t attribute, uint32_t value, uint32_t zero),               \
    (attribute, value, zero))                                                                      \
  X(20, SoAbort, void, (uint32_t reason), (reason))                                                \
  X(21, SoQueryHost, void, (uint32_t query, uint32_t * answer), (query, answer))                   \
  X(27, SoOpenPalette, void, (), ())                                                               \
  X(28, SoPaletteColor, void, (uint32_t red, uint32_t green, uint32_t blue), (red, green, blue))   \
  X(29, SoClosePalette, void, (), ())                                                              \
  X(31, SoSetFont, void, (uint32_t font), (font))                                                  \
  X(32, SoSetFontByName, void, (uint32_t one, const char* name), (one, name))                      \
  X(34, SoOpenFontTable, void, (), ())                                                             \
  X(35, SoFontTableEntry, void, (uint32_t font, uint32_t one, const char* name),                   \
    (font, one, name))                                                                             \
  X(36, SoCloseFontTable, void, (), ())                                                            \
  X(37, SoChartHeader, void, (const ChartSectionHeader* header), (header))                         \
  X(38, SoChartObject, void, (uint32_t code, uint32_t size, const void* record),                   \
    (code, size, record))                                                                          \
  X(39, SoChartAttribute, void, (uint32_t code, uint32_t size, const void* record),                \
    (code, size, record))                                                                          \
  X(44, SoEmbeddedGraphic, void, (const GraphicObject* object), (object))                          \
  X(45, SoEmbeddedPicture, void, (const PictureObject* object), (object))                          \
  X(49, SoOpenTag, void, (uint32_t tag_class, uint32_t id, const void* descriptor),                \
    (tag_class, id, descriptor))                                                                   \
  X(50, SoCloseTag, void, (uint32_t tag_class, uint32_t id), (tag_class, id))                      \
  X(51, SoRegisterString, void,                                                                    \
    (const void* text, uint32_t charset, uint32_t length, uint32_t* handle),                       \
    (text, charset, length, handle))                                                               \
  X(52, SoCellReference, void, (const ChartCellRef* ref, uint32_t a, uint32_t b, uint32_t c),      \
    (ref, a, b, c))                                                                                \
  X(54, SoColumnWidth, void, (uint32_t width, uint32_t label, uint32_t flags),                     \
    (width, label, flags))                                                                         \
  X(59, SoBeginEmptyCell, void, (uint32_t count, uint32_t flags, uint32_t style, uint32_t format), \
    (count, flags, style, format))                                                                 \
  X(60, SoBeginTextCell, void, (uint32_t flags, uint32_t style, uint32_t format),                  \
    (flags, style, format))                                                                        \
  X(61, SoBeginValueCell, void, (uint32_t flags, uint32_t style, uint32_t format),                 \
    (flags, style, format))                                                                        \
  X(62, SoCellValue, void, (uint32_t type, uint32_t modifier, const void* value),                  \
    (type, modifier, value))                                                                       \
  X(63, SoSetCellAlign, void, (uint32_t alignment), (alignment))                                   \
  X(64, SoSetFillForeColor, void, (uint32_t colour), (colour))                                     \
  X(65, SoSetFillBackColor, void, (uint32_t colour), (colour))                                     \
  X(66, SoSetFillPattern, void, (uint32_t kind, uint32_t percent), (kind, percent))                \
  X(67, SoSetCellBorders, void, (const CellBorders* borders), (borders))                           \
  X(73, SoSetHeaderFooterId, void, (uint32_t zero, uint32_t region, uint32_t number),              \
    (zero, region, number))                                                                        \
  X(75, SoPlaceObject, void, (uint32_t zero, uint32_t object, const ObjFrame* frame),              \
    (zero, object, frame))                                                                         \
  X(76, SoDefineHeaderFooter, void, (uint32_t kind, uint32_t number, const void* record),          \
    (kind, number, record))                                                                        \
  X(88, SoSetTextColor, void, (uint32_t which, uint32_t colour), (which, colour))                  \
  X(90, SoSetCharset, void, (uint32_t charset), (charset))                                         \
  X(91, SoAddPattern, void,                                                                        \
    (uint32_t a, uint32_t size, uint32_t b, const PatternBitmap* bitmap, uint32_t* handle),        \
    (a, size, b, bitmap, handle))                                                                  \
  X(96, SoBeginAttrBlock, void, (uint32_t * block), (block))                                       \
  X(97, SoValueCode, void, (uint32_t code), (code))                                                \
  X(99, SoSetAttribute, void, (uint32_t attribute, uint32_t a, uint32_t b, uint32_t c),            \
    (attribute, a, b, c))                                                                          \
  X(102, SoSectionName, void, (uint32_t handle, uint32_t one), (handle, one))                      \
  X(104, SoFontTableEntryWide, void,                                                               \
    (uint32_t font, uint32_t family, const uint16_t* name, uint32_t font_byte, uint32_t charset),  \
    (font, family, name, font_byte, charset))                                                      \
  X(105, SoSetDocCharset, void, (uint32_t charset, uint32_t a, uint32_t b), (charset, a, b))       \
  X(106, SoPageBreak, void, (const PageBreakInfo* info), (info))                                   \
  X(107, SoSetMargin, void, (const NumberValue* value, uint32_t side, uint32_t zero),              \
    (value, side, zero))                                                                           \
  X(108, SoPrintRange, void, (const PrintRangeInfo* range, uint32_t kind, uint32_t zero),          \
    (range, kind, zero))                                                                           \
  X(114, SoDefineHeaderFooterPart, void, (uint32_t zero, uint32_t part, const void* record),       \
    (zero, part, record))                                                                          \
  X(115, SoOpenMergedCells, void, (uint32_t count), (count))                                       \
  X(116, SoMergedRange, void, (const MergedRange* range), (range))                                 \
  X(117, SoCloseMergedCells, void, (), ())

// Routine ids, by name: kSoCheckpoint == 5.
enum SoRoutineId : uint16_t {
#define SO_ID(id, name, result, params, args) k##name = id,
  SO_ROUTINE_LIST(SO_ID)
#undef SO_ID
};

// One exact function type per routine id: SoCheckpointFn, ...
#define SO_APPEND_USER(...) (__VA_ARGS__ __VA_OPT__(, ) SoUser user1, SoUser user2)
#define SO_FN_TYPE(id, name, result, params, args) using name##Fn = result(*) SO_APPEND_USER params;
SO_ROUTINE_LIST(SO_FN_TYPE)
#undef SO_FN_TYPE

// Ids the filter never calls still own a slot; a host routine installed there
// is stored and never called. Their do-nothing stand-in has this type.
using SoUnusedFn = void (*)(SoUser user1, SoUser user2);

// The host's record of output routines declares them in this slot order;
// `SoRtnTable` and the copy handed to the drawing support filter keep it.
// kSoSlotOfId[id] is the slot of routine id 1 to 118 (entry 0 is unused).
inline constexpr std::array<uint8_t, kSoRoutineCount + 1> kSoSlotOfId = [] {
  std::array<uint8_t, kSoRoutineCount + 1> slot{};
  int next = 0;
  auto run = [&](int first, int last) {
    for (int id = first; id <= last; ++id)
      slot[static_cast<std::size_t>(id)] = static_cast<uint8_t>(next++);
  };
  run(1, 30);     // slots 0 to 29
  run(113, 113);  // slot 30
  run(109, 112);  // slots 31 to 34
  run(31, 35);    // slots 35 to 39
  run(104, 104);  // slot 40
  run(36, 75);    // slots 41 to 80
  run(114, 114);  // slot 81
  run(76, 103);   // slots 82 to 109
  run(105, 108);  // slots 110 to 113
  run(115, 118);  // slots 114 to 117
  return slot;
}();

static_assert(kSoSlotOfId[1] == 0 && kSoSlotOfId[30] == 29 && kSoSlotOfId[113] == 30);
static_assert(kSoSlotOfId[109] == 31 && kSoSlotOfId[31] == 35 && kSoSlotOfId[104] == 40);
static_assert(kSoSlotOfId[36] == 41 && kSoSlotOfId[114] == 81 && kSoSlotOfId[76] == 82);
static_assert(kSoSlotOfId[105] == 110 && kSoSlotOfId[115] == 114 && kSoSlotOfId[118] == 117);
