// The sweep's picture reads (see the header).
#include "host/sweep/sweep_pictures.h"

#include "core/common/block_file.h"
#include "core/common/vw_entry.h"

namespace host {
namespace {

// Read sizes that do not fall on record or block boundaries, the second
// one small so that the two streams of a pair cross records at different
// reads.
constexpr uint16_t kWholeRead = 4093;
constexpr uint16_t kPairReads[2] = {509, 61};

BlockFile* OpenStream(const EntryTable& table, BlockFile* file, XlProc* proc,
                      const PicturePlace& place) {
  const auto special = reinterpret_cast<VwDoSpecialFn>(table.slots[kVwSlotDoSpecial]);
  if (special == nullptr) return nullptr;
  SpecialStream* stream = nullptr;
  special(file, place.offset, &stream, place.blip_length, 0, 0, proc);
  return reinterpret_cast<BlockFile*>(stream);
}

std::string Where(const PicturePlace& place) {
  return "picture at " + std::to_string(place.offset) + ": ";
}

// One read of at most `count` bytes appended to `bytes`: false once the
// stream has ended (a non-zero result or nothing delivered) or has
// delivered more than `bound` bytes in all (noted as a problem).
bool ReadStep(BlockFile* stream, uint16_t count, uint64_t bound, const PicturePlace& place,
              std::vector<uint8_t>* bytes, std::vector<std::string>* problems) {
  std::array<uint8_t, kWholeRead> chunk;
  uint32_t got = 0;
  const int32_t result = stream->read(stream, chunk.data(), count, &got);
  if (got > count) {
    problems->push_back(Where(place) + "a read of " + std::to_string(count) + " bytes delivered " +
                        std::to_string(got));
    return false;
  }
  bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + got);
  if (bytes->size() > bound) {
    problems->push_back("hang: picture stream past its budget: " + Where(place) + "more than the " +
                        std::to_string(bound) + " bytes of the workbook stream");
    return false;
  }
  return result == 0 && got != 0;
}

// Reads to the end; false when the bound stopped it.
bool ReadToEnd(BlockFile* stream, uint64_t bound, const PicturePlace& place,
               std::vector<uint8_t>* bytes, std::vector<std::string>* problems) {
  bytes->clear();
  const std::size_t problems_before = problems->size();
  while (ReadStep(stream, kWholeRead, bound, place, bytes, problems)) {
  }
  return problems->size() == problems_before;
}

void Note(SweepPictures* p, std::size_t index, int pass, std::vector<uint8_t>* bytes) {
  const std::size_t n = p->notes.places.size();
  p->first_pass.resize(n);
  p->pair_pass.resize(n);
  p->passes.resize(n);
  (pass == 1 ? p->first_pass : p->pair_pass)[index] = std::move(*bytes);
  p->passes[index] |= static_cast<uint8_t>(pass);
  if (p->passes[index] != 3) return;
  if (p->first_pass[index] != p->pair_pass[index])
    p->problems.push_back(Where(p->notes.places[index]) + "two streams read in turns delivered " +
                          std::to_string(p->pair_pass[index].size()) + " bytes, a single one " +
                          std::to_string(p->first_pass[index].size()));
  p->first_pass[index].clear();
  p->pair_pass[index].clear();
}

// A single stream: to the end, from the start again, then to the end.
void ReadSingle(SweepPictures* p, const EntryTable& table, BlockFile* file, XlProc* proc,
                std::size_t index) {
  const PicturePlace place = p->notes.places[index];
  BlockFile* stream = OpenStream(table, file, proc, place);
  if (stream == nullptr) return;
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;
  std::vector<std::string>& problems = p->problems;
  const bool whole = ReadToEnd(stream, p->byte_bound, place, &first, &problems) &&
                     stream->seek(stream, kBlockSeekSet, 0) == 0 &&
                     ReadToEnd(stream, p->byte_bound, place, &second, &problems);
  if (whole) {
    if (!PicturePassesAgree(place, first, second))
      problems.push_back(Where(place) + std::to_string(second.size()) +
                         " bytes after a seek to 0, " + std::to_string(first.size()) + " before");
    uint32_t told = 0;
    const int32_t sought = stream->seek(stream, kBlockSeekEnd, 0);
    const int32_t tell = stream->tell(stream, &told);
    uint8_t byte = 0;
    uint32_t got = 0;
    stream->read(stream, &byte, 1, &got);
    if (sought != 0 || tell != 0 || told != second.size() || got != 0)
      problems.push_back(Where(place) + "seek to the end answered " + std::to_string(sought) +
                         ", tell " + std::to_string(tell) + " at " + std::to_string(told) + " of " +
                         std::to_string(second.size()) + " bytes, a read there " +
                         std::to_string(got) + " bytes");
    Note(p, index, 1, &first);
  }
  stream->close(stream);
}

void ClosePair(SweepPictures* p) {
  for (BlockFile*& stream : p->pair) {
    if (stream != nullptr) stream->close(stream);
    stream = nullptr;
  }
}

// Reads the open pair in turns to the end of both, then closes it.
void EndPair(SweepPictures* p) {
  if (p->pair[0] == nullptr) return;
  const std::size_t index = p->paired - 1;
  const PicturePlace place = p->notes.places[index];
  const std::size_t problems_before = p->problems.size();
  std::array<bool, 2> going{true, true};
  while (going[0] || going[1]) {
    for (int i = 0; i < 2; ++i)
      if (going[i])
        going[i] = ReadStep(p->pair[i], kPairReads[i], p->byte_bound, place, &p->pair_bytes[i],
                            &p->problems);
  }
  ClosePair(p);
  if (p->problems.size() != problems_before) return;
  if (p->pair_bytes[0] != p->pair_bytes[1]) {
    p->problems.push_back(Where(place) + "two streams read in turns delivered " +
                          std::to_string(p->pair_bytes[0].size()) + " and " +
                          std::to_string(p->pair_bytes[1].size()) + " bytes");
    return;
  }
  Note(p, index, 2, &p->pair_bytes[0]);
}

// Opens both streams of the next picture not yet paired and reads a little
// of each; the rest is read after the filter's next step.
void BeginPair(SweepPictures* p, const EntryTable& table, BlockFile* file, XlProc* proc) {
  if (p->paired >= p->notes.places.size()) return;
  const PicturePlace place = p->notes.places[p->paired++];
  for (int i = 0; i < 2; ++i) {
    p->pair_bytes[i].clear();
    p->pair[i] = OpenStream(table, file, proc, place);
  }
  if (p->pair[0] == nullptr || p->pair[1] == nullptr) {
    ClosePair(p);
    return;
  }
  for (int i = 0; i < 2; ++i)
    ReadStep(p->pair[i], kPairReads[i], p->byte_bound, place, &p->pair_bytes[i], &p->problems);
}

}  // namespace

void SweepPicturesStopped(void* context, const EntryTable& table, BlockFile* file, XlProc* proc) {
  auto* p = static_cast<SweepPictures*>(context);
  EndPair(p);
  BeginPair(p, table, file, proc);
}

void SweepPicturesSectionDone(void* context, const EntryTable& table, BlockFile* file,
                              XlProc* proc) {
  auto* p = static_cast<SweepPictures*>(context);
  EndPair(p);
  // A picture no stop came after has its pair read around its single
  // stream's reads instead: those too move the instance's reader.
  for (; p->checked < p->notes.places.size(); ++p->checked) {
    const bool pair_here = p->paired == p->checked;
    if (pair_here) BeginPair(p, table, file, proc);
    ReadSingle(p, table, file, proc, p->checked);
    if (pair_here) EndPair(p);
  }
}

void SweepPicturesRelease(SweepPictures* pictures) { ClosePair(pictures); }

}  // namespace host
