// What the start page takes from parts of the program built above this
// library: the embedded browser it plays its welcome content in, the
// outside browsers, the site window and the new-document dialog. The
// program fills the table at start-up; an empty slot makes its link do
// nothing.
#pragma once

#include <functional>
#include <memory>

#include "platform/afx/wnd.h"
#include "platform/base/strings/cstring.h"

// Browser kinds the start page asks for: the movie player first, the page
// browser when no player is made.
inline constexpr int kStartPagePlayerBrowser = 4;
inline constexpr int kStartPagePageBrowser = 1;

// Hears each address before the browser goes there; true takes it over and
// the browser stays where it is.
using StartPageNavigationHandler = std::function<bool(const CString& address)>;

class StartPageBrowser {
 public:
  virtual ~StartPageBrowser() = default;
  // Its view as a visible child of the host; false when it was not made.
  virtual bool CreateView(CWnd* host, const RECT& rect, UINT id) = 0;
  // Null before CreateView or after the view's window went.
  virtual CWnd* View() = 0;
  virtual void Navigate(const CString& address) = 0;
};

struct StartPageServices {
  // Null for a kind of which no browser is made.
  std::unique_ptr<StartPageBrowser> (*makeBrowser)(int kind, StartPageNavigationHandler handler) = nullptr;
  // The user's primary outside browser shows the address.
  void (*previewInPrimaryBrowser)(const CString& address) = nullptr;
  // The site files panel shows; with a site window, its site definition
  // dialog opens for a new site.
  void (*newSite)() = nullptr;
  // The site files panel shows; with a site window, its file view starts a
  // new server connection.
  void (*newServerConnection)() = nullptr;
  // The site list dialog.
  void (*editSites)() = nullptr;
  // The named site becomes the current one, and the site files panel shows
  // while the site window is hidden.
  void (*openSite)(const CString& name) = nullptr;
  // The new-document dialog with the settings the preferences hold.
  void (*showNewDocumentDialog)() = nullptr;
  // An extension's new-document item of that name makes its document;
  // false when no item has the name.
  bool (*createExtensionDocument)(const CString& name) = nullptr;
};

StartPageServices& GetStartPageServices();
