// What the streaming benchmarks (bench_stream, bench_threads) take alike:
// the options --type ID, --rows R and --columns C, the two positionals
// LIBRARY and FILE, and the loading of both: the library with its entry
// table and the file with its type.
#pragma once

#include <cstdint>

#include "host/protocol.h"
#include "host/tool_inputs.h"

namespace bench {

struct CommonArgs {
  uint16_t file_type = 0;  // 0: find it
  const char* library = nullptr;
  const char* file = nullptr;
  uint32_t rows = 0;  // with columns, the benchmark workbook's shape; 0: unknown
  uint16_t columns = 0;
  int positionals = 0;
};

// A whole number from 1 to `max`; false for anything else.
[[nodiscard]] bool ParseCount(const char* text, unsigned long max, unsigned long* value);

// Takes argv[*i] (and the value after it, advancing *i) as a common option
// or positional; false when it is neither or its value is bad.
[[nodiscard]] bool TakeCommonArg(int argc, char** argv, int* i, CommonArgs* args);

// Both positionals given, and --rows and --columns both or neither.
[[nodiscard]] bool CommonArgsComplete(const CommonArgs& args);

// Loads the library, opens and identifies the file and takes the entry
// table, reporting on stderr behind `program`. Returns 0, or the exit status
// (1: file type not recognised, 2: loading failed); nothing stays open then.
[[nodiscard]] int OpenInputs(const char* program, const CommonArgs& args, host::ToolInputs* inputs,
                             host::EntryTable* table);

}  // namespace bench
