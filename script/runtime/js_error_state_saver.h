// Runs a script inside a native as if it ran at the top level: the outer
// error log is set aside and the inner run's log handed to the caller (or
// discarded) when the saver restores it.
//
// The old engine also had to zero the context's count of active interpreter
// frames so that the inner run reported its own errors; the current engine
// reports through pending exceptions taken at each entry point, which needs
// nothing of the kind.
#pragma once

#include "script/runtime/js_error_log.h"

class JSErrorStateSaver {
 public:
  JSErrorStateSaver() { TakeJSErrorLog(saved_); }
  JSErrorStateSaver(const JSErrorStateSaver&) = delete;
  JSErrorStateSaver& operator=(const JSErrorStateSaver&) = delete;
  ~JSErrorStateSaver() {
    if (restored_) return;
    JSErrorLog discarded;
    RestoreJSErrorLog(saved_, discarded);
  }

  // The outer log comes back; out receives the inner run's log.
  void Restore(JSErrorLog& out) {
    RestoreJSErrorLog(saved_, out);
    restored_ = true;
  }

 private:
  JSErrorLog saved_;
  bool restored_ = false;
};
