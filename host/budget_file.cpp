// The counting handle: every routine charges the budget and calls the
// wrapped handle's routine.
#include "host/budget_file.h"

#include <new>

#include "host/file_open.h"

namespace host {
namespace {

// The cast holds only while the BlockFile stays the first member of BudgetFile, as BudgetFileInit
// lays it out.
BudgetFile* Self(BlockFile* file) { return reinterpret_cast<BudgetFile*>(file); }

// The charge's result is ignored, so a handle can still be released once the budget is spent. An
// owned wrapper closes the inner handle before deleting itself, because it holds the only pointer
// used to reach it.
int32_t BudgetClose(BlockFile* file) {
  BudgetFile* self = Self(file);
  BudgetCharge(self->budget);
  if (!self->owned) return 0;  // the caller's handle: it closes it
  const int32_t result = self->inner->close(self->inner);
  delete self;
  return result;
}

// Unlike the other routines, a read is refused when the charge fails; the count is zeroed so the
// caller sees no stale length.
int32_t BudgetRead(BlockFile* file, void* buffer, uint16_t count, uint32_t* count_read) {
  BudgetFile* self = Self(file);
  if (!BudgetCharge(self->budget)) {
    if (count_read != nullptr) *count_read = 0;
    return -1;
  }
  // Asked before the read moves the position, and directly of the inner handle, so it costs no
  // second charge. If it fails, the earlier offset stays and the read still goes ahead.
  uint32_t at = 0;
  if (self->inner->tell(self->inner, &at) == 0) {
    self->budget->last_read_offset = at;
    self->budget->read_seen = true;
  }
  return self->inner->read(self->inner, buffer, count, count_read);
}

int32_t BudgetSeek(BlockFile* file, uint16_t whence, int32_t offset) {
  BudgetFile* self = Self(file);
  BudgetCharge(self->budget);
  return self->inner->seek(self->inner, whence, offset);
}

int32_t BudgetTell(BlockFile* file, uint32_t* position) {
  BudgetFile* self = Self(file);
  BudgetCharge(self->budget);
  return self->inner->tell(self->inner, position);
}

int32_t BudgetInfo(BlockFile* file, uint32_t code, void* answer) {
  BudgetFile* self = Self(file);
  BudgetCharge(self->budget);
  return self->inner->info(self->inner, code, answer);
}

int32_t BudgetOpen(BlockFile** new_file, uint32_t kind, const void* request, uint32_t one);

// Recognises a wrapper by its read routine's address, which makes the cast in Self valid for a
// parent taken from a request.
bool IsBudgetFile(const BlockFile* file) { return file != nullptr && file->read == &BudgetRead; }

// Opens from the wrapped parent with a copy of the request that names it,
// and wraps what it gives.
template <class Request>
int32_t OpenFromParent(BlockFile** new_file, uint32_t kind, const Request& request, uint32_t one) {
  if (!IsBudgetFile(request.parent)) return -1;
  BudgetFile* parent = Self(request.parent);
  BudgetCharge(parent->budget);
  Request inner_request = request;
  inner_request.parent = parent->inner;
  BlockFile* made = nullptr;
  const bool stream = kind == kBlockOpenStream && parent->budget != nullptr;
  // Counted before the attempt, while streams_given counts successes: three opens with one refused
  // give 3 and 2.
  if (stream) ++parent->budget->stream_opens;
  if (parent->inner->open(&made, kind, &inner_request, one) != 0 || made == nullptr) return -1;
  if (stream) ++parent->budget->streams_given;
  auto* wrapped = new (std::nothrow) BudgetFile{};
  if (wrapped == nullptr) {
    // Nothing else holds the new handle yet, so it would leak here.
    made->close(made);
    return -1;
  }
  BudgetFileInit(wrapped, made, parent->budget);
  // Must follow BudgetFileInit, which resets the flag to false; otherwise closing would free
  // neither the wrapper nor its inner handle.
  wrapped->owned = true;
  *new_file = &wrapped->file;
  return 0;
}

// The kind alone decides which struct the untyped request is read as, so the two must match.
int32_t BudgetOpen(BlockFile** new_file, uint32_t kind, const void* request, uint32_t one) {
  if (new_file == nullptr || request == nullptr) return -1;
  switch (kind) {
    case kBlockOpenView:
      return OpenFromParent(new_file, kind, *static_cast<const BlockViewOpen*>(request), one);
    case kBlockOpenRelative:
    case kBlockOpenStream:
      return OpenFromParent(new_file, kind, *static_cast<const BlockNamedOpen*>(request), one);
    default:  // kind 1 and unknown kinds: no parent to find a budget or a handle by
      return OpenHandle(new_file, kind, request, one);
  }
}

}  // namespace

void BudgetFileInit(BudgetFile* out, BlockFile* inner, WorkBudget* budget) {
  *out = BudgetFile{BlockFile{&BudgetClose, &BudgetRead, nullptr, &BudgetSeek, &BudgetTell,
                              &BudgetInfo, &BudgetOpen},
                    inner, budget, false};
}

}  // namespace host
