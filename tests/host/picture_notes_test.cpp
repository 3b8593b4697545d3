// The pictures a run reports, noted from its calls and read twice through
// the picture stream (host/picture_notes.h), as the fuzz target and the
// sweep read them.
#include "host/picture_notes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "filter/frame/entry_points.h"
#include "host/mem_file.h"
#include "host/picture_read.h"
#include "host/protocol.h"
#include "host/recording_host.h"
#include "tests/support/biff_writer.h"
#include "tests/support/biff_writer_cells.h"
#include "tests/support/biff_writer_drawing.h"
#include "tests/support/biff_writer_objects.h"

namespace {

using fixture::Biff;
using fixture::Records;

constexpr uint16_t kXf = 15;

struct Case {
  const char* name;
  uint16_t file_id;
  Records records;
  std::vector<bool> blips;         // of the places noted, in order: a BLIP, else IMDATA
  std::vector<std::size_t> sizes;  // the picture bytes of each
};

// The notes, and the size of each picture read again as a host reads it.
struct Reads {
  host::PictureNotes notes;
  std::vector<std::size_t> sizes;
};

void ReadNoted(void* context, const host::EntryTable& table, BlockFile* file, XlProc* proc) {
  auto* reads = static_cast<Reads*>(context);
  const std::size_t from = reads->notes.read;
  host::PictureNotesRead(&reads->notes, table, file, proc);
  std::vector<uint8_t> bytes;
  for (std::size_t i = from; i < reads->notes.places.size(); ++i) {
    const host::PicturePlace& place = reads->notes.places[i];
    EXPECT_TRUE(host::ReadPicture(table, file, proc, place.offset, place.blip_length, &bytes));
    reads->sizes.push_back(bytes.size());
  }
}

std::vector<Case> Cases() {
  // Two BLIPs in a store cut every 4000 bytes: the first runs over three
  // records, the second follows it in the third.
  const Records group = fixture::Group({fixture::Fbse({0x6E0, fixture::Picture(9000, 1)}),
                                        fixture::Fbse({0x46A, fixture::Picture(700, 2)})},
                                       4000);
  const Records sheet8 = {fixture::Dimensions(Biff::k8, 0, 1, 0, 1),
                          fixture::Number(0, 0, kXf, 1.5),
                          fixture::Shape(2, 1, 1),
                          fixture::Obj8(8),
                          fixture::Shape(1, 2, 2),
                          fixture::Obj8(8)};
  const fixture::ObjLook look{0, 10, 4, 0, 8, 7, 2};
  Records sheet5 = {fixture::Dimensions(Biff::k5, 0, 1, 0, 1), fixture::Number(0, 0, kXf, 1.5),
                    fixture::Obj5(8, 0, {2, 512, 2, 128, 4, 0, 2, 250}, look, 30)};
  const Records imdata = fixture::ImData(9, 2500);
  sheet5.insert(sheet5.end(), imdata.begin(), imdata.end());
  // The first shape shows the second BLIP; a BIFF5 IMDATA picture read
  // from the stream's start is its bitmap without the IMDATA header.
  return {
      {"BIFF8 BLIPs across CONTINUE records",
       1438,
       fixture::Workbook(Biff::k8, {sheet8}, group),
       {true, true},
       {700, 9000}},
      {"BIFF5 IMDATA picture", 1424, fixture::Workbook(Biff::k5, {sheet5}), {false}, {2500}},
  };
}

TEST(PictureNotesTest, NotesEveryReportedPictureAndReadsItTwiceAlike) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    host::EntryTable table;
    ASSERT_TRUE(host::ProtocolGetTable(&VwGetRtns, 29, &table, &errors));
    const std::vector<uint8_t> bytes = fixture::Stream(c.records);
    host::MemFile mem;
    host::MemFileInit(&mem, bytes);
    Reads reads;
    const host::PictureNotes& notes = reads.notes;
    host::Script script;
    script.keep_lines = false;
    script.sink = host::CallSink{&host::PictureNotesCall, nullptr, &reads.notes};
    host::ProtocolOptions options;
    options.file_id = c.file_id;
    options.section_done = &ReadNoted;
    options.section_done_context = &reads;
    host::ProtocolResult result;
    host::ProtocolRun(table, &mem.file, options, script, &result);
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    EXPECT_TRUE(notes.problems.empty()) << notes.problems.front();
    EXPECT_EQ(notes.read, notes.places.size());
    ASSERT_EQ(notes.places.size(), c.blips.size());
    for (std::size_t i = 0; i < notes.places.size(); ++i) {
      EXPECT_NE(notes.places[i].offset, 0u) << i;
      EXPECT_EQ(notes.places[i].blip_length != 0, c.blips[i]) << i;
    }
    EXPECT_EQ(reads.sizes, c.sizes);
  }
}

}  // namespace
