// libFuzzer target: the input is a program of picture-stream calls, run over
// the pictures of two fixed workbooks (tests/support/biff_writer_pictures.h:
// BIFF8 BLIPs in a store cut into CONTINUE records, a BIFF5 IMDATA bitmap
// over CONTINUE records) and checked call by call against a model of the
// stream. Each workbook is opened with the recording host; once the first
// section that reported pictures has ended, every picture is read clean
// once (host/picture_read.h: to its end, after a seek to 0 to its end
// again: the fresh and the rewound bytes), then the program runs there, the
// file still open, and every stream it left open is closed.
//
// The program is a sequence of 4-byte steps: op, stream slot, a 16-bit
// argument (little-endian); a short tail is ignored. Ops (the byte modulo 8):
//   0 open   the slot gets a fresh stream of picture (argument modulo the
//            pictures), its old stream closed first
//   1 close  2 read (argument: the count)  3 tell
//   4 seek from the start, 5 from the current place, 6 from the end
//            (argument: a signed 16-bit offset)  7 seek with an unknown whence
// Ops on an empty slot but open do nothing.
//
// The model is what the picture sub-stream promises
// (filter/frame/picture_substream.*): a fresh stream delivers the fresh
// bytes from 0 (an IMDATA stream: the record's header first); any seek from
// the start or the end, or back from the current place, moves it onto the
// rewound bytes (a BLIP's are the same), counted from 0; a seek to a place
// before 0 or past the end answers -9 and leaves the stream at 0 or at the
// end; a seek from the end takes 0 to the size; an unknown whence answers 0
// and moves nothing. A read delivers the bytes at the model's place, as
// many as asked or as are left, answering 0, or -9 with nothing at the end;
// tell answers the model's place. Any other answer ends the process with
// abort() and a message, so libFuzzer keeps the input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/common/block_file.h"
#include "core/common/vw_entry.h"
#include "filter/frame/entry_points.h"
#include "filter/tables/file_types.h"
#include "host/mem_file.h"
#include "host/picture_notes.h"
#include "host/picture_read.h"
#include "host/protocol.h"
#include "tests/support/biff_writer_pictures.h"

