// The recording host's routines: attribution of each call through the user
// words, the trace line and structured call of every routine, and the
// answers of the routines the filter asks something.
#include "host/recording_host.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/common/host_records.h"
#include "core/common/so_checkpoints.h"
#include "core/common/so_codes.h"
#include "filter/chart/chart_codes.h"
#include "host/trace.h"
#include "host/trace_records.h"

namespace host {
namespace {

// User word 2 is word 1 plus this odd offset: never a real recorder address,
// and a swap of the two words is told apart from the right order.
constexpr uintptr_t kUser2Offset = 0x5A17;

template <uint16_t Id>
using IdTag = std::integral_constant<uint16_t, Id>;

std::string Describe(SoUser word) {
  std::string text;
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%#jx",
                static_cast<uintmax_t>(std::bit_cast<uintptr_t>(word)));
  text.append(buffer);
  return text;
}

// Finds the recorder a call belongs to; `problem` receives what was wrong
// with the user words, empty when nothing was.
Recorder* Attribute(SoUser user1, SoUser user2, std::string* problem) {
  const uintptr_t word1 = std::bit_cast<uintptr_t>(user1);
  const uintptr_t word2 = std::bit_cast<uintptr_t>(user2);
  if (word1 != 0 && word2 == word1 + kUser2Offset) return static_cast<Recorder*>(user1);
  if (word2 != 0 && word1 == word2 + kUser2Offset) {
    *problem = "user words swapped";
    return static_cast<Recorder*>(user2);
  }
  if (word1 != 0 && word1 % alignof(Recorder) == 0) {
    auto* rec = static_cast<Recorder*>(user1);
    if (rec->magic == kRecorderMagic) {
      *problem = "user word 2 is " + Describe(user2) + ", not " + Describe(RecorderUser2(rec));
      return rec;
    }
  }
  return nullptr;
}

void WriteRunLine(Recorder* rec) {
  if (!rec->run_open) return;
  rec->run_open = false;
  TracePart& part = rec->parts.back();
  if (!rec->script.keep_lines || part.calls.empty()) return;
  std::string line = "SoEmitChar ";
  TraceAppendChars(&line, part.calls.back().units);
  part.lines.push_back(std::move(line));
}

Recorder* Enter(uint16_t id, SoUser user1, SoUser user2) {
  std::string problem;
  Recorder* rec = Attribute(user1, user2, &problem);
  if (rec == nullptr) return nullptr;
  ++rec->calls;
  BudgetCharge(rec->budget);
  if (id != kSoEmitChar) WriteRunLine(rec);
  if (!problem.empty()) RecorderError(rec, std::string(TraceRoutineName(id)) + ": " + problem);
  return rec;
}

// One call being recorded.
struct Builder {
  Recorder* rec;
  RecordedCall call;
  std::string line;
  bool lines;
};

Builder Start(Recorder* rec, uint16_t id) {
  Builder b{rec, RecordedCall{}, std::string(), rec->script.keep_lines};
  b.call.id = id;
  if (b.lines) b.line.append(TraceRoutineName(id));
  return b;
}

void Label(Builder* b, std::size_t index) {
  if (!b->lines) return;
  b->line.push_back(' ');
  b->line.append(TraceArgName(b->call.id, index));
  b->line.push_back('=');
}

void PushWord(Builder* b, uint32_t value) {
  if (b->call.word_count < b->call.words.size()) b->call.words[b->call.word_count++] = value;
}

void Error(Builder* b, const std::string& message) {
  RecorderError(b->rec, std::string(TraceRoutineName(b->call.id)) + ": " + message);
}

// A number argument. Arguments the routine index calls `zero` or `one` must be so.
void AddArg(Builder* b, std::size_t index, uint32_t value) {
  Label(b, index);
  if (b->lines) TraceAppendWord(&b->line, value);
  PushWord(b, value);
  const std::string_view name = TraceArgName(b->call.id, index);
  if ((name == "zero" && value != 0) || (name == "one" && value != 1))
    Error(b, "argument " + std::string(name) + " is " + std::to_string(value));
}

// A record argument: decoded when its decoder exists, else `record`.
template <class T>
void AddArg(Builder* b, std::size_t index, const T* record) {
  Label(b, index);
  PushWord(b, record != nullptr ? 1 : 0);
  // Records whose content tests look at are kept in the call's value bytes.
  if constexpr (std::is_same_v<T, MergedRange> || std::is_same_v<T, PadCellRecord> ||
                std::is_same_v<T, CellBorders> || std::is_same_v<T, ObjFrame> ||
                std::is_same_v<T, GraphicObject> || std::is_same_v<T, ChartSectionHeader> ||
                std::is_same_v<T, PageBreakInfo> || std::is_same_v<T, PrintRangeInfo> ||
                std::is_same_v<T, ChartCellRef> || std::is_same_v<T, PictureObject>) {
    if (record != nullptr) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(record);
      b->call.value.assign(bytes, bytes + sizeof(T));
    }
  }
  if (!b->lines) return;
  if (record == nullptr) {
    b->line.append("null");
  } else if (TraceRecordDecoder decode = TraceRecordDecoderFor(b->call.id); decode != nullptr) {
    decode(record, &b->line);
  } else {
    b->line.append("record");
  }
}

