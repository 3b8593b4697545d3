// The scriptable filter-access library. It has no instance to hang its script
// on (the library's calls carry none), so the script is reached through one
// pointer that the test installs.
#include "tests/support/fake_qx_fa.h"

#include <cstddef>

namespace fake {
namespace {

// Borrowed, not owned: the script must stay alive while installed. Start, Run and Close find it
// here, since their arguments do not carry it.
QxFaScript* g_script = nullptr;

void Start(uint32_t, XlProc* proc) {
  if (g_script == nullptr) return;
  ++g_script->starts;
  g_script->last_instance = proc;
  // Runs after the count and last_instance are set, so a callback that calls FASwitchFilterContext
  // can already get this instance back.
  if (g_script->on_start) g_script->on_start(proc);
}

int32_t Run(uint32_t, XlProc* proc) {
  if (g_script == nullptr) return 1;
  // Counted before on_run; with run_answers {0, 0}, the third run has index 2 and answers 1.
  const auto index = static_cast<std::size_t>(g_script->runs++);
  g_script->last_instance = proc;
  if (g_script->on_run) g_script->on_run(proc);
  // Read after on_run, so the callback can still change this run's answer.
  return index < g_script->run_answers.size() ? g_script->run_answers[index] : 1;
}

void Close(uint32_t, XlProc* proc) {
  if (g_script == nullptr) return;
  ++g_script->closes;
  g_script->last_instance = proc;
}

}  // namespace

// Counters are not reset here; a script installed again keeps counting.
void UseQxFaScript(QxFaScript* script) { g_script = script; }

}  // namespace fake

extern "C" {

FASupportFilterHandle FAOpenSupportFilter(BlockFile* file, uint16_t file_id,
                                          SupportFilterRoutines* routines, uint16_t* open_info,
                                          uint16_t* error) {
  fake::QxFaScript* script = fake::g_script;
  if (open_info != nullptr) *open_info = 0;
  // A refused open still counts in opens, but leaves routines and opened_file untouched.
  if (script == nullptr || !script->open_succeeds) {
    if (script != nullptr) ++script->opens;
    *error = 1;
    return nullptr;
  }
  ++script->opens;
  script->opened_file = file;
  script->opened_file_id = file_id;
  *routines = SupportFilterRoutines{&fake::Start, &fake::Run, {nullptr, nullptr}, &fake::Close};
  *error = 0;
  return script;
}

XlProc* FASwitchFilterContext(void*, void*) {
  fake::QxFaScript* script = fake::g_script;
  if (script == nullptr) return nullptr;
  ++script->switches;
  return script->switch_to != nullptr ? script->switch_to : script->last_instance;
}

void FACloseSupportFilter(FASupportFilterHandle handle) {
  // Counts on the script installed now, whichever one the handle came from.
  if (handle != nullptr && fake::g_script != nullptr) ++fake::g_script->releases;
}

}  // extern "C"
