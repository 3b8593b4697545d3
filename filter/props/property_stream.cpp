// Byte reads from one property-set stream (property_stream.h).
#include "filter/props/property_stream.h"

#include "filter/frame/base/block_io.h"

namespace xl {

bool PropStreamOpen(BlockFile* file, const char* name, PropStream* out) {
  BlockFile* stream = VwBlockOpenStream(file, name);
  if (stream == nullptr) return false;
  out->file = stream;
  out->position = 0;
  // The size is what a seek to the end tells; a host that cannot tell gives
  // a stream of no bytes, which sends nothing.
  uint32_t size = 0;
  if (VwBlockSeek(stream, 0, kBlockSeekEnd) == 0) {
    size = VwBlockTell(stream);
    if (size == kBlockTellFailed) size = 0;
  }
  out->size = size;
  if (VwBlockSeek(stream, 0, kBlockSeekSet) != 0) out->size = 0;
  out->budget = PropReadBudget(out->size);
  return true;
}

void PropStreamClose(PropStream* stream) {
  VwBlockClose(stream->file);
  stream->file = nullptr;
}

void PropSeek(PropStream* stream, uint64_t offset) {
  stream->position = offset < stream->size ? static_cast<uint32_t>(offset) : stream->size;
  if (stream->position < stream->size &&
      VwBlockSeek(stream->file, static_cast<int32_t>(stream->position), kBlockSeekSet) != 0) {
    stream->position = stream->size;
  }
}

uint32_t PropBytesLeft(const PropStream* stream) {
  return stream->position < stream->size ? stream->size - stream->position : 0;
}

uint8_t mypropgetc(PropStream* stream, XlProc*) {
  if (stream->position >= stream->size || stream->budget == 0) return 0;
  --stream->budget;
  uint8_t byte = 0;
  uint16_t got = 0;
  if (VwBlockRead(stream->file, &byte, 1, &got) != 0 || got != 1) {
    // A stream that ends early ends here: what follows reads as 0.
    stream->position = stream->size;
    return 0;
  }
  ++stream->position;
  return byte;
}

uint16_t sumgetword(PropStream* stream, XlProc* proc) {
  const uint16_t low = mypropgetc(stream, proc);
  const uint16_t high = mypropgetc(stream, proc);
  return static_cast<uint16_t>(low | high << 8);
}

uint32_t sumgetdword(PropStream* stream, XlProc* proc) {
  const uint32_t low = sumgetword(stream, proc);
  const uint32_t high = sumgetword(stream, proc);
  return low | high << 16;
}

}  // namespace xl
