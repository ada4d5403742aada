#include "script/api/window/script_timers.h"

#include <algorithm>
#include <utility>

#include "platform/afx/wnd.h"
#include "platform/win/system/message_box.h"
#include "script/runtime/js_call.h"
#include "script/runtime/js_engine.h"
#include "script/runtime/js_evaluate.h"
#include "script/runtime/js_interp.h"
#include "script/runtime/script_host.h"

namespace {

int g_lastTimerId = 0;

// The view's document is the current one while its timer runs, as it is
// while its form's events run.
class CurrentDocumentScope {
 public:
  explicit CurrentDocumentScope(CorvelDoc* document) : previous_(GetJSCurrentDocument()) {
    SetJSCurrentDocument(document);
  }
  ~CurrentDocumentScope() { SetJSCurrentDocument(previous_); }

 private:
  CorvelDoc* previous_;
};

}  // namespace

ScriptTimers::ScriptTimers(CWnd* window, CorvelDoc* document) : window_(window), document_(document) {}

ScriptTimers::~ScriptTimers() {
  for (const Entry& entry : entries_) window_->KillTimer(static_cast<UINT_PTR>(entry.id));
}

int ScriptTimers::Add(const CString& script, UINT delay, bool oneShot) {
  Entry entry;
  entry.script = script;
  entry.oneShot = oneShot;
  return Start(std::move(entry), delay);
}

int ScriptTimers::Add(JS::HandleValue function, UINT delay, bool oneShot) {
  Entry entry;
  entry.function = std::make_shared<JSRootedValue>(function.get());
  entry.oneShot = oneShot;
  return Start(std::move(entry), delay);
}

int ScriptTimers::Start(Entry entry, UINT delay) {
  entry.id = ++g_lastTimerId;
  window_->SetTimer(static_cast<UINT_PTR>(entry.id), delay, nullptr);
  const int id = entry.id;
  entries_.push_back(std::move(entry));
  return id;
}

void ScriptTimers::Clear(int id) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
  if (found == entries_.end()) return;
  window_->KillTimer(static_cast<UINT_PTR>(id));
  entries_.erase(found);
}

bool ScriptTimers::OnTimer(UINT_PTR id) {
  auto found = std::find_if(entries_.begin(), entries_.end(),
                            [id](const Entry& e) { return static_cast<UINT_PTR>(e.id) == id; });
  if (found == entries_.end()) return false;
  if (found->oneShot) {
    // Dropped before it runs, so a script that sets a new timer or clears
    // this one finds the table as it will be.
    Entry entry = std::move(*found);
    entries_.erase(found);
    window_->KillTimer(id);
    Run(entry);
  } else {
    // The entry may go while its script runs (clearInterval), so it runs
    // from a copy.
    const Entry entry = *found;
    Run(entry);
  }
  return true;
}

void ScriptTimers::Run(const Entry& entry) {
  CurrentDocumentScope current(document_);
  if (!entry.function) {
    // The evaluation shows its own error with the stop icon.
    CString ignored;
    JSEvaluateInDocument(nullptr, document_, entry.script, u"timer", CString(), 1, u"timer", &ignored, 0, true, true,
                         true, true, 0, false);
    return;
  }
  JSContext* cx = GetJSContext();
  if (!cx) return;
  JS::RootedValue ignored(cx);
  if (JSCallFunctionValueInDocument(document_, entry.function->Handle(), 0, nullptr, &ignored, true, true, true,
                                    true) == kJSEvalFailed) {
    CString text;
    FormatJSErrorText(document_, u"timer", text);
    if (!text.IsEmpty()) host::MessageBox(text, MB_ICONHAND);
  }
}