namespace {

constexpr int32_t kEnd = -9;
constexpr std::size_t kSlots = 4;
constexpr std::size_t kStepBytes = 4;

enum Op : uint8_t {
  kOpOpen,
  kOpClose,
  kOpRead,
  kOpTell,
  kOpSeekSet,
  kOpSeekCur,
  kOpSeekEnd,
  kOpSeekOther,
  kOps
};

struct Reference {
  host::PicturePlace place;
  std::vector<uint8_t> fresh;    // a fresh stream's bytes
  std::vector<uint8_t> rewound;  // after a move back to the start
};

struct Slot {
  BlockFile* stream = nullptr;
  std::size_t picture = 0;
  bool rewound = false;
  uint32_t position = 0;  // in the bytes the stream now delivers
};

struct Program {
  const char* book;
  std::span<const uint8_t> steps;
  host::PictureNotes notes;
  bool ran = false;
};

[[noreturn]] void Mismatch(const Program& program, std::size_t step, const std::string& what) {
  std::fprintf(stderr, "fuzz_picture_stream: %s, step %zu: %s\n", program.book, step, what.c_str());
  std::abort();
}

const std::vector<uint8_t>& Delivered(const std::vector<Reference>& refs, const Slot& slot) {
  const Reference& ref = refs[slot.picture];
  return slot.rewound ? ref.rewound : ref.fresh;
}

// The model of a seek from the start to `target`: the answer it promises.
int32_t ModelSeekSet(const std::vector<Reference>& refs, Slot* slot, int64_t target) {
  slot->rewound = true;
  const uint32_t size = static_cast<uint32_t>(Delivered(refs, *slot).size());
  if (target < 0) {
    slot->position = 0;
    return kEnd;
  }
  slot->position = target > size ? size : static_cast<uint32_t>(target);
  return target > size ? kEnd : 0;
}

int32_t ModelSeek(const std::vector<Reference>& refs, Slot* slot, uint16_t whence, int32_t offset) {
  if (whence == kBlockSeekSet) return ModelSeekSet(refs, slot, offset);
  if (whence == kBlockSeekCur) {
    if (offset < 0) return ModelSeekSet(refs, slot, int64_t{slot->position} + offset);
    const uint32_t size = static_cast<uint32_t>(Delivered(refs, *slot).size());
    const int64_t target = int64_t{slot->position} + offset;
    slot->position = target > size ? size : static_cast<uint32_t>(target);
    return target > size ? kEnd : 0;
  }
  if (whence == kBlockSeekEnd) {
    slot->rewound = true;
    const uint32_t size = static_cast<uint32_t>(Delivered(refs, *slot).size());
    if (offset < 0 || static_cast<uint32_t>(offset) > size) {
      slot->position = size;
      return kEnd;
    }
    slot->position = size - static_cast<uint32_t>(offset);
    return 0;
  }
  return 0;
}

BlockFile* Open(const host::EntryTable& table, BlockFile* file, XlProc* proc,
                const host::PicturePlace& place) {
  const auto special = reinterpret_cast<VwDoSpecialFn>(table.slots[kVwSlotDoSpecial]);
  SpecialStream* stream = nullptr;
  special(file, place.offset, &stream, place.blip_length, 0, 0, proc);
  return reinterpret_cast<BlockFile*>(stream);
}

void Close(const Program& program, std::size_t step, Slot* slot) {
  const int32_t closed = slot->stream->close(slot->stream);
  slot->stream = nullptr;
  if (closed != 0) Mismatch(program, step, "close answered " + std::to_string(closed));
}

void Read(const Program& program, std::size_t step, const std::vector<Reference>& refs, Slot* slot,
          uint16_t count) {
  const std::vector<uint8_t>& bytes = Delivered(refs, *slot);
  const uint32_t left = static_cast<uint32_t>(bytes.size()) - slot->position;
  const uint32_t want = count < left ? count : left;
  const int32_t promised = count == 0 || want != 0 ? 0 : kEnd;
  // Exactly the count: a write past it is AddressSanitizer's to see.
  std::vector<uint8_t> buffer(count);
  uint32_t got = 0xFFFFFFFF;
  const int32_t result = slot->stream->read(slot->stream, buffer.data(), count, &got);
  if (result != promised || got != want)
    Mismatch(program, step,
             "read of " + std::to_string(count) + " at " + std::to_string(slot->position) + " of " +
                 std::to_string(bytes.size()) + " answered " + std::to_string(result) + " with " +
                 std::to_string(got) + " bytes, the model " + std::to_string(promised) + " with " +
                 std::to_string(want));
  if (want != 0 && std::memcmp(buffer.data(), bytes.data() + slot->position, want) != 0)
    Mismatch(program, step,
             "read at " + std::to_string(slot->position) +
                 " delivered other bytes than the picture's there");
  slot->position += want;
}

void Step(const Program& program, std::size_t step, const host::EntryTable& table, BlockFile* file,
          XlProc* proc, const std::vector<Reference>& refs, std::array<Slot, kSlots>* slots) {
  const std::span<const uint8_t> code = program.steps.subspan(step * kStepBytes, kStepBytes);
  const uint8_t op = code[0] % kOps;
  Slot& slot = (*slots)[code[1] % kSlots];
  const uint16_t argument = static_cast<uint16_t>(code[2] | code[3] << 8);
  if (op == kOpOpen) {
    if (slot.stream != nullptr) Close(program, step, &slot);
    slot = Slot{};
    slot.picture = argument % refs.size();
    slot.stream = Open(table, file, proc, refs[slot.picture].place);
    if (slot.stream == nullptr) Mismatch(program, step, "no stream");
    return;
  }
  if (slot.stream == nullptr) return;
  BlockFile* stream = slot.stream;
  switch (op) {
    case kOpClose:
      Close(program, step, &slot);
      return;
    case kOpRead:
      Read(program, step, refs, &slot, argument);
      return;
    case kOpTell: {
      uint32_t told = 0xFFFFFFFF;
      const int32_t result = stream->tell(stream, &told);
      if (result != 0 || told != slot.position)
        Mismatch(program, step,
                 "tell answered " + std::to_string(result) + " at " + std::to_string(told) +
                     ", the model 0 at " + std::to_string(slot.position));
      return;
    }
    default: {
      const uint16_t whence = op == kOpSeekOther ? static_cast<uint16_t>(3 + argument % 4)
                                                 : static_cast<uint16_t>(op - kOpSeekSet);
      const auto offset = static_cast<int16_t>(argument);
      const uint32_t from = slot.position;
      const int32_t promised = ModelSeek(refs, &slot, whence, offset);
      const int32_t result = stream->seek(stream, whence, offset);
      if (result != promised)
        Mismatch(program, step,
                 "seek (whence " + std::to_string(whence) + ", " + std::to_string(offset) +
                     ") from " + std::to_string(from) + " answered " + std::to_string(result) +
                     ", the model " + std::to_string(promised));
      return;
    }
  }
}

// ProtocolOptions::section_done: the program runs once, after the first
// section that reported pictures.
void RunProgram(void* context, const host::EntryTable& table, BlockFile* file, XlProc* proc) {
  auto* program = static_cast<Program*>(context);
  if (program->ran || program->notes.places.empty()) return;
  program->ran = true;
  std::vector<Reference> refs(program->notes.places.size());
  for (std::size_t i = 0; i < refs.size(); ++i) {
    refs[i].place = program->notes.places[i];
    if (!host::ReadPictureTwice(table, file, proc, refs[i].place.offset, refs[i].place.blip_length,
                                &refs[i].fresh, &refs[i].rewound))
      Mismatch(*program, 0, "picture " + std::to_string(i) + " did not read clean");
  }
  std::array<Slot, kSlots> slots{};
  const std::size_t steps = program->steps.size() / kStepBytes;
  for (std::size_t step = 0; step < steps; ++step)
    Step(*program, step, table, file, proc, refs, &slots);
  for (Slot& slot : slots)
    if (slot.stream != nullptr) Close(*program, steps, &slot);
}

struct Book {
  const char* name;
  uint16_t file_id;
  std::vector<uint8_t> bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Written once; read only.
  static const std::array<Book, 2> kBooks{
      Book{"BIFF8 BLIPs over CONTINUE records", xl::kFileIdBiff8, fixture::PictureBook8()},
      Book{"BIFF5 IMDATA picture over CONTINUE records", xl::kFileIdBiff5,
           fixture::PictureBook5()}};
  std::vector<std::string> errors;
  host::EntryTable table;
  if (!host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors)) __builtin_trap();
  for (const Book& book : kBooks) {
    Program program{book.name, std::span<const uint8_t>(data, size), {}, false};
    host::Script script;
    script.keep_lines = false;
    script.sink = host::CallSink{&host::PictureNotesCall, nullptr, &program.notes};
    host::ProtocolOptions options;
    options.file_id = book.file_id;
    options.section_done = &RunProgram;
    options.section_done_context = &program;
    host::MemFile mem;
    host::MemFileInit(&mem, book.bytes);
    host::ProtocolResult result;
    host::ProtocolRun(table, &mem.file, options, script, &result);
    if (!program.ran) Mismatch(program, 0, "no picture reported");
    for (const std::string& error : result.errors) Mismatch(program, 0, error);
  }
  return 0;
}
