// A drop-down list or combo box of a toolbar: its lines come from the
// command's dynamic entries ("Label;id=value" shows Label and passes value),
// the current value selects its line, and a value no line holds stands as
// an extra first line until a later value matches.
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/dlg/afx_controls.h"
#include "script/menus/toolbars/js_toolbar_item_wnd.h"

class JSToolbarDropdown : public CComboBox, public JSToolbarItemWnd {
 public:
  using JSToolbarItemWnd::JSToolbarItemWnd;

  void Update(CorvelDoc* document, bool showErrors) override;
  CWnd* GetWnd() override { return this; }
  // Runs the command with the chosen line's value or the typed text.
  void Execute() override;
  BOOL CreateWnd(CWnd* parent) override;

  bool HasExtraEntry() const { return extraEntry_; }
  const CString& ExtraText() const { return extraText_; }
  const CStringArray& Values() const { return values_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // The window style of the kind.
  virtual DWORD ListStyle() const;
  // After the lines were made again.
  virtual void LinesChanged() {}
  virtual void OnDropDown() {}

 private:
  bool HasFocusInside() const;
  void TakeEntries(const CStringArray& entries);
  void ShowCurrentValue(const CString& value);
  void SelectCheckedValue(CorvelDoc* document, bool showErrors);
  void DropExtraEntry();
  bool HandleKey(WPARAM key, LPARAM lParam);

  CStringArray rawEntries_;
  CStringArray values_;
  bool extraEntry_ = false;
  CString extraText_;
};
