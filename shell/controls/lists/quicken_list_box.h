// A plain string list box that completes what is typed into a
// CQuickenEdit: the first entry that begins with the typed text.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/dlg/afx_controls.h"

class CQuickenListBox : public CListBox {
 public:
  // The completion function for CQuickenEdit::SetCompletion with the list
  // box as context: the first entry beginning with typed (in any case),
  // scrolled to the top of the list; empty when none does.
  static CString CompleteFromList(const CString& typed, void* list);
};
