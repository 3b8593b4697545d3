// The viewer's outputs written as the run goes: the recorder hands each call
// to a sink (Script::sink) instead of keeping it, and the output follows.
//
//   trace  each call's line as it comes, "== LABEL" at each part
//   JSON   {"file","file_type","sections":[...],"open","type_name","aborted",
//          "errors"}: each section's head when it begins, its cells as they
//          complete, its tail when it ends (trace_view.h, ViewJson)
//   text   "FILE: file type N, NAME", then per section ViewTextHead and its
//          cell lines; the head counts the section's cells, so the cell
//          lines wait in a spool file (tmpfile) until the section ends
//
// The pictures a section reports are read, through the filter's picture
// stream, after the section's last read (ViewStreamReadPictures).
//
// Memory stays flat in the number of calls and cells: the recorder keeps one
// call, the view builder one open cell and a section's small lists (fonts,
// styles, columns, merged ranges, hyperlinks, row heights). The output is
// the same as ViewText, ViewJson and the kept trace lines of a recorder that
// keeps its calls give.
#pragma once

#include <cstdint>
#include <cstdio>

#include "host/protocol.h"
#include "host/trace_view.h"

namespace host {

enum class ViewStreamKind : uint8_t { kText, kJson, kTrace };

// Holds the address of its own members (the builder): set up in place.
struct ViewStream {
  ViewStreamKind kind = ViewStreamKind::kText;
  const char* file = nullptr;  // as named on the command line
  uint16_t file_type = 0;
  const ProtocolResult* result = nullptr;  // the run's: its open code and file info
  std::FILE* spool = nullptr;              // text: the current section's cell lines
  long spooled = 0;                        // bytes of them
  uint32_t row = kViewNoRow;               // text: the row of the last cell line
  bool text_head_written = false;          // text: the file's line
  bool first_section = true;               // JSON: no comma before it
  bool first_cell = true;
  uint32_t chart_depth = 0;  // trace: chart objects open, each indenting the lines inside it
  int write_error = 0;       // the errno of the first write (spool or output) that failed
  const char* pictures_dir = nullptr;  // --pictures: where the picture bytes are written
  ViewBuilder builder;
};

// Sets `stream` up and writes what comes before the run; `script` receives
// the sink. `run` says whether a run follows (the trace names the open's
// part then). False, with a message on stderr, when the spool file cannot
// be made.
[[nodiscard]] bool ViewStreamBegin(ViewStream* stream, ViewStreamKind kind, const char* file,
                                   uint16_t file_type, uint16_t first_column,
                                   const ProtocolResult* result, bool run, Script* script);

// Writes what comes after the run: the last section's end, the JSON tail,
// and flushes the output. 0 when every write of the view (to the spool and
// to the standard output) succeeded, the errno of the first that failed
// otherwise.
[[nodiscard]] int ViewStreamEnd(ViewStream* stream);

// ProtocolOptions::section_done for a view (`context` its ViewStream): reads
// the pictures of the section that just ended through the picture stream
// (host/picture_read.h), each once, notes their size and SHA-256 in the
// section's objects and, with `pictures_dir`, writes each picture's bytes
// to DIR/section-S-object-ID.bin (S the section's number).
void ViewStreamReadPictures(void* context, const EntryTable& table, BlockFile* file, XlProc* proc);

}  // namespace host