// An answer address: the routine writes `value` through it.
void HandOut(Builder* b, std::size_t index, uint32_t* address, uint32_t value) {
  PushWord(b, address != nullptr ? 1 : 0);
  if (b->lines) {
    b->line.push_back(' ');
    b->line.append(TraceArgName(b->call.id, index));
    b->line.append("->");
  }
  if (address == nullptr) {
    if (b->lines) b->line.append("null");
    Error(b, "null answer address");
    return;
  }
  std::memcpy(address, &value, sizeof value);
  b->call.handed_out = value;
  if (b->lines) TraceAppendWord(&b->line, value);
}

uint32_t FreshHandle(Recorder* rec) {
  if (rec->next_handle == 0) rec->next_handle = 1;  // never hand out 0, even after wrapping
  return rec->next_handle++;
}

// With Script::fold_empty_runs, a run of empty cells the filter sends one by
// one is kept as one call: a SoBeginEmptyCell equal to the last kept call
// counts one more repeat of it. The calls a view of the cells has no use for
// and that would break such runs (the position checkpoints, whatever they
// were answered, and the column queries of each read call) are not kept.
bool Folded(Builder* b, TracePart* part) {
  if (!b->rec->script.fold_empty_runs) return false;
  const RecordedCall& call = b->call;
  if (call.id == kSoCheckpoint && call.words[0] == kCheckpointAfterCell) return true;
  if (call.id == kSoQueryHost) return true;
  if (call.id != kSoBeginEmptyCell || part->calls.empty()) return false;
  RecordedCall& last = part->calls.back();
  if (last.id != kSoBeginEmptyCell || last.words != call.words) return false;
  ++last.repeat;
  return true;
}

// With a sink, hands the part's one kept call (and its line) over and
// forgets them.
void HandOver(Recorder* rec) {
  const CallSink& sink = rec->script.sink;
  TracePart& part = rec->parts.back();
  if (sink.call == nullptr || part.calls.empty()) return;
  BudgetOutputBegin(rec->budget);
  sink.call(sink.context, part.calls.front(), part.lines.empty() ? nullptr : &part.lines.front());
  BudgetOutputEnd(rec->budget);
  part.calls.clear();
  part.lines.clear();
}

// Keeps the call (with a sink: after handing the one before over); false
// when it was folded into the last one or dropped at the cap.
bool Finish(Builder* b) {
  Recorder* rec = b->rec;
  TracePart& part = rec->parts.back();
  if (Folded(b, &part)) return false;
  if (rec->script.sink.call != nullptr) {
    HandOver(rec);
  } else if (part.calls.size() >= rec->script.max_calls_per_part) {
    if (!part.capped) {
      part.capped = true;
      RecorderError(rec, part.label + ": more than " +
                             std::to_string(rec->script.max_calls_per_part) +
                             " calls; the rest is answered but not kept");
    }
    return false;
  }
  part.calls.push_back(std::move(b->call));
  if (b->lines) part.lines.push_back(std::move(b->line));
  return true;
}

