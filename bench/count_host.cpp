// The counting host's routines (see count_host.h). Each is generated from
// SO_ROUTINE_LIST with its id's exact signature and forwards to an overload
// of On(): the generic one counts the call only, the others count what the
// benchmark reports or write the answer the filter waits for.
#include "bench/count_host.h"

#include <cstring>
#include <type_traits>

namespace bench {
namespace {

template <uint16_t Id>
using IdTag = std::integral_constant<uint16_t, Id>;

StreamCounts* Counts(SoUser user1) { return static_cast<StreamCounts*>(user1); }

std::size_t Bucket(uint32_t code) { return code < 15 ? code : 15; }

void Answer(uint32_t* address, uint32_t value) {
  if (address != nullptr) std::memcpy(address, &value, sizeof value);
}

uint32_t FreshHandle(StreamCounts* c) {
  if (c->next_handle == 0) c->next_handle = 1;  // never 0, even after wrapping
  return c->next_handle++;
}

template <uint16_t Id, class... A>
void On(IdTag<Id>, StreamCounts*, A...) {}

// Characters count as cell text only between a text cell's start and the
// control that ends its text (13); the others (font and style names, number
// format literals, header and footer texts) are counted apart.
void On(IdTag<kSoEmitChar>, StreamCounts* c, uint32_t) {
  ++(c->in_text_cell ? c->characters : c->other_characters);
}

void On(IdTag<kSoEmitControl>, StreamCounts* c, uint32_t control) {
  if (control == 13) c->in_text_cell = false;
}

int32_t On(IdTag<kSoCheckpoint>, StreamCounts* c, uint32_t code, uint32_t) {
  ++c->checkpoints[Bucket(code)];
  if (code == 2) c->end_of_file = true;
  if (code == 3) c->end_of_section = true;
  return 0;
}

void On(IdTag<kSoEmitPaddingCell>, StreamCounts* c, PadCellRecord*) { ++c->padding_cells; }

void On(IdTag<kSoAbort>, StreamCounts* c, uint32_t reason) {
  if (!c->aborted) c->abort_reason = reason;
  c->aborted = true;
}

void On(IdTag<kSoQueryHost>, StreamCounts* c, uint32_t query, uint32_t* answer) {
  if (query != 1) {
    ++c->unknown_queries;
    return;
  }
  Answer(answer, c->first_column | (static_cast<uint32_t>(c->last_column) << 16));
}

void On(IdTag<kSoRegisterString>, StreamCounts* c, const void*, uint32_t, uint32_t,
        uint32_t* handle) {
  Answer(handle, FreshHandle(c));
}

void On(IdTag<kSoAddPattern>, StreamCounts* c, uint32_t, uint32_t, uint32_t, const PatternBitmap*,
        uint32_t* handle) {
  Answer(handle, FreshHandle(c));
}

void On(IdTag<kSoBeginAttrBlock>, StreamCounts* c, uint32_t* block) {
  Answer(block, FreshHandle(c));
}

void On(IdTag<kSoBeginEmptyCell>, StreamCounts* c, uint32_t count, uint32_t, uint32_t, uint32_t) {
  c->in_text_cell = false;
  ++c->empty_runs;
  c->empty_cells += count;
}

void On(IdTag<kSoBeginTextCell>, StreamCounts* c, uint32_t, uint32_t, uint32_t) {
  ++c->text_cells;
  c->in_text_cell = true;
}

void On(IdTag<kSoBeginValueCell>, StreamCounts* c, uint32_t, uint32_t, uint32_t) {
  c->in_text_cell = false;
  ++c->value_cells;
}

void On(IdTag<kSoCellValue>, StreamCounts* c, uint32_t type, uint32_t, const void*) {
  ++c->values;
  ++c->values_by_type[Bucket(type)];
}

void On(IdTag<kSoValueCode>, StreamCounts* c, uint32_t) { ++c->value_codes; }

void On(IdTag<kSoSetAttribute>, StreamCounts* c, uint32_t attribute, uint32_t, uint32_t, uint32_t) {
  if (attribute == kRowEndAttribute) ++c->rows;
}

#define COUNT_TAIL(...) Counts(user1) __VA_OPT__(, ) __VA_ARGS__

#define COUNT_DEFINE(id, name, result, params, args) \
  result Count##name SO_APPEND_USER params {         \
    (void)user2;                                     \
    ++Counts(user1)->calls;                          \
    return On(IdTag<id>{}, COUNT_TAIL args);         \
  }
SO_ROUTINE_LIST(COUNT_DEFINE)
#undef COUNT_DEFINE

#define COUNT_ID(id, name, result, params, args) id,
constexpr uint16_t kCountedIds[] = {SO_ROUTINE_LIST(COUNT_ID)};
#undef COUNT_ID

}  // namespace

std::span<const uint16_t> CountedRoutineIds() { return kCountedIds; }

SoRoutine CountRoutine(uint16_t id) {
  switch (id) {
#define COUNT_CASE(id, name, result, params, args) \
  case id:                                         \
    return reinterpret_cast<SoRoutine>(&Count##name);
    SO_ROUTINE_LIST(COUNT_CASE)
#undef COUNT_CASE
    default:
      return nullptr;
  }
}

SoUser CountUser(StreamCounts* counts) { return counts; }

uint64_t CellsDelivered(const StreamCounts& counts) {
  return counts.value_cells + counts.text_cells;
}

}  // namespace bench
