// A chart's picture fill read back as a host reads it. The run reports the
// fill's picture as a GraphicObject inside the picture-fill tag, with the
// header offset of the IMDATA that follows the PICF; the recording host's
// notes and the viewer take it like a worksheet's IMDATA picture, and the
// picture stream at that offset joins the IMDATA's data and its CONTINUE
// records. A fresh stream delivers the IMDATA data whole (the 8-byte header
// of format, environment and size first); after a seek to 0 the same stream
// delivers the picture alone: past the header, and for a metafile (format 2)
// past the further 136 bytes a BIFF8 IMDATA or 8 bytes an older one keeps
// before the metafile. The expected bytes are written out from the records.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/host_records.h"
#include "core/common/so_codes.h"
#include "core/common/so_routines.h"
#include "core/common/vw_entry.h"
#include "filter/frame/entry_points.h"
#include "host/mem_file.h"
#include "host/picture_notes.h"
#include "host/picture_read.h"
#include "host/protocol.h"
#include "host/recording_host.h"
#include "host/trace_view_objects.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_bytes.h"
#include "tests/support/biff_writer_charts.h"

namespace {

using fixture::Biff;
using fixture::Bytes;
using fixture::Cat;
using fixture::Records;

constexpr uint16_t kIdImData = 0x007F;
constexpr uint16_t kIdContinue = 0x003C;

struct Case {
  const char* name;
  Biff version;
  uint16_t file_id;
  uint16_t format;       // the PICF's picture format
  Records picture;       // the IMDATA and its CONTINUE records
  Bytes fresh;           // what a fresh stream delivers
  Bytes rewound;         // what the stream delivers after a seek to 0
  uint32_t data_format;  // of the GraphicObject
};

// A chart sheet whose one series has a series-wide DATAFORMAT block with the PICF of
// `format` and the picture's records after it, then the block's END.
Records ChartWorkbook(Biff version, uint16_t format, const Records& picture) {
  using namespace fixture::chart;
  Records inside{Series(), Begin(), DataFormat(0xFFFF), Begin(), PicF(1, format)};
  inside.insert(inside.end(), picture.begin(), picture.end());
  inside.push_back(End());
  inside.push_back(SerToCrt(0));
  inside.push_back(End());
  const Records group = Group(Bar());
  inside.insert(inside.end(), group.begin(), group.end());
  return Workbook(version, {{true, Body(inside)}});
}

std::vector<Case> Cases() {
  // Bitmap: header 09 00 | 01 00 | 0C 00 00 00, twelve picture bytes, six
  // of them in the CONTINUE.
  const Bytes bitmap_header{0x09, 0x00, 0x01, 0x00, 0x0C, 0x00, 0x00, 0x00};
  const Bytes bitmap_first{0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5};
  const Bytes bitmap_rest{0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB};
  // BIFF8 metafile: header 02 00 | 01 00 | size 0x98 (136 + 16), 136 bytes
  // before the metafile, eight of its bytes in the IMDATA, eight in the
  // CONTINUE.
  const Bytes wmf8_header{0x02, 0x00, 0x01, 0x00, 0x98, 0x00, 0x00, 0x00};
  const Bytes wmf8_prefix = Bytes(136, 0xEE);
  const Bytes wmf8_first{0xD7, 0xCD, 0xC6, 0x9A, 0x00, 0x00, 0x01, 0x02};
  const Bytes wmf8_rest{0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
  // BIFF5 metafile: header 02 00 | 01 00 | size 0x12 (8 + 10), 8 bytes
  // before the metafile, its ten bytes over the IMDATA and two CONTINUEs.
  const Bytes wmf5_header{0x02, 0x00, 0x01, 0x00, 0x12, 0x00, 0x00, 0x00};
  const Bytes wmf5_prefix{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  const Bytes wmf5_first{0xE0, 0xE1, 0xE2, 0xE3};
  const Bytes wmf5_second{0xE4, 0xE5, 0xE6, 0xE7};
  const Bytes wmf5_third{0xE8, 0xE9};
  using fixture::rec;
  return {
      {"BIFF8 bitmap over IMDATA and CONTINUE",
       Biff::k8,
       1438,
       9,
       {rec(kIdImData, Cat({bitmap_header, bitmap_first})), rec(kIdContinue, bitmap_rest)},
       Cat({bitmap_header, bitmap_first, bitmap_rest}),
       Cat({bitmap_first, bitmap_rest}),
       5012},
      {"BIFF8 metafile after its 136-byte prefix",
       Biff::k8,
       1438,
       2,
       {rec(kIdImData, Cat({wmf8_header, wmf8_prefix, wmf8_first})), rec(kIdContinue, wmf8_rest)},
       Cat({wmf8_header, wmf8_prefix, wmf8_first, wmf8_rest}),
       Cat({wmf8_first, wmf8_rest}),
       0},
      {"BIFF5 metafile after its 8-byte prefix, over two CONTINUEs",
       Biff::k5,
       1424,
       2,
       {rec(kIdImData, Cat({wmf5_header, wmf5_prefix, wmf5_first})), rec(kIdContinue, wmf5_second),
        rec(kIdContinue, wmf5_third)},
       Cat({wmf5_header, wmf5_prefix, wmf5_first, wmf5_second, wmf5_third}),
       Cat({wmf5_first, wmf5_second, wmf5_third}),
       0},
  };
}

// What the run reported and what was read while the file was open.
struct FillRun {
  host::PictureNotes notes;
  std::vector<host::ViewObject> objects;
  int64_t open_object = -1;
  std::vector<uint32_t> graphic_formats;
  std::vector<Bytes> fresh;
  std::vector<Bytes> rewound;
  std::vector<uint32_t> end_tells;  // tell after a seek to the end
};

void TakeCall(void* context, const host::RecordedCall& call, const std::string* line) {
  auto* run = static_cast<FillRun*>(context);
  host::PictureNotesCall(&run->notes, call, line);
  host::ViewObjectsStep(call, &run->open_object, &run->objects);
  if (call.id == kSoEmbeddedGraphic && call.value.size() == sizeof(GraphicObject)) {
    GraphicObject graphic;
    std::memcpy(&graphic, call.value.data(), sizeof graphic);
    run->graphic_formats.push_back(graphic.data_format);
  }
}

void ReadPictures(void* context, const host::EntryTable& table, BlockFile* file, XlProc* proc) {
  auto* run = static_cast<FillRun*>(context);
  const std::size_t from = run->notes.read;
  host::PictureNotesRead(&run->notes, table, file, proc);
  for (std::size_t i = from; i < run->notes.places.size(); ++i) {
    const host::PicturePlace& place = run->notes.places[i];
    Bytes first, second;
    EXPECT_TRUE(host::ReadPictureTwice(table, file, proc, place.offset, place.blip_length, &first,
                                       &second));
    run->fresh.push_back(first);
    run->rewound.push_back(second);
    // The end of the stream is the picture's last byte: a seek to it gives
    // the bytes of the IMDATA and its CONTINUEs less the header and prefix.
    const auto special = reinterpret_cast<VwDoSpecialFn>(table.slots[kVwSlotDoSpecial]);
    SpecialStream* stream = nullptr;
    special(file, place.offset, &stream, 0, 0, 0, proc);
    ASSERT_NE(stream, nullptr);
    auto* handle = reinterpret_cast<BlockFile*>(stream);
    uint32_t at = 0;
    EXPECT_EQ(handle->seek(handle, kBlockSeekSet, 0), 0);
    EXPECT_EQ(handle->seek(handle, kBlockSeekEnd, 0), 0);
    EXPECT_EQ(handle->tell(handle, &at), 0);
    run->end_tells.push_back(at);
    handle->close(handle);
  }
}

TEST(ChartPictureFillRead, TheStreamAtTheReportedImDataDeliversItsBytes) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Records records = ChartWorkbook(c.version, c.format, c.picture);
    const fixture::Laid laid = fixture::Lay(records);
    uint32_t imdata = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].id == kIdImData) imdata = laid.offsets[i];
    ASSERT_NE(imdata, 0u);

