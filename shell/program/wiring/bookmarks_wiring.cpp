/*
 * Puts the dialogs for adding and deleting bookmarks, and the command that opens a remote file,
 * behind the hooks that the script commands call. The dialogs are local objects run modally, so
 * each hook returns only after its dialog has closed.
 */
#include "shell/program/wiring/bookmarks_wiring.h"

#include "media/bookmarks/add_bookmark_dialog.h"
#include "media/bookmarks/delete_bookmarks_dialog.h"
#include "media/bookmarks/remote_file_command.h"
#include "script/api/application/application_neighbours.h"
#include "script/api/sites/site_script_neighbours.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/document/frame_browser.h"

namespace {

// The page the active frame's browser shows; without a browser, the page
// the script names.
void AddBookmark(const CString& pageTitle, const CString& pageAddress) {
  CString title = pageTitle;
  CString address = pageAddress;
  const CorvelApp* app = GetCorvelApp();
  // Without an application or an active frame, or with a frame of another type, this is null and
  // the script's own title and address stay in use.
  const auto* frame = app ? dynamic_cast<const CZCorvelFrame*>(app->GetActiveFrame()) : nullptr;
  // The browser must also have an address: one that has loaded nothing yet would otherwise replace
  // the script's page with an empty one.
  if (FrameBrowser* browser = frame ? frame->Browser() : nullptr; browser && !browser->CurrentAddress().IsEmpty()) {
    title = browser->Title();
    address = browser->CurrentAddress();
  }
  CZAddToBookmarksDialog dialog(nullptr, title, address);
  dialog.DoModal();
}

void DeleteBookmarks(CWnd* owner) {
  CZFavoritesDeleteDialog dialog(owner);
  dialog.DoModal();
}

// Without a browser the chosen file is shown in the active frame's.
void OpenRemoteFile(TLBrowser* browser) { RemoteFileBrowserCommand(browser, true, nullptr); }

}  // namespace

void WireBookmarks() {
  GetSiteScriptNeighbours().addToFavorites = AddBookmark;
  GetApplicationNeighbours().runFavoritesDeleteDialog = DeleteBookmarks;
  GetSiteScriptNeighbours().openRemoteFileBrowser = OpenRemoteFile;
}

void UnwireBookmarks() {
  GetSiteScriptNeighbours().addToFavorites = nullptr;
  GetApplicationNeighbours().runFavoritesDeleteDialog = nullptr;
  GetSiteScriptNeighbours().openRemoteFileBrowser = nullptr;
}
