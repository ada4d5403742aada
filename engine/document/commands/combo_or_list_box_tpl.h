// The list adapter over a dialog's own control: a combo box or a list box
// handed to the tag-library fillers, which add to it and show a text in it.
#pragma once

#include <memory>

#include "engine/markup/tags/combo_or_list_box.h"
#include "platform/dlg/afx_controls.h"

template <typename Control>
class CComboOrListBoxTpl final : public CComboOrListBoxTplBase {
 public:
  // The control outlives the adapter.
  explicit CComboOrListBoxTpl(Control& control) : control_(control) {}

  int AddString(const char16_t* text) override { return control_.AddString(text); }
  int SetCurSel(int index) override { return control_.SetCurSel(index); }
  int FindStringExact(int startAfter, const char16_t* text) const override {
    return control_.FindStringExact(startAfter, text);
  }
  void GetWindowText(CString& text) const override { control_.GetWindowText(text); }
  void SetWindowText(const char16_t* text) override { control_.SetWindowText(text); }
  bool IsComboBox() const override { return control_.IsKindOf(RUNTIME_CLASS(CComboBox)) != FALSE; }
  DWORD GetStyle() const override { return control_.GetStyle(); }

 private:
  Control& control_;
};

// An adapter for a filler to take over.
template <typename Control>
std::unique_ptr<CComboOrListBoxTplBase> MakeChoiceListAdapter(Control& control) {
  return std::make_unique<CComboOrListBoxTpl<Control>>(control);
}
