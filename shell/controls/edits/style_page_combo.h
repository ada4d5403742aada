// A combo box that lists readable names for underlying values. The owner
// adds items as value "~" display text; the box splits them the first time
// its text is asked for and from then on translates both ways in its text
// messages, so the owner's ordinary text calls work with values.
#pragma once

#include <vector>

#include "platform/dlg/afx_controls.h"

class CStylePageCombo : public CComboBox {
  DECLARE_DYNCREATE(CStylePageCombo)

 public:
  struct ValuePair {
    CString value;
    CString display;
  };

  CStylePageCombo() = default;
  ~CStylePageCombo() override = default;

  const std::vector<ValuePair>& Pairs() const { return pairs_; }
  // The translations the text messages make, for owners that hold a text
  // of the other form (a unit name read from the list, a typed value checked
  // against the listed names). A text no pair holds is its own translation.
  CString DisplayToValue(const CString& display);
  CString ValueToDisplay(const CString& value);

 protected:
  LRESULT OnFindStringExact(WPARAM start, LPARAM value);
  LRESULT OnSetText(WPARAM, LPARAM value);
  LRESULT OnGetText(WPARAM size, LPARAM buffer);
  LRESULT OnGetTextLength(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  void SplitItems();
  bool HasEditField() const;
  CString CurrentText();
  CString ValueOf(const CString& display) const;
  CString DisplayOf(const CString& value) const;

  std::vector<ValuePair> pairs_;
};
