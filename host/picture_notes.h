// The pictures a run reports, noted from its calls as they come, so that a
// check outside the filter can read each one through the picture stream
// while the file is open: a BIFF8 picture by the location its attribute
// block names (kSoLinkPictureBytes: offset, length), a BIFF2-5 one and a
// chart's picture fill (its graphic inside the 0xA0150000 tag) by the IMDATA
// offset their SoEmbeddedGraphic gives as the reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/protocol.h"

namespace host {

struct PicturePlace {
  uint32_t offset = 0;
  uint32_t blip_length = 0;  // 0 for an IMDATA picture
};

struct PictureNotes {
  std::vector<PicturePlace> places;  // in the order the run reported them
  std::size_t read = 0;              // how many of them PictureNotesRead has read
  std::vector<std::string> problems;
};

// CallSink::call (`context` the PictureNotes).
void PictureNotesCall(void* context, const RecordedCall& call, const std::string* line);

// Whether a stream's second pass, after a seek to 0, is what its first one
// promises: a BLIP's passes are the same bytes; a fresh IMDATA stream
// delivers the record's header before the picture, a rewound one skips it
// (and a metafile's prefix), so its second pass is the end of its first.
[[nodiscard]] bool PicturePassesAgree(const PicturePlace& place, const std::vector<uint8_t>& first,
                                      const std::vector<uint8_t>& second);

// ProtocolOptions::section_done (`context` the PictureNotes): reads every
// picture noted since the last call twice through one stream
// (ReadPictureTwice) and notes a problem when the second pass is not what
// the first one promises.
void PictureNotesRead(void* context, const EntryTable& table, BlockFile* file, XlProc* proc);

}  // namespace host
