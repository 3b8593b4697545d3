// make_chart_seeds: writes the hand-built chart files (biff_writer_charts.h
// SampleCharts) into the directory given as the only argument, creating it:
// the fuzz seeds of the chart road, which no corpus file takes for the chart
// files of Excel 2.x to 4.0.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/support/biff_writer_charts.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_chart_seeds DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  int n = 0;
  for (const fixture::chart::SampleChart& sample : fixture::chart::SampleCharts()) {
    const std::string path =
        (folder / ("hand-built-chart-" + std::to_string(n++) + ".xls")).string();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
      std::fprintf(stderr, "make_chart_seeds: cannot write %s\n", path.c_str());
      return 1;
    }
    const bool written =
        std::fwrite(sample.bytes.data(), 1, sample.bytes.size(), out) == sample.bytes.size();
    if (std::fclose(out) != 0 || !written) {
      std::fprintf(stderr, "make_chart_seeds: writing %s failed\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
