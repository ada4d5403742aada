// The movie browser (type 4): instead of a web page its view shows one
// player window, kept the size of the view, and Navigate loads a movie into
// it. Once the view's window has gone the browser loads nothing.
#pragma once

#include "media/browser/tl_browser.h"
#include "platform/afx/view.h"

class CPlayerWnd;
class TLBrowserViewVyrel;

class TLBrowserVyrel : public TLBrowser {
 public:
  void GetSelection(long*, long*) override {}
  void SetSelection(long, long) override {}
  void GetURL(CString&) override {}
  void GetSource(CString&) override {}
  void GetCharset(CString&) override {}
  void GetCodePage(int*) override {}
  void Stop() override {}
  void Refresh() override {}
  void GoHome() override {}
  void Navigate(const CString& url, int flags) override;
  void DeleteAll() override {}
  void SetSilent(BOOL) override {}
  int GetReadyState() override { return 0; }
  BOOL DrawContent(CDC*, const RECT*) override { return FALSE; }
  void SetView(CView* view) override;

  TLBrowserViewVyrel* GetVyrelView() const { return vyrelView_; }
  // The view's window went: nothing is loaded any more.
  void ForgetView() { vyrelView_ = nullptr; }

 private:
  TLBrowserViewVyrel* vyrelView_ = nullptr;
};

class TLBrowserViewVyrel : public CView {
  DECLARE_DYNCREATE(TLBrowserViewVyrel)

 public:
  TLBrowserViewVyrel() = default;
  explicit TLBrowserViewVyrel(TLBrowserVyrel* browser) : browser_(browser) {}
  ~TLBrowserViewVyrel() override;

  // The player is made with the view's window.
  BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              CCreateContext* context = nullptr) override;
  // Stops the player and, for a non-empty address, plays that movie.
  void LoadMovie(const CString& url);
  CPlayerWnd* GetPlayer() const { return player_; }

 protected:
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  TLBrowserVyrel* browser_ = nullptr;
  CPlayerWnd* player_ = nullptr;

  DECLARE_MESSAGE_MAP()
};
