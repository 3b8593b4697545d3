// Runs the property reader over one property-set stream in memory, with the
// recording host installed, and gives back its calls in compact form
// (tests/support/property_writer.h). The stream is a host::MemFile, so a
// test can count the reads that reached the host.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "filter/props/property_sets.h"
#include "tests/support/filter_run.h"
#include "tests/support/property_writer.h"

namespace testing_support {

inline constexpr uint32_t kHostDefaultCharset = 0x00030100;

enum class PropStreamKind { kSummary, kDocSummary };

struct PropRun {
  FilterRun run;
  uint32_t charset = kHostDefaultCharset;

  explicit PropRun(std::vector<uint8_t> stream) : run(std::move(stream)) {
    std::memset(run.proc, 0, xl::kXlClearedSize);
    for (uint16_t id = 1; id <= kSoRoutineCount; ++id) {
      if (SoRoutine routine = host::RecorderRoutine(id)) VwSetSoRtn(id, routine, run.proc);
    }
    VwSetUser(host::RecorderUser1(&run.rec), host::RecorderUser2(&run.rec), run.proc);
  }

  std::vector<std::string> Walk(PropStreamKind kind, int32_t* result = nullptr) {
    xl::PropStream stream{&run.mem.file, static_cast<uint32_t>(run.bytes.size()), 0,
                          xl::PropReadBudget(static_cast<uint32_t>(run.bytes.size()))};
    xl::PropWalk walk{&stream, &charset, xl::PropText::kBytes, false};
    const int32_t rc = kind == PropStreamKind::kSummary
                           ? xl::SUMHandleSummaryInformation(&walk, run.proc)
                           : xl::SUMHandleDocumentSummaryInformation(&walk, run.proc);
    if (result != nullptr) *result = rc;
    host::RecorderFlush(&run.rec);
    return fixture::PropertyTrace(run.Calls());
  }
};

}  // namespace testing_support
