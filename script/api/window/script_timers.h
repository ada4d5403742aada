// The timers of the view that shows a script-defined dialog or panel. Ids
// come from one program-wide counter and are never reused in a run; each
// timer is a window timer of the view's window under the same id. When one
// fires, a one-shot timer is dropped first, then its script text is run in
// the view's document (or, given a function, the function is called); an
// error is shown with the stop icon and does not stop a repeating timer.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "script/runtime/js_api.h"
#include "script/runtime/js_roots.h"

class CWnd;
class CorvelDoc;

class ScriptTimers {
 public:
  ScriptTimers(CWnd* window, CorvelDoc* document);
  // Kills the timers still set.
  ~ScriptTimers();
  ScriptTimers(const ScriptTimers&) = delete;
  ScriptTimers& operator=(const ScriptTimers&) = delete;

  // The new timer's id. A function value is called when the timer fires;
  // any other value is taken as script text.
  int Add(const CString& script, UINT delay, bool oneShot);
  int Add(JS::HandleValue function, UINT delay, bool oneShot);
  // Nothing when the id is not one of these timers.
  void Clear(int id);
  // The window's WM_TIMER; false when the id is not one of these timers.
  bool OnTimer(UINT_PTR id);

  int Count() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    int id = 0;
    CString script;
    // Shared, so an interval runs from a cheap copy of its entry.
    std::shared_ptr<JSRootedValue> function;
    bool oneShot = false;
  };

  int Start(Entry entry, UINT delay);
  void Run(const Entry& entry);

  CWnd* window_;
  CorvelDoc* document_;
  std::vector<Entry> entries_;
};
