// The output-routine table.
//
// The host installs its routines one id at a time (`VwSetSoRtn`); every slot
// it leaves empty, or fills with null, holds `SODummy`. Because each routine
// id has its own function type, `SODummy` is a template with one instance per
// type: a routine that returns nothing does nothing, and the one routine with
// a result (`SoCheckpoint`) returns its first argument, as the do-nothing
// routine always has.
#include "filter/frame/base/so_table.h"

#include <type_traits>

#include "filter/frame/base/xl_proc.h"

namespace xl {
namespace {

template <class Result, class First, class... Rest>
Result SODummyResult(First first, Rest...) {
  return static_cast<Result>(first);
}

template <class Result, class... Args>
Result SODummy(Args... args) {
  if constexpr (std::is_void_v<Result>) {
    ((void)args, ...);
  } else {
    return SODummyResult<Result>(args...);
  }
}

template <class Result, class... Args>
SoRoutine DummyOfType(Result (*)(Args...)) {
  return reinterpret_cast<SoRoutine>(&SODummy<Result, Args...>);
}

}  // namespace

SoRoutine SODummyFor(uint16_t id) {
  switch (id) {
#define SO_DUMMY_CASE(id, name, result, params, args) \
  case id:                                            \
    return DummyOfType(name##Fn{});
    SO_ROUTINE_LIST(SO_DUMMY_CASE)
#undef SO_DUMMY_CASE
    default:
      return DummyOfType(SoUnusedFn{});
  }
}

void SoResetTable(XlProc* proc) {
  for (uint16_t id = 1; id <= kSoRoutineCount; ++id) {
    proc->SoRtnTable[kSoSlotOfId[id]] = SODummyFor(id);
  }
}

}  // namespace xl

extern "C" uint16_t VwSetSoRtn(uint16_t routine_id, SoRoutine routine, XlProc* proc) {
  if (routine_id < 1 || routine_id > kSoRoutineCount) return routine_id;
  proc->SoRtnTable[kSoSlotOfId[routine_id]] =
      routine != nullptr ? routine : xl::SODummyFor(routine_id);
  return routine_id;
}