// Copies a zero-terminated name of at most kRecorderMaxName units.
template <class Unit>
void CopyName(Builder* b, std::size_t index, const Unit* name) {
  Label(b, index);
  PushWord(b, name != nullptr ? 1 : 0);
  if (name == nullptr) {
    if (b->lines) b->line.append("null");
    Error(b, "null name");
    return;
  }
  std::size_t n = 0;
  while (n < kRecorderMaxName && name[n] != 0) ++n;
  if (n == kRecorderMaxName) Error(b, "name not terminated within " + std::to_string(n) + " units");
  // 8-bit names are bytes: a char above 0x7F must not widen as a negative value.
  b->call.units.clear();
  for (std::size_t i = 0; i < n; ++i)
    b->call.units.push_back(static_cast<std::make_unsigned_t<Unit>>(name[i]));
  if (!b->lines) return;
  if constexpr (sizeof(Unit) == 1) {
    TraceAppendText8(&b->line, {reinterpret_cast<const uint8_t*>(name), n});
  } else {
    TraceAppendText16(&b->line, {name, n});
  }
}

// The generic routine: every argument traced, nothing answered.
template <uint16_t Id, class... A>
void On(IdTag<Id>, SoUser user1, SoUser user2, A... args) {
  Recorder* rec = Enter(Id, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, Id);
  std::size_t index = 0;
  (AddArg(&b, index++, args), ...);
  Finish(&b);
}

// A hyperlinked cell's tag (class kLinkTagClass) keeps its HyperlinkInfo in
// the call's value bytes: the link's attribute block and description handle.
void On(IdTag<kSoOpenTag>, SoUser user1, SoUser user2, uint32_t tag_class, uint32_t id,
        const void* descriptor) {
  Recorder* rec = Enter(kSoOpenTag, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, kSoOpenTag);
  AddArg(&b, 0, tag_class);
  AddArg(&b, 1, id);
  AddArg(&b, 2, descriptor);
  if (tag_class == kLinkTagClass && descriptor != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(descriptor);
    b.call.value.assign(bytes, bytes + sizeof(HyperlinkInfo));
  }
  // A document property's tags point at the u32 holding the property's tag.
  if ((tag_class == kPropertyTagClass || tag_class == kPropertyNameTagClass) &&
      descriptor != nullptr) {
    const auto* bytes = static_cast<const uint8_t*>(descriptor);
    b.call.value.assign(bytes, bytes + sizeof(uint32_t));
  }
  Finish(&b);
}

// A chart object or attribute keeps its payload in the call's value bytes
// and traces it as words. The catalogue gives each code its routine and
// payload size: an unknown code, the other routine or another size is a
// protocol error (and the payload is then not read).
void RecordChartCall(uint16_t id, SoUser user1, SoUser user2, uint32_t code, uint32_t size,
                     const void* record) {
  Recorder* rec = Enter(id, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, id);
  const xl::ChartCodeInfo* info = xl::ChartCodeInfoOf(code);
  AddArg(&b, 0, code);
  if (b.lines && info != nullptr) b.line.append(" (").append(info->name).append(")");
  AddArg(&b, 1, size);
  Label(&b, 2);
  PushWord(&b, record != nullptr ? 1 : 0);
  const xl::ChartRoutine routine =
      id == kSoChartObject ? xl::ChartRoutine::kObject : xl::ChartRoutine::kAttribute;
  bool readable = false;
  if (info == nullptr) {
    Error(&b, "chart code " + std::to_string(code) + " is not in the catalogue");
  } else if (info->routine != routine) {
    Error(&b, "chart code " + std::to_string(code) + " belongs to the other routine");
  } else if (info->size != size) {
    Error(&b, "chart code " + std::to_string(code) + " has size " + std::to_string(size) +
                  ", not " + std::to_string(info->size));
  } else if (size != 0 && record == nullptr) {
    Error(&b, "null chart record");
  } else {
    readable = size != 0;
  }
  if (readable) {
    const auto* bytes = static_cast<const uint8_t*>(record);
    b.call.value.assign(bytes, bytes + size);
  }
  if (b.lines) {
    if (!readable) {
      b.line.append(record == nullptr ? "null" : "record");
    } else {
      b.line.append("{");
      for (uint32_t i = 0; i + 4 <= size; i += 4) {
        uint32_t word = 0;
        std::memcpy(&word, b.call.value.data() + i, sizeof word);
        if (i != 0) b.line.push_back(' ');
        TraceAppendWord(&b.line, word);
      }
      b.line.append("}");
    }
  }
  Finish(&b);
}

