/*
 * Forwards each foundation request to a function pointer in one process-wide table, and gives a
 * neutral result while that pointer is null. The table is read anew on every call, so installing a
 * function takes effect from the next call on. Nothing here locks the table.
 */
#include "foundation/neighbours/app_neighbours.h"

#include "platform/win/windows/window.h"

namespace {

constexpr UINT kInterfaceLanguageCodeText = 2101;

}  // namespace

AppNeighbours& GetAppNeighbours() {
  static AppNeighbours neighbours;
  return neighbours;
}

bool NeighbourIsMultiUserConfiguration() {
  auto* call = GetAppNeighbours().isMultiUserConfiguration;
  return call && call();
}

bool NeighbourGetUserDataFolder(CString& folder) {
  // Emptied first so that no old path survives a failure; a function that returns true but leaves
  // the folder empty counts as failed too.
  folder.Empty();
  auto* call = GetAppNeighbours().getUserDataFolder;
  if (call && call(folder) && !folder.IsEmpty()) return true;
  folder.Empty();
  return false;
}

bool NeighbourGetAllUsersDataFolder(CString& folder) {
  folder.Empty();
  auto* call = GetAppNeighbours().getAllUsersDataFolder;
  if (call && call(folder) && !folder.IsEmpty()) return true;
  folder.Empty();
  return false;
}

CString NeighbourFindSiteRootForURL(const CString& url) {
  auto* call = GetAppNeighbours().findSiteRootForURL;
  return call ? call(url) : CString();
}

HWND NeighbourActiveEditorWindow() {
  auto* call = GetAppNeighbours().activeEditorWindow;
  return call ? call() : nullptr;
}

CString NeighbourInterfaceLanguage() {
  if (auto* call = GetAppNeighbours().interfaceLanguage) return call();
  CString code;
  code.LoadString(kInterfaceLanguageCodeText);
  return code;
}

int NeighbourMakeRelativeLinkPath(const CString& document, const CString& siteRoot, const CString& absoluteLink,
                                  CString& link, int mode, int flag) {
  auto* call = GetAppNeighbours().makeRelativeLinkPath;
  return call ? call(document, siteRoot, absoluteLink, link, mode, flag) : 0;
}

void NeighbourDestroyWindowLater(CWnd* window) {
  // A null window handle posts to the calling thread's own queue, so the object must stay alive
  // until that thread's loop handles the message.
  if (auto* call = GetAppNeighbours().destroyWindowLater) return call(window);
  ::PostMessageW(nullptr, kDeferredDestroyMessage, 0, reinterpret_cast<LPARAM>(window));
}
