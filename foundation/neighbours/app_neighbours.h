// What the foundation takes from the application shell and the control
// library built on top of it: the per-user and all-users data folders, the
// multi-user switch of the configuration overlay, the site list, the active
// editor window, the interface language and the relative-link routine. Each
// owner installs its function at start-up; until then the neutral answer
// stated beside each slot applies.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

class CWnd;

// Private thread message: lParam a window object to destroy once the loop is
// back at its top.
inline constexpr UINT kDeferredDestroyMessage = 0x0BD0;

struct AppNeighbours {
  // Whether configuration files have per-user copies (false).
  bool (*isMultiUserConfiguration)() = nullptr;
  // The user's and all users' data folders, with a trailing backslash
  // (false: not known).
  bool (*getUserDataFolder)(CString& folder) = nullptr;
  bool (*getAllUsersDataFolder)(CString& folder) = nullptr;
  // The root folder of the site that holds the URL, else of the default site
  // (empty).
  CString (*findSiteRootForURL)(const CString& url) = nullptr;
  // The window of the active editor frame, owner of shell questions (none).
  HWND (*activeEditorWindow)() = nullptr;
  // The three-letter interface language code ("enu", "jpn"; the numbered
  // text 2101 of the resource library).
  CString (*interfaceLanguage)() = nullptr;
  // Rewrites an absolute link relative to the document (mode 1) or to the
  // site root (mode 0): 0 failed, 1 same place, 2 outside (0).
  int (*makeRelativeLinkPath)(const CString& document, const CString& siteRoot, const CString& absoluteLink,
                              CString& link, int mode, int flag) = nullptr;
  // Destroys a heap-allocated window object once the message loop is back at
  // its top; the application destroys only objects handed over here. (Posts
  // the deferred-destroy message, 0xBD0, for whoever runs the loop.)
  void (*destroyWindowLater)(CWnd* window) = nullptr;
};

AppNeighbours& GetAppNeighbours();

// The calls through the installed services, with the neutral answers.
bool NeighbourIsMultiUserConfiguration();
bool NeighbourGetUserDataFolder(CString& folder);
bool NeighbourGetAllUsersDataFolder(CString& folder);
CString NeighbourFindSiteRootForURL(const CString& url);
HWND NeighbourActiveEditorWindow();
CString NeighbourInterfaceLanguage();
void NeighbourDestroyWindowLater(CWnd* window);
int NeighbourMakeRelativeLinkPath(const CString& document, const CString& siteRoot, const CString& absoluteLink,
                                  CString& link, int mode, int flag);