void On(IdTag<kSoChartObject>, SoUser user1, SoUser user2, uint32_t code, uint32_t size,
        const void* record) {
  RecordChartCall(kSoChartObject, user1, user2, code, size, record);
}

void On(IdTag<kSoChartAttribute>, SoUser user1, SoUser user2, uint32_t code, uint32_t size,
        const void* record) {
  RecordChartCall(kSoChartAttribute, user1, user2, code, size, record);
}

void On(IdTag<kSoEmitChar>, SoUser user1, SoUser user2, uint32_t character) {
  Recorder* rec = Enter(kSoEmitChar, user1, user2);
  if (rec == nullptr) return;
  TracePart& part = rec->parts.back();
  if (rec->run_open && part.calls.back().units.size() < kRecorderMaxText) {
    part.calls.back().units.push_back(character);
    return;
  }
  WriteRunLine(rec);
  Builder b = Start(rec, kSoEmitChar);
  b.lines = false;  // the run's line is written when the run ends
  b.call.units.push_back(character);
  rec->run_open = Finish(&b);
}

int32_t On(IdTag<kSoCheckpoint>, SoUser user1, SoUser user2, uint32_t code, uint32_t zero) {
  Recorder* rec = Enter(kSoCheckpoint, user1, user2);
  if (rec == nullptr) return 0;
  Builder b = Start(rec, kSoCheckpoint);
  AddArg(&b, 0, code);
  AddArg(&b, 1, zero);
  const uint32_t seen = ++rec->checkpoint_seen[code < 15 ? code : 15];
  int32_t answer = 0;
  for (const CheckpointRule& rule : rec->script.checkpoints) {
    if (rule.code == code && rule.every != 0 && seen % rule.every == 0) {
      answer = rule.answer;
      break;
    }
  }
  if (BudgetOver(rec->budget)) answer = kCheckpointStop;
  if (code == kCheckpointEndOfFile) rec->end_of_file = true;
  if (code == kCheckpointEndOfSection) rec->end_of_section = true;
  if (code == kCheckpointAfterCell && answer == kCheckpointStop) rec->stopped = true;
  // A chart read stops at a checkpoint 10 whose answer is not 0 in 16 bits.
  if (code == kCheckpointChartRecord && static_cast<int16_t>(answer) != 0) rec->stopped = true;
  b.call.answer = answer;
  if (b.lines) b.line.append(" -> " + std::to_string(answer));
  Finish(&b);
  return answer;
}

void On(IdTag<kSoAbort>, SoUser user1, SoUser user2, uint32_t reason) {
  Recorder* rec = Enter(kSoAbort, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, kSoAbort);
  AddArg(&b, 0, reason);
  if (!rec->aborted) rec->abort_reason = reason;
  rec->aborted = true;
  Finish(&b);
}

void On(IdTag<kSoQueryHost>, SoUser user1, SoUser user2, uint32_t query, uint32_t* answer) {
  Recorder* rec = Enter(kSoQueryHost, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, kSoQueryHost);
  AddArg(&b, 0, query);
  if (query == kQueryWantedColumns) {
    const Script& s = rec->script;
    HandOut(&b, 1, answer, s.first_column | (static_cast<uint32_t>(s.last_column) << 16));
  } else {
    PushWord(&b, answer != nullptr ? 1 : 0);
    Error(&b, "unknown query " + std::to_string(query));
  }
  Finish(&b);
}

