// Calling the host's output routines.
//
// One typed call per routine id: `xl::SoCheckpoint(code, 0, proc)` loads the
// routine of id 5 from the instance's table, casts it back to the id's own
// type and calls it with the arguments and the two user words. No routine is
// ever called through a pointer of another type; a slot the host left empty
// holds the do-nothing routine of that id's type.
#pragma once

#include "core/common/so_routines.h"
#include "filter/frame/base/xl_proc.h"

namespace xl {

template <uint16_t Id, class Fn>
inline Fn SoRoutineOf(const XlProc* proc) {
  static_assert(Id >= 1 && Id <= kSoRoutineCount);
  return reinterpret_cast<Fn>(proc->SoRtnTable[kSoSlotOfId[Id]]);
}

#define SO_APPEND_PROC(...) (__VA_ARGS__ __VA_OPT__(, ) XlProc * proc)
#define SO_APPEND_USER_WORDS(...) (__VA_ARGS__ __VA_OPT__(, ) proc->UserWord1, proc->UserWord2)
#define SO_CALL(id, name, result, params, args)                       \
  inline result name SO_APPEND_PROC params {                          \
    return SoRoutineOf<id, name##Fn>(proc) SO_APPEND_USER_WORDS args; \
  }
SO_ROUTINE_LIST(SO_CALL)
#undef SO_CALL
#undef SO_APPEND_USER_WORDS
#undef SO_APPEND_PROC

// The character routine and the two user words, loaded once for a loop that
// sends a stretch of characters one call each. The routine is cast back to
// its own type like every other call; the loop only saves reloading the
// table slot and the words per character.
struct SoCharSink {
  SoEmitCharFn routine;
  SoUser user1;
  SoUser user2;
};

inline SoCharSink SoHoldEmitChar(const XlProc* proc) {
  return {SoRoutineOf<1, SoEmitCharFn>(proc), proc->UserWord1, proc->UserWord2};
}

inline void SoEmitHeldChar(const SoCharSink& sink, uint32_t character) {
  sink.routine(character, sink.user1, sink.user2);
}

}  // namespace xl
