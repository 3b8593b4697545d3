// The streaming benchmarks' common arguments and loading (see bench_args.h).
#include "bench/bench_args.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_workbook.h"

namespace bench {
namespace {

constexpr uint16_t kInterfaceVersion = 29;

}  // namespace

bool ParseCount(const char* text, unsigned long max, unsigned long* value) {
  char* end = nullptr;
  const unsigned long n = std::strtoul(text, &end, 10);
  // No digits leave end at text, and trailing characters as in "12x" leave *end nonzero. Zero is
  // refused too, so a stored 0 can mean "not given".
  if (end == text || *end != 0 || n == 0 || n > max) return false;
  *value = n;
  return true;
}

bool TakeCommonArg(int argc, char** argv, int* i, CommonArgs* args) {
  const std::string arg = argv[*i];
  const bool has_value = *i + 1 < argc;
  unsigned long n = 0;
  if (arg == "--type" && has_value) {
    // Advancing the caller's index here makes its own loop step past the value. The 0xFFFF bound
    // keeps the cast below lossless.
    if (!ParseCount(argv[++*i], 0xFFFF, &n)) return false;
    args->file_type = static_cast<uint16_t>(n);
  } else if (arg == "--rows" && has_value) {
    if (!ParseCount(argv[++*i], 0xFFFFFFFF, &n)) return false;
    args->rows = static_cast<uint32_t>(n);
  } else if (arg == "--columns" && has_value) {
    if (!ParseCount(argv[++*i], kMaxColumns, &n)) return false;
    args->columns = static_cast<uint16_t>(n);
  } else if (!arg.empty() && arg[0] == '-') {
    // An option in last place, with no value after it, also ends here instead of being taken as a
    // positional.
    return false;
  } else if (args->positionals == 0) {
    // Keeps the argv pointer, since the local string dies on return.
    args->library = argv[*i];
    ++args->positionals;
  } else if (args->positionals == 1) {
    args->file = argv[*i];
    ++args->positionals;
  } else {
    return false;
  }
  return true;
}

bool CommonArgsComplete(const CommonArgs& args) {
  // Zero means absent, so rows 100 with columns 0 compares false with true and fails.
  return args.positionals == 2 && (args.rows == 0) == (args.columns == 0);
}

int OpenInputs(const char* program, const CommonArgs& args, host::ToolInputs* inputs,
               host::EntryTable* table) {
  if (const int failed =
          host::ToolInputsOpen(program, args.library, args.file, args.file_type, inputs);
      failed != 0) {
    return failed;
  }
  std::vector<std::string> table_errors;
  if (!host::ProtocolGetTable(inputs->get_rtns, kInterfaceVersion, table, &table_errors)) {
    std::fprintf(stderr, "%s: %s: no usable VwGetRtns\n", program, args.library);
    for (const std::string& error : table_errors)
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    // Both benchmarks return at once on a nonzero status without closing, so the inputs opened
    // above must be released here; on success the caller closes them.
    host::ToolInputsClose(inputs);
    return 2;
  }
  return 0;
}

}  // namespace bench
