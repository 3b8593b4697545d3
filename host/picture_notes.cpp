// The pictures of a run, noted and read (see the header).
#include "host/picture_notes.h"

#include <algorithm>
#include <cstring>

#include "core/common/host_records.h"
#include "core/common/so_attributes.h"
#include "core/common/so_routines.h"
#include "host/picture_read.h"
#include "host/recording_host.h"

namespace host {

void PictureNotesCall(void* context, const RecordedCall& call, const std::string* /*line*/) {
  auto* notes = static_cast<PictureNotes*>(context);
  const auto& w = call.words;
  // A place stored with length 0 would later be read as an IMDATA picture, so a link that lacks
  // its offset or its length is dropped here.
  if (call.id == kSoSetAttribute && w[0] == kSoAttrLink && w[1] == kSoLinkPictureBytes &&
      w[2] != 0 && w[3] != 0)
    notes->places.push_back(PicturePlace{w[2], w[3]});
  // The size must match exactly before the value is copied into the struct below; a graphic of
  // another size is ignored.
  if (call.id == kSoEmbeddedGraphic && call.value.size() == sizeof(GraphicObject)) {
    GraphicObject graphic;
    std::memcpy(&graphic, call.value.data(), sizeof graphic);
    if (graphic.part.kind == kGraphicKindPicture && graphic.part.reference != 0)
      notes->places.push_back(PicturePlace{graphic.part.reference, 0});
  }
}

bool PicturePassesAgree(const PicturePlace& place, const std::vector<uint8_t>& first,
                        const std::vector<uint8_t>& second) {
  if (place.blip_length != 0) return first == second;
  // The size test comes first because the iterator arithmetic would otherwise step before the
  // start of `first`. With 108 bytes in the first pass and 100 in the second, bytes 8 to 107 of
  // the first are compared.
  return second.size() <= first.size() &&
         std::equal(second.begin(), second.end(),
                    first.end() - static_cast<std::ptrdiff_t>(second.size()));
}

void PictureNotesRead(void* context, const EntryTable& table, BlockFile* file, XlProc* proc) {
  auto* notes = static_cast<PictureNotes*>(context);
  std::vector<uint8_t> first;
  std::vector<uint8_t> second;
  // `read` persists between calls, so each call takes up where the last one ended. It also
  // advances on `continue`: a picture that could not be read twice is passed over without a
  // problem and not tried again.
  for (; notes->read < notes->places.size(); ++notes->read) {
    const PicturePlace place = notes->places[notes->read];
    if (!ReadPictureTwice(table, file, proc, place.offset, place.blip_length, &first, &second))
      continue;
    if (!PicturePassesAgree(place, first, second))
      notes->problems.push_back("picture at " + std::to_string(place.offset) + ": " +
                                std::to_string(second.size()) + " bytes after a seek to 0, " +
                                std::to_string(first.size()) + " before");
  }
}

}  // namespace host
