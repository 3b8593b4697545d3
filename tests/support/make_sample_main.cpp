// make_sample: writes the bundled sample workbook (biff_writer_sample.h) to
// the path given as the only argument, creating its directory.
#include <cstdio>
#include <filesystem>

#include "tests/support/biff_writer_sample.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample OUTPUT.xls\n");
    return 2;
  }
  const std::filesystem::path path(argv[1]);
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  const fixture::Bytes file = fixture::SampleWorkbookFile();
  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", argv[1]);
    return 1;
  }
  const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "make_sample: writing %s failed\n", argv[1]);
    return 1;
  }
  return 0;
}