    std::vector<std::string> errors;
    host::EntryTable table;
    ASSERT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
    host::MemFile mem;
    host::MemFileInit(&mem, laid.bytes);
    FillRun run;
    host::Script script;
    script.keep_lines = false;
    script.sink = host::CallSink{&TakeCall, nullptr, &run};
    host::ProtocolOptions options;
    options.file_id = c.file_id;
    options.section_done = &ReadPictures;
    options.section_done_context = &run;
    host::ProtocolResult result;
    host::ProtocolRun(table, &mem.file, options, script, &result);
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_FALSE(result.recorder.aborted);

    EXPECT_EQ(run.graphic_formats, std::vector<uint32_t>{c.data_format});
    ASSERT_EQ(run.notes.places.size(), 1u);
    EXPECT_EQ(run.notes.places[0].offset, imdata);
    EXPECT_EQ(run.notes.places[0].blip_length, 0u);
    EXPECT_TRUE(run.notes.problems.empty()) << run.notes.problems.front();
    ASSERT_EQ(run.fresh.size(), 1u);
    EXPECT_EQ(run.fresh[0], c.fresh);
    EXPECT_EQ(run.rewound[0], c.rewound);
    EXPECT_EQ(run.end_tells, std::vector<uint32_t>{static_cast<uint32_t>(c.rewound.size())});

    // The viewer's object: a picture fill at the IMDATA, read from there.
    ASSERT_EQ(run.objects.size(), 1u);
    const host::ViewObject& fill = run.objects[0];
    EXPECT_TRUE(fill.fill && fill.closed && !fill.placed);
    EXPECT_EQ(fill.kind, kGraphicKindPicture);
    EXPECT_EQ(fill.reference, imdata);
    EXPECT_TRUE(host::ViewObjectHasPicture(fill));
  }
}

}  // namespace
