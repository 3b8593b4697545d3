// The sweep's counted bounds on chart records and property calls (see the
// header).
#include "host/sweep/sweep_bounds.h"

#include <algorithm>

#include "core/common/so_checkpoints.h"
#include "core/common/so_codes.h"
#include "core/common/so_routines.h"
#include "host/cfb.h"

namespace host {
namespace {

// A chart record is at least its header.
constexpr uint64_t kChartRecordBytes = 4;

// Measured over the intact corpus beside the checkout (578 files): the most
// property calls a byte of the property-set streams gave is 0.37
// (sheetjs/phpexcel_bad_cfb_dir.xls, 275 calls for 752 bytes; every
// character of a text is a call). Four a byte leaves ten times that; the
// base gives the smallest streams room. The chart bound is looser still:
// the most chart records a section sent is 0.009 of it (26100.xls).
constexpr uint64_t kPropertyCallsPerByte = 4;
constexpr uint64_t kPropertyCallBase = 256;

uint64_t StreamSize(const CfbFile& file, uint32_t entry, uint64_t whole) {
  if (entry == kCfbNoStream) return 0;
  std::vector<uint8_t> stream;
  return CfbReadStream(file, entry, &stream) == CfbStatus::kOk ? stream.size() : whole;
}

bool IsPropertyTag(uint32_t tag_class) {
  return tag_class == kPropertyTagClass || tag_class == kPropertyNameTagClass;
}

}  // namespace

SweepStreamSizes SweepFindStreamSizes(std::span<const uint8_t> bytes) {
  SweepStreamSizes sizes;
  sizes.workbook = bytes.size();
  CfbFile file;
  if (!CfbHasSignature(bytes) || CfbOpen(bytes, &file) != CfbStatus::kOk) return sizes;
  const uint32_t workbook = CfbFindWorkbookStream(file);
  if (workbook != kCfbNoStream) sizes.workbook = StreamSize(file, workbook, bytes.size());
  for (const char* name : {"\005SummaryInformation", "\005DocumentSummaryInformation"})
    sizes.properties += StreamSize(file, CfbFindStream(file, name), bytes.size());
  return sizes;
}

uint64_t SweepChartRecordBound(const SweepStreamSizes& sizes) {
  return sizes.workbook / kChartRecordBytes;
}

uint64_t SweepPropertyCallBound(const SweepStreamSizes& sizes) {
  if (sizes.properties == 0) return 0;
  return kPropertyCallBase + kPropertyCallsPerByte * sizes.properties;
}

void SweepCountCall(SweepCounts* c, const RecordedCall& call) {
  if (call.id == kSoCheckpoint && call.words[0] == kCheckpointChartRecord) {
    if (++c->chart_records > c->chart_records_most) {
      c->chart_records_most = c->chart_records;
      c->chart_records_most_in = c->section;
    }
  }
  const bool opens = call.id == kSoOpenTag && IsPropertyTag(call.words[0]);
  if (opens) ++c->property_depth;
  if (c->property_depth != 0)
    c->property_calls +=
        call.id == kSoEmitChar ? std::max<std::size_t>(call.units.size(), 1) : call.repeat;
  if (call.id == kSoCloseTag && IsPropertyTag(call.words[0]) && c->property_depth != 0)
    --c->property_depth;
}

void SweepCountPart(SweepCounts* c) {
  ++c->section;
  c->chart_records = 0;
}

void SweepCheckCounts(const SweepCounts& c, std::vector<std::string>* problems) {
  const uint64_t charts = SweepChartRecordBound(c.sizes);
  if (c.chart_records_most > charts)
    problems->push_back("hang: chart records past their budget: section " +
                        std::to_string(c.chart_records_most_in) + " sent " +
                        std::to_string(c.chart_records_most) + ", more than one a " +
                        std::to_string(kChartRecordBytes) + " bytes of the workbook stream's " +
                        std::to_string(c.sizes.workbook));
  const uint64_t properties = SweepPropertyCallBound(c.sizes);
  if (c.property_calls != 0 && c.sizes.properties == 0)
    problems->push_back(std::to_string(c.property_calls) +
                        " property calls from a file without property-set streams");
  else if (c.property_calls > properties)
    problems->push_back(
        "hang: property calls past their budget: " + std::to_string(c.property_calls) + " for " +
        std::to_string(c.sizes.properties) + " bytes of property-set streams");
}

}  // namespace host
