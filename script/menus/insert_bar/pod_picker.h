// The insert bar's category picker: a button that shows the current
// category's name and drops the list of categories; the chosen item's
// command goes to the panel.
#pragma once

#include <vector>

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"

class CPodPicker : public CWnd {
 public:
  // A visible child of id 0 at the point; the layout sizes it.
  BOOL CreatePicker(CWnd* parent, POINT at);

  void RemoveAll();
  // True when the new item became the current one: its text is the current
  // text and it is enabled.
  bool AppendItem(const CString& text, UINT id, bool enabled);
  void AppendSeparator();
  void SetCurrentText(const CString& text);
  const CString& CurrentText() const { return current_; }
  // False when no item has the id.
  bool TextOfId(UINT id, CString& text) const;
  int ItemCount() const { return static_cast<int>(items_.size()); }
  // The width of the widest item and the arrow, one line high.
  SIZE PreferredSize();
  // Drops the list under the picker; the chosen item's command goes to the
  // parent.
  void DropList();

 protected:
  void OnPaint() override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  struct Item {
    CString text;
    UINT id = 0;
    bool enabled = true;
    bool separator = false;
  };
  std::vector<Item> items_;
  CString current_;
};
