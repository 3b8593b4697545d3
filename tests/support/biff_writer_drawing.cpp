// The BIFF8 drawing records of the fixtures (see the header).
#include "tests/support/biff_writer_drawing.h"

#include "tests/support/biff_writer_bytes.h"

namespace fixture {

// The length counts only `data`, not the 8 header bytes, so nested records are built from the
// inside out: a child is complete before its parent measures it.
Bytes Draw(uint16_t version_instance, uint16_t type, const Bytes& data) {
  return Cat({U16(version_instance), U16(type), U32(static_cast<uint32_t>(data.size())), data});
}

// A multiplicative generator, so the same size and seed give the same bytes in each run. The
// unsigned `seed + 1u` keeps the start value from being 0 for seed 0 and does not wrap for seed
// 255.
Bytes Picture(std::size_t size, uint8_t seed) {
  Bytes bytes(size);
  uint32_t x = 0x9E3779B9u * (seed + 1u);
  for (uint8_t& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

namespace {

// Bit 0 only says whether there are two identifiers, so it is cleared before comparing: 0x3D5
// counts as 0x3D4.
bool IsMetafile(uint16_t instance) {
  const uint16_t even = instance & 0xFFFE;
  return even == 0x216 || even == 0x3D4 || even == 0x542;
}

// Types, identifier, tag, size, references, delay offset, usage; name
// length 0; two reserved bytes.
Bytes FbseFixed() { return Cat({fixture::Fill(33, 0x33), U8(0), U16(0)}); }

}  // namespace

Bytes Fbse(const Blip& blip) {
  // An odd instance promises a second 16-byte identifier; a reader finds the picture only if this
  // length agrees with bit 0.
  const Bytes ids = fixture::Fill((blip.instance & 1) != 0 ? 32 : 16, 0x11);
  const Bytes head = IsMetafile(blip.instance)
                         ? Cat({fixture::Fill(32, 0x22), U8(blip.compression), U8(0xFE)})
                         : U8(0xFF);
  // Gives 0xF01A for metafiles and 0xF01E for the rest, so PNG and JPEG differ here only by their
  // instance.
  const uint16_t type = static_cast<uint16_t>(0xF018 + (IsMetafile(blip.instance) ? 2 : 6));
  // The instance fills the upper 12 bits over version 0: 0x6E0 becomes 0x6E00. An instance above
  // 0xFFF would lose its top bits.
  const Bytes embedded =
      Draw(static_cast<uint16_t>(blip.instance << 4), type, Cat({ids, head, blip.picture}));
  // The length covers the 36 fixed bytes plus the whole embedded record. The fixed part is filler,
  // so its size field does not describe the BLIP.
  return Draw(0x0062, 0xF007, Cat({FbseFixed(), embedded}));
}

Bytes EmptyFbse() { return Draw(0x0062, 0xF007, FbseFixed()); }

Records Group(const std::vector<Bytes>& entries, std::size_t limit) {
  Bytes store;
  for (const Bytes& e : entries) store = Cat({store, e});
  // The low nibble 0xF marks a container, and the store's instance is its entry count: two entries
  // give 0x002F. The count has 12 bits, so at most 4095 entries fit.
  const Bytes group =
      Draw(0x000F, 0xF000,
           Cat({Draw(0x0000, 0xF006, fixture::Fill(16, 0x44)),
                Draw(static_cast<uint16_t>(entries.size() << 4 | 0xF), 0xF001, store)}));
  return fixture::SplitContinue(rec(0x00EB, group), limit);
}

// The shape data of one picture: FSP, FOPT (BLIP index when given), client
// anchor (columns and rows, offsets 0), client data.
Bytes ShapeData(std::optional<uint32_t> blip, uint16_t column, uint16_t row) {
  // 0x4104 is property 0x104 with the bit set that marks its value as a BLIP index. Each property
  // takes 6 bytes.
  const Bytes properties = blip ? Cat({U16(0x4104), U32(*blip), U16(0x01CB), U32(12700)})
                                : Cat({U16(0x01CB), U32(12700)});
  // Must match the properties above, because a reader takes the table's length from it: with a
  // BLIP the FOPT header word is 0x0023.
  const uint16_t count = blip ? 2 : 1;
  const Bytes anchor =
      Cat({U16(2), U16(column), U16(0), U16(row), U16(0), U16(static_cast<uint16_t>(column + 1)),
           U16(0), U16(static_cast<uint16_t>(row + 2)), U16(0)});
  return Draw(0x000F, 0xF004,
              Cat({Draw(0x0B42, 0xF00A, fixture::Fill(8, 0)),
                   Draw(static_cast<uint16_t>(count << 4 | 3), 0xF00B, properties),
                   Draw(0x0000, 0xF010, anchor), Draw(0x0000, 0xF011, {})}));
}

Record Shape(std::optional<uint32_t> blip, uint16_t column, uint16_t row) {
  return rec(0x00EC, ShapeData(blip, column, row));
}

Records TextBox(const std::string& text) {
  // The counts must agree with the CONTINUEs below: "abc" gives 3 characters, and the 16 is the
  // byte size of the runs.
  const Record txo = rec(0x01B6, Cat({U16(0x0212), U16(0), fixture::Fill(6),
                                      U16(static_cast<uint16_t>(text.size())), U16(16), U32(0)}));
  // The option byte 0 announces 8-bit characters and is not part of the count. Nothing is split
  // here, so the text has to fit one record.
  return {txo, rec(0x003C, Cat({U8(0), fixture::Chars8(text)})), rec(0x003C, fixture::Fill(16, 0))};
}

}  // namespace fixture
