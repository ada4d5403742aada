// The list adapter the choice fillers write to: one interface over a combo
// box or a list box, so that the fillers need not know which control a
// dialog uses.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CComboOrListBoxTplBase {
 public:
  // A combo box style whose low two bits are this has no edit field.
  static constexpr DWORD kDropDownListStyle = 3;

  virtual ~CComboOrListBoxTplBase() = default;

  virtual int AddString(const char16_t* text) = 0;
  virtual int SetCurSel(int index) = 0;
  // The index of the entry equal to the text (case ignored, as the controls
  // compare), searching after startAfter (-1: from the top); -1 when none.
  virtual int FindStringExact(int startAfter, const char16_t* text) const = 0;
  virtual void GetWindowText(CString& text) const = 0;
  virtual void SetWindowText(const char16_t* text) = 0;
  // Whether the control is a combo box.
  virtual bool IsComboBox() const = 0;
  virtual DWORD GetStyle() const = 0;
};
