// A host file handle that counts every call the filter makes on it against
// a work budget (host/work_budget.h) and passes the call on to the handle it
// wraps. Handles the filter opens from it (views, streams of a compound
// file, files beside it: kinds 8, 9 and 11, whose requests name it as the
// parent) are wrapped too, so the filter's reads through the workbook
// stream count. A kind 1 open names no parent, so nothing ties it to a
// budget: that handle is the host's plain one and its calls are not counted.
//
// Each read notes the wrapped handle's position before it (the budget's
// last read offset). Over budget every read fails: -1 with nothing read.
#pragma once

#include "core/common/block_file.h"
#include "host/work_budget.h"

namespace host {

struct BudgetFile {
  BlockFile file;    // first, so a BlockFile* is a BudgetFile*
  BlockFile* inner;  // the handle calls go on to
  WorkBudget* budget;
  bool owned;  // made by an open: its close closes `inner` and frees it
};

// Wraps `inner`, which the caller keeps owning; `budget` must outlive `out`.
void BudgetFileInit(BudgetFile* out, BlockFile* inner, WorkBudget* budget);

}  // namespace host