void On(IdTag<kSoRegisterString>, SoUser user1, SoUser user2, const void* text, uint32_t charset,
        uint32_t length, uint32_t* handle) {
  Recorder* rec = Enter(kSoRegisterString, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, kSoRegisterString);
  Label(&b, 0);
  PushWord(&b, text != nullptr ? 1 : 0);
  const bool wide = charset == kCharsetUtf16;
  if (length > kRecorderMaxText) {
    Error(&b, "length " + std::to_string(length) + " over " + std::to_string(kRecorderMaxText));
    if (b.lines) b.line.append("record");
  } else if (text == nullptr && length > 0) {
    Error(&b, "null text of length " + std::to_string(length));
    if (b.lines) b.line.append("null");
  } else {
    // Registered strings are always 16-bit units; the character set says
    // what their values are: UTF-16, or the codes of an 8-bit (or
    // double-byte, lead << 8 | trail) character set.
    std::vector<uint16_t> units(length);
    if (length > 0) std::memcpy(units.data(), text, length * sizeof(uint16_t));
    b.call.units.assign(units.begin(), units.end());
    if (b.lines && wide) TraceAppendText16(&b.line, units);
    if (b.lines && !wide) {
      std::vector<uint8_t> bytes;
      for (uint16_t unit : units) {
        if (unit > 0xFF) bytes.push_back(static_cast<uint8_t>(unit >> 8));
        bytes.push_back(static_cast<uint8_t>(unit));
      }
      TraceAppendText8(&b.line, {bytes.data(), bytes.size()});
    }
  }
  AddArg(&b, 1, charset);
  AddArg(&b, 2, length);
  HandOut(&b, 3, handle, FreshHandle(rec));
  Finish(&b);
}

void On(IdTag<kSoAddPattern>, SoUser user1, SoUser user2, uint32_t a, uint32_t size, uint32_t c,
        const PatternBitmap* bitmap, uint32_t* handle) {
  Recorder* rec = Enter(kSoAddPattern, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, kSoAddPattern);
  AddArg(&b, 0, a);
  AddArg(&b, 1, size);
  AddArg(&b, 2, c);
  AddArg(&b, 3, bitmap);
  HandOut(&b, 4, handle, FreshHandle(rec));
  Finish(&b);
}

void On(IdTag<kSoBeginAttrBlock>, SoUser user1, SoUser user2, uint32_t* block) {
  Recorder* rec = Enter(kSoBeginAttrBlock, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, kSoBeginAttrBlock);
  HandOut(&b, 0, block, FreshHandle(rec));
  Finish(&b);
}

void On(IdTag<kSoSetFontByName>, SoUser user1, SoUser user2, uint32_t one, const char* name) {
  Recorder* rec = Enter(kSoSetFontByName, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, kSoSetFontByName);
  AddArg(&b, 0, one);
  CopyName(&b, 1, name);
  Finish(&b);
}

void On(IdTag<kSoFontTableEntry>, SoUser user1, SoUser user2, uint32_t font, uint32_t one,
        const char* name) {
  Recorder* rec = Enter(kSoFontTableEntry, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, kSoFontTableEntry);
  AddArg(&b, 0, font);
  AddArg(&b, 1, one);
  CopyName(&b, 2, name);
  Finish(&b);
}

void On(IdTag<kSoFontTableEntryWide>, SoUser user1, SoUser user2, uint32_t font, uint32_t family,
        const uint16_t* name, uint32_t font_byte, uint32_t charset) {
  Recorder* rec = Enter(kSoFontTableEntryWide, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, kSoFontTableEntryWide);
  AddArg(&b, 0, font);
  AddArg(&b, 1, family);
  CopyName(&b, 2, name);
  AddArg(&b, 3, font_byte);
  AddArg(&b, 4, charset);
  Finish(&b);
}

// The bytes behind a SoCellValue, by value type; 0 for a type without a fixed size.
uint32_t CellValueSize(uint32_t type) {
  switch (type) {
    case 4:
    case 5:
      return 8;
    case 10:
    case 13:
    case 14:
      return 4;
    default:
      return 0;
  }
}

