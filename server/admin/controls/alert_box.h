// A pale yellow rounded box with an icon round a page's notice: it takes the
// place of a placeholder text of the page's template, keeps the text (and
// the placeholder's id, on the text inside it) and grows round it so the
// icon fits beside it.
#pragma once

#include "platform/dlg/afx_controls.h"
#include "platform/gdi/afxgdi.h"

class AlertBox : public CWnd {
 public:
  static constexpr int kWarningKind = 0;
  static constexpr int kInformationKind = 1;
  static constexpr UINT kWarningIcon = 436;
  static constexpr UINT kInformationIcon = 435;

  // Kinds other than the two named show no icon.
  explicit AlertBox(int kind);
  ~AlertBox() override;

  // Nothing but the colours when the parent has no such control. A text
  // set before keeps; otherwise the placeholder's is taken.
  void CreateFromPlaceholder(CWnd* parent, int controlId);
  // The text, with its child back at its own place in the box.
  void SetText(const CString& text);

  class IconWnd : public CStatic {};
  class TextWnd : public CStatic {};

 protected:
  void OnPaint() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void CreateChildren(int controlId);

  int kind_;
  IconWnd icon_;
  HICON iconHandle_ = nullptr;
  TextWnd textWnd_;
  CString text_;
  RECT textPlace_{};
  CBrush brush_;
  CPen pen_;
};
