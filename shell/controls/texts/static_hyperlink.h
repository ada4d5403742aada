// A static text whose text may hold links (<a href="target">text</a>, or
// <a>text</a> without a target): it lays the text out itself, word-wrapped,
// draws links in the link colour with their underline, highlights the link
// under the mouse and tells its notify window of a click on one. In path
// mode lines break after slashes.
#pragma once

#include <vector>

#include "platform/dlg/afx_controls.h"
#include "shell/controls/texts/link_text_layout.h"

// Sent to the notify window: wParam 0, lParam the clicked link's target
// (a char16_t text, empty for a link without one).
constexpr UINT kHyperlinkClickedMessage = 0x4D7;
constexpr UINT_PTR kHyperlinkHoverTimer = 29463;
constexpr UINT kHyperlinkHoverMs = 50;
constexpr int kHyperlinkHandCursor = 9903;

class CStaticHyperlink : public CStatic {
 public:
  // Without keepWindowText, setting the links clears the window text.
  CStaticHyperlink(bool breakAtSlash, bool keepWindowText);
  ~CStaticHyperlink() override;

  // Owner-drawn: the control's toolkit widget shows what Paint draws.
  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  void SetLinkText(const CString& text);
  void GetLinkText(CString& text) const { text = markup_; }
  // The fourth value is taken and not used.
  void SetLinkColors(COLORREF text, COLORREF link, COLORREF hoverLink, COLORREF unused);
  // 0 every link underlined, 1 all but the hovered one, 2 only the hovered.
  void SetUnderlineMode(int mode);
  int GetLastLinkNumber() const;
  void GetItemTexts(std::vector<CString>& texts) const;
  void SetNotifyWindow(CWnd* window) { notifyWindow_ = window; }

  const std::vector<LinkTextItem>& Items() const { return items_; }
  // The height the text takes laid out at the width, measured without
  // sizing the window.
  int TextHeight(int width);
  int HoverLink() const { return hoverLink_; }

  virtual void Redraw(bool erase);
  virtual void OnHover(CPoint point);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnSetFocus(CWnd* old) override;
  void OnKillFocus(CWnd* next) override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
  LRESULT OnPrintClient(WPARAM dc, LPARAM);

  DECLARE_MESSAGE_MAP()

 private:
  void LayOut();
  CString ShownMarkup();
  std::vector<LinkTextItem> LayOutAt(const CString& text, int width);
  void Paint(CDC& dc);
  const LinkTextItem* LinkAt(CPoint point) const;
  void InvalidateLink(int linkNumber);
  void NotifyLink(const CString& target);
  bool IsUnderlined(const LinkTextItem& item) const;

  CWnd* notifyWindow_ = nullptr;
  bool toggleFocusMarks_ = false;
  CString markup_;
  bool breakAtSlash_;
  bool keepWindowText_;
  bool customColors_ = false;
  COLORREF textColor_ = 0;
  COLORREF linkColor_ = 0;
  COLORREF hoverLinkColor_ = 0;
  int underlineMode_ = 0;
  int hoverLink_ = -1;
  bool hoverTimerRunning_ = false;
  std::vector<LinkTextItem> items_;
};
