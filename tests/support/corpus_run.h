// Corpus files run through the filter's entry points with the recording
// host, for tests that look at the instance block between the steps: the
// files in name order, each section started and read to its end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "filter/frame/base/xl_proc.h"
#include "host/file_type.h"
#include "host/mem_file.h"
#include "tests/support/filter_run.h"

#if defined(__SANITIZE_ADDRESS__)
#define XL_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XL_TEST_SANITIZED 1
#endif
#endif
#ifndef XL_TEST_SANITIZED
#define XL_TEST_SANITIZED 0
#endif

namespace testing_support {

// Every regular file under `root`, in name order; empty when there is none.
inline std::vector<std::filesystem::path> CorpusFiles(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> paths;
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) return paths;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_regular_file()) paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The file's bytes and the type a host finds for it (host::kFileTypeUnknown
// when none).
inline std::vector<uint8_t> ReadCorpusFile(const std::filesystem::path& path, uint16_t* id) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  host::MemFile probe;
  host::MemFileInit(&probe, bytes);
  *id = host::FileTypeIdentify(&probe.file, nullptr);
  return bytes;
}

// Starts section after section and reads each to its end, until the file
// ends, the filter aborts or a section's reads do not end; `at_section` runs
// after every section start.
template <class AtSection>
void ReadAllSections(FilterRun* run, AtSection at_section) {
  for (uint32_t n = 0; n < xl::kMaxSections; ++n) {
    run->rec.end_of_section = false;
    run->Section();
    at_section();
    for (uint32_t reads = 0; reads < (1u << 24); ++reads) {
      if (run->rec.end_of_section || run->rec.end_of_file || run->rec.aborted) break;
      run->Read();
    }
    if (run->rec.end_of_file || run->rec.aborted || !run->rec.end_of_section) break;
  }
}

}  // namespace testing_support
