// A nested step's own title and text in the status dialog, shown at once
// and the previous ones put back when the step ends. A cancel pressed during
// the step ends only the step: the outer operation goes on.
#pragma once

#include "platform/base/strings/cstring.h"

class CSiteStatusDialog;

class CSiteStatusScope {
 public:
  CSiteStatusScope() = default;
  ~CSiteStatusScope() { Leave(); }
  CSiteStatusScope(const CSiteStatusScope&) = delete;
  CSiteStatusScope& operator=(const CSiteStatusScope&) = delete;

  void Enter(CSiteStatusDialog* dialog, const CString& title, const CString& text);
  void Leave();

 private:
  CSiteStatusDialog* dialog_ = nullptr;
  CString title_;
  CString text_;
  CString savedText_;
  CString savedTitle_;
  bool saved_ = false;
  int nesting_ = 0;
};
