// The viewer's streamed outputs: the recorder's sink feeds the view builder
// (or, for the trace, the standard output), the builder's sink writes.
#include "host/view_stream.h"

#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include "host/picture_read.h"
#include "host/sha256.h"

namespace host {
namespace {

// Writes the viewer's text, JSON or trace while the run is still going and remembers the first
// failure. CallComplete and PartBegins take what the recorder sends; for a trace they print it,
// otherwise they feed the view builder, which answers through SectionBegins, CellComplete and
// SectionEnds. These callbacks share one ViewStream, passed as their context, with its comma
// flags, spool and error. ViewStreamBegin has to run first because it installs both sinks, and
// ViewStreamEnd last because it ends the final section before the tail.
void Put(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Keeps the first write failure's errno (EIO when the call left none).
void WriteFailed(ViewStream* stream) {
  if (stream->write_error == 0) stream->write_error = errno != 0 ? errno : EIO;
}

// Called at each part and once more at the end, so a run without any part still prints the file's
// line; the flag keeps it to one.
void WriteTextHead(ViewStream* stream) {
  if (stream->text_head_written) return;
  stream->text_head_written = true;
  const char* name = stream->result->info.type_name;
  std::printf("%s: file type %u, %s\n", stream->file, stream->file_type,
              name[0] != 0 ? name : "(no type name)");
}

// The view builder's sink.
void SectionBegins(void* context, const ViewSection& section) {
  auto* stream = static_cast<ViewStream*>(context);
  stream->row = kViewNoRow;
  stream->first_cell = true;
  if (stream->kind == ViewStreamKind::kJson) {
    if (!stream->first_section) Put(",");
    stream->first_section = false;
    Put(ViewJsonHead(section));
  }
}

void CellComplete(void* context, const ViewCell& cell) {
  auto* stream = static_cast<ViewStream*>(context);
  if (stream->kind == ViewStreamKind::kJson) {
    if (!stream->first_cell) Put(",");
    stream->first_cell = false;
    Put(ViewJsonCell(cell));
    return;
  }
  const std::string line = ViewTextCell(cell, &stream->row);
  // Cleared first so that a failure that sets no errno is recorded as EIO and not as some older
  // error.
  errno = 0;
  const std::size_t put = std::fwrite(line.data(), 1, line.size(), stream->spool);
  if (put != line.size()) WriteFailed(stream);
  // Counts this section's bytes, because the spool is rewound but not cut. After a section of 900
  // bytes, one of 300 leaves 600 old bytes behind it that must not be copied.
  stream->spooled += static_cast<long>(put);
}

// The text's cell lines, copied from the spool behind the section's head.
// A spool that cannot be written or read back fails the view.
void CopySpool(ViewStream* stream) {
  errno = 0;
  // A stream that was just written has to be flushed or repositioned before it is read.
  if (std::fflush(stream->spool) != 0) WriteFailed(stream);
  std::rewind(stream->spool);
  std::array<char, 1 << 16> buffer;
  for (long left = stream->spooled; left > 0;) {
    // Copies at most 65536 bytes a turn: 150000 bytes go as 65536, 65536 and 18928.
    const std::size_t want = static_cast<std::size_t>(std::min<long>(left, buffer.size()));
    errno = 0;
    const std::size_t got = std::fread(buffer.data(), 1, want, stream->spool);
    if (got == 0) {
      WriteFailed(stream);
      // With nothing read, `left` would stay the same and the loop would not end.
      break;
    }
    errno = 0;
    if (std::fwrite(buffer.data(), 1, got, stdout) != got) WriteFailed(stream);
    left -= static_cast<long>(got);
  }
  std::rewind(stream->spool);
  stream->spooled = 0;
}

void SectionEnds(void* context, const ViewSection& section) {
  auto* stream = static_cast<ViewStream*>(context);
  if (stream->kind == ViewStreamKind::kJson) {
    Put(ViewJsonTail(section));
    return;
  }
  Put(ViewTextHead(section));
  CopySpool(stream);
}

// The recorder's sink.
void CallComplete(void* context, const RecordedCall& call, const std::string* line) {
  auto* stream = static_cast<ViewStream*>(context);
  if (stream->kind != ViewStreamKind::kTrace) {
    ViewBuilderCall(&stream->builder, call);
  } else if (line != nullptr) {
    // The chart tree shows as indentation: the lines inside an object are
    // indented by two spaces more than its open and close.
    const bool object = call.id == kSoChartObject;
    // A close steps back before its line is printed and an open steps in after, so both stand at
    // the same depth with their contents two spaces further in. The test for 0 keeps an unmatched
    // close from wrapping the unsigned depth.
    if (object && ViewChartCloses(call.words[0]) && stream->chart_depth > 0) --stream->chart_depth;
    // Only the printed indent stops at 64 levels (128 spaces); the depth itself counts on, so
    // later closes still match.
    Put(std::string(2 * std::min<uint32_t>(stream->chart_depth, 64), ' '));
    Put(*line);
    Put("\n");
    if (object && ViewChartOpens(call.words[0])) ++stream->chart_depth;
  }
}

void PartBegins(void* context, const std::string& label) {
  auto* stream = static_cast<ViewStream*>(context);
  if (stream->kind == ViewStreamKind::kTrace) {
    // A chart object left open in one part does not indent the next.
    stream->chart_depth = 0;
    Put("== " + label + "\n");
    return;
  }
  // Sections begin after the open returned: its file info is there.
  if (stream->kind == ViewStreamKind::kText) WriteTextHead(stream);
  ViewBuilderPart(&stream->builder, label, stream->result->info.charset);
}

}  // namespace

bool ViewStreamBegin(ViewStream* stream, ViewStreamKind kind, const char* file, uint16_t file_type,
                     uint16_t first_column, const ProtocolResult* result, bool run,
                     Script* script) {
  stream->kind = kind;
  stream->file = file;
  stream->file_type = file_type;
  stream->result = result;
  if (kind == ViewStreamKind::kText) {
    stream->spool = std::tmpfile();
    if (stream->spool == nullptr) {
      std::perror("xlview: cannot make a spool file for the cell lines");
      return false;
    }
  }
  // The sinks keep the address of `stream`, so it must stay in place until the run is over.
  ViewBuilderInit(&stream->builder, first_column,
                  ViewSink{&SectionBegins, &CellComplete, &SectionEnds, stream});
  script->sink = CallSink{&CallComplete, &PartBegins, stream};
  if (kind == ViewStreamKind::kTrace && run) Put("== open\n");
  // Leaves the object and its sections array open; ViewStreamEnd closes both.
  if (kind == ViewStreamKind::kJson)
    std::printf("{\"file\":%s,\"file_type\":%u,\"sections\":[", ViewJsonQuote(file).c_str(),
                file_type);
  return true;
}

void ViewStreamReadPictures(void* context, const EntryTable& table, BlockFile* file, XlProc* proc) {
  auto* stream = static_cast<ViewStream*>(context);
  if (stream->kind == ViewStreamKind::kTrace) return;
  ViewSection& section = stream->builder.section;
  std::vector<uint8_t> bytes;
  for (ViewObject& object : section.objects) {
    // A picture already read is skipped, while one whose read failed keeps its flag false and is
    // tried again if this is called again.
    if (object.picture_read || !ViewObjectHasPicture(object)) continue;
    const uint32_t offset = object.blip ? object.picture_offset : object.reference;
    if (!ReadPicture(table, file, proc, offset, object.blip ? object.picture_length : 0, &bytes))
      continue;
    object.picture_read = true;
    object.picture_size = static_cast<uint32_t>(bytes.size());
    object.picture_sha256 = Sha256Hex(bytes);
    if (stream->pictures_dir == nullptr) continue;
    // Takes what follows the label's last space, so "sheet 3" gives "3". Without a space, npos + 1
    // wraps to 0 and the whole label is used.
    const std::string number = section.label.substr(section.label.find_last_of(' ') + 1);
    const std::string path = std::string(stream->pictures_dir) + "/section-" + number + "-object-" +
                             std::to_string(object.id) + ".bin";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    errno = 0;
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
      WriteFailed(stream);
    // Buffered bytes may reach the disk only on closing, so the close can be the first call to
    // fail.
    if (out != nullptr && std::fclose(out) != 0) WriteFailed(stream);
  }
}

int ViewStreamEnd(ViewStream* stream) {
  // Must come before the spool is closed and the JSON tail is printed, since ending the last
  // section still copies the spool or writes that section's tail.
  if (stream->kind != ViewStreamKind::kTrace) ViewBuilderFinish(&stream->builder);
  const ProtocolResult& result = *stream->result;
  if (stream->kind == ViewStreamKind::kText) WriteTextHead(stream);
  if (stream->kind == ViewStreamKind::kJson) {
    std::string errors = "[";
    for (std::size_t i = 0; i < result.errors.size(); ++i) {
      if (i > 0) errors += ",";
      errors += ViewJsonQuote(result.errors[i]);
    }
    std::printf("],\"open\":%d,\"type_name\":%s,\"aborted\":%s,\"errors\":%s]}\n", result.open_code,
                ViewJsonQuote(result.info.type_name).c_str(),
                result.recorder.aborted ? "true" : "false", errors.c_str());
  }
  errno = 0;
  if (stream->spool != nullptr &&
      (std::ferror(stream->spool) != 0 || std::fclose(stream->spool) != 0))
    WriteFailed(stream);
  stream->spool = nullptr;
  errno = 0;
  // The error flag of the standard output stays set once a write fails, so this also catches the
  // earlier writes whose results were not looked at.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) WriteFailed(stream);
  return stream->write_error;
}

}  // namespace host
