#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_ui.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_status.h"
#include "SiteFTP/transfer/steps/transfer_state.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/file_names.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "media/preview/browser_list.h"
#include "platform/win/system/message_box.h"
#include "shell/app/prefs/dialog/prefs_browsers_page.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

constexpr int kPreviewNoBrowserText = 9521;
constexpr int kPreviewUtf8CodePage = 65001;

bool PreviewStopRequested() {
  const SiteWindowLink* link = CurrentSiteWindowLink();
  if (link && link->IsStopRequested()) return true;
  SiteStatusReporter& status = GetSiteStatusDialog();
  return status.OpenOperations() > 0 && status.IsCancelled();
}

// The server file's web address: the site's prefix, then its server path
// escaped, so that a name with blanks or other reserved characters reaches
// the browser as one address.
CString ServerRowAddress(const CSiteInfo& site, const SiteTreeItem& item) {
  CString path;
  EscapeURL(item.remoteParent + item.name, path, true, kPreviewUtf8CodePage);
  // In a path these would start the query or the fragment.
  path.Replace(u"#", u"%23");
  path.Replace(u"?", u"%3F");
  CString prefix = site.m_URLPrefix;
  if (prefix.Right(1) == u"/" && path.Left(1) == u"/") prefix = prefix.Left(prefix.GetLength() - 1);
  return prefix + path;
}

}  // namespace

void CFileView::PreviewInBrowser(int browserIndex) {
  WaitCursorScope wait;
  std::vector<int> selected;
  GetSelectedItems(selected);
  if (selected.empty()) return;
  BrowserList& browsers = GetBrowserList();
  PreviewJob* job = browserIndex >= 0 ? browsers.GetPreviewJob(browserIndex, 0) : nullptr;
  if (!job) {
    // No such browser: the user may set one up in the browser list.
    if (AfxMessageBox(LookupNumberedString(kPreviewNoBrowserText), MB_YESNO | MB_ICONQUESTION) == IDYES)
      GetFrameCommandServices().ShowPreferences(kPrefsBrowsersTemplate);
    return;
  }
  ClearHandledItems();
  SetRedraw(FALSE);
  for (int row : selected) {
    if (PreviewStopRequested()) break;
    const SiteTreeItem* item = ItemOf(row);
    if (!item || row == 0 || item->isFolder || !Tree()->IsShown(row)) continue;
    if (const CSiteInfo* site = GetSiteOfServerRow(row)) {
      // The address is shown without storing it over the user's entry.
      browsers.ShowURL(*job, ServerRowAddress(*site, *item), CString());
      continue;
    }
    CString path = item->parentKey + item->name;
    StripFileBrowserPrefix(path);
    if (!FolderExists(path)) continue;
    CString address;
    PathToFileURL(path.GetString(), address);
    FrameCommandServices& frames = GetFrameCommandServices();
    if (CorvelFrame* frame = frames.FindFrameByURL(address)) {
      frames.ActivateFrame(frame);
      frame->PreviewInBrowser(browserIndex, false);
    } else {
      browsers.PreviewInBrowser(*job, path, CString(), false);
    }
  }
  NotifySiteFilesChanged();
  SetRedraw(TRUE);
}
