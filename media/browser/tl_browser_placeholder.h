// The placeholder browser (type 0) and its view: no address, no source, no
// commands; the view and DrawContent fill themselves black.
#pragma once

#include "media/browser/tl_browser.h"
#include "platform/afx/view.h"

class TLBrowserPlaceholder : public TLBrowser {
 public:
  // The empty getters leave the caller's variables untouched, so a caller has to set them before
  // asking.
  void GetSelection(long*, long*) override {}
  void SetSelection(long, long) override {}
  void GetURL(CString&) override {}
  void GetProgress(long*, long*) override {}
  void GetStatusText(CString&) override {}
  void GetSource(CString&) override {}
  void GetCharset(CString&) override {}
  void GetCodePage(int*) override {}
  void GoBack(BOOL) override {}
  void GoForward(BOOL) override {}
  void Stop() override {}
  void Refresh() override {}
  void GoHome() override {}
  void Navigate(const CString&, int) override {}
  void DeleteAll() override {}
  void SetSilent(BOOL) override {}
  // A fixed answer, since no navigation can change it.
  int GetReadyState() override { return 0; }
  BOOL DrawContent(CDC* dc, const RECT* rect) override;
};

class TLBrowserViewPlaceholder : public CView {
  DECLARE_DYNCREATE(TLBrowserViewPlaceholder)

 protected:
  void OnPaint() override;
  // TRUE reports the background as erased, so the system does not paint its own colour before
  // OnPaint fills the view black, which would show as flicker.
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};