void AppendCellValue(std::string* line, uint32_t type, const std::vector<uint8_t>& v) {
  char text[40];
  if (type == 4 || type == 5) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | v[static_cast<std::size_t>(i)];
    double number = 0;
    if (type == 4) {
      std::memcpy(&number, &bits, sizeof number);
    } else {
      std::memcpy(&number, v.data(), sizeof number);
    }
    std::snprintf(text, sizeof text, "%.17g", number);
  } else {
    uint32_t word = 0;
    std::memcpy(&word, v.data(), sizeof word);
    if (type == 13)
      std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(word));
    else
      std::snprintf(text, sizeof text, "%u", word);
  }
  line->append(text);
}

void On(IdTag<kSoCellValue>, SoUser user1, SoUser user2, uint32_t type, uint32_t modifier,
        const void* value) {
  Recorder* rec = Enter(kSoCellValue, user1, user2);
  if (rec == nullptr) return;
  Builder b = Start(rec, kSoCellValue);
  AddArg(&b, 0, type);
  AddArg(&b, 1, modifier);
  const uint32_t size = CellValueSize(type);
  if (size == 0 || value == nullptr) {
    AddArg(&b, 2, value);
    if (value == nullptr) Error(&b, "null value");
  } else {
    Label(&b, 2);
    PushWord(&b, 1);
    const auto* bytes = static_cast<const uint8_t*>(value);
    b.call.value.assign(bytes, bytes + size);
    if (b.lines) AppendCellValue(&b.line, type, b.call.value);
  }
  Finish(&b);
}

#define RECORDER_TAIL(...) user1, user2 __VA_OPT__(, ) __VA_ARGS__

}  // namespace

#define RECORDER_DEFINE(id, name, result, params, args) \
  result Record##name SO_APPEND_USER params { return On(IdTag<id>{}, RECORDER_TAIL args); }
SO_ROUTINE_LIST(RECORDER_DEFINE)
#undef RECORDER_DEFINE

void RecorderInit(Recorder* rec, const Script& script) {
  *rec = Recorder{};
  rec->script = script;
  rec->parts.push_back(TracePart{"open", {}, {}, false});
}

SoUser RecorderUser1(Recorder* rec) { return rec; }

SoUser RecorderUser2(Recorder* rec) {
  return std::bit_cast<SoUser>(std::bit_cast<uintptr_t>(rec) + kUser2Offset);
}

SoRoutine RecorderRoutine(uint16_t id) {
  switch (id) {
#define RECORDER_CASE(id, name, result, params, args) \
  case id:                                            \
    return reinterpret_cast<SoRoutine>(&Record##name);
    SO_ROUTINE_LIST(RECORDER_CASE)
#undef RECORDER_CASE
    default:
      return nullptr;
  }
}

void RecorderBeginPart(Recorder* rec, std::string label) {
  WriteRunLine(rec);
  HandOver(rec);
  rec->parts.push_back(TracePart{std::move(label), {}, {}, false});
  const CallSink& sink = rec->script.sink;
  if (sink.part != nullptr) {
    BudgetOutputBegin(rec->budget);
    sink.part(sink.context, rec->parts.back().label);
    BudgetOutputEnd(rec->budget);
  }
}

void RecorderFlush(Recorder* rec) {
  WriteRunLine(rec);
  HandOver(rec);
}

bool RecorderIsCapNotice(const std::string& error) {
  return error.ends_with(" calls; the rest is answered but not kept") ||
         error == "more protocol errors follow; not kept";
}

void RecorderError(Recorder* rec, std::string message) {
  // Bounded: a filter that repeats a fault must not grow the list without end.
  constexpr std::size_t kMaxErrors = 1000;
  if (rec->errors.size() < kMaxErrors)
    rec->errors.push_back(std::move(message));
  else if (rec->errors.size() == kMaxErrors)
    rec->errors.push_back("more protocol errors follow; not kept");
}

}  // namespace host
