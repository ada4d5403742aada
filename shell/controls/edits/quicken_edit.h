// An edit that completes what is typed from a function its owner gives and
// selects the completed tail, so that the next keystroke replaces it.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/dlg/afx_controls.h"

class CQuickenEdit : public CEdit {
 public:
  // The text completed from what was typed; empty when nothing fits.
  using CompletionFunction = CString (*)(const CString& typed, void* context);

  CQuickenEdit() = default;
  ~CQuickenEdit() override = default;

  // A null context turns completion off (and keeps the function).
  void SetCompletion(CompletionFunction function, void* context);

  CompletionFunction completionFunction = nullptr;
  void* completionContext = nullptr;

 protected:
  void OnChar(UINT character, UINT repeat, UINT flags) override;

  DECLARE_MESSAGE_MAP()
};
