// The two property-set streams of a compound file (document_properties.h).
//
// Fields read and written: PropertyCharset (SectionData): a code-page
// property of a mapped section sets it for what follows, here and in the
// chart texts of later sections. Field read: OpenCharset (Work).
//
// Output routine: SoSetCharset. The walk's strings change the host's set in
// force (a section's code page, UTF-16 for a VT_LPWSTR, a user-defined
// section's own page), while the texts that follow in the section (a
// header, a footer) name no set and go out in the open's: a walk that sent
// a SoSetCharset ends by naming the open's set again.
#include "filter/props/document_properties.h"

#include "filter/frame/base/so_call.h"
#include "filter/frame/base/xl_proc.h"
#include "filter/props/property_sets.h"
#include "filter/tables/code_pages.h"

namespace xl {

namespace {

// Before any code page the walk reads 8-bit strings in the host's set; a
// file read as UTF-16 text has its strings taken as UTF-8.
PropText InitialForm(uint32_t charset) {
  return charset == kCharsetUnicode ? PropText::kUtf8 : PropText::kBytes;
}

}  // namespace

void HandleOLEDocumentProperties(BlockFile* file, XlProc* proc) {
  if (file == nullptr) return;
  struct StreamHandler {
    const char* name;
    int32_t (*walk)(PropWalk*, XlProc*);
  };
  // The names begin with the character 5 (an octal escape: a hex one would
  // take the "D" that follows as a digit).
  static constexpr StreamHandler kStreams[] = {
      {"\005SummaryInformation", &SUMHandleSummaryInformation},
      {"\005DocumentSummaryInformation", &SUMHandleDocumentSummaryInformation},
  };
  uint32_t* charset = &proc->SectionData.PropertyCharset;
  PropStream stream{};
  PropWalk walk{&stream, charset, InitialForm(*charset), false};
  for (const StreamHandler& handler : kStreams) {
    if (!PropStreamOpen(file, handler.name, &stream)) continue;
    // The result tells only whether the stream was walked: nothing to do either way.
    (void)handler.walk(&walk, proc);
    PropStreamClose(&stream);
  }
  if (walk.charset_sent) SoSetCharset(proc->Work.OpenCharset, proc);
}

}  // namespace xl
