// The site file commands on the page's own file: get, put, check out and
// in, undo the check-out, and locate it in the site files, each enabled
// by what the page's site allows and by whether the page is locked.
#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "SiteManager/site_manager.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/file_names.h"
#include "platform/win/input/cursor.h"

namespace {

// The wait cursor while a site operation runs.
class SiteOperationCursor {
 public:
  SiteOperationCursor() : previous_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
  ~SiteOperationCursor() { ::SetCursor(previous_); }
  SiteOperationCursor(const SiteOperationCursor&) = delete;
  SiteOperationCursor& operator=(const SiteOperationCursor&) = delete;

 private:
  HCURSOR previous_;
};

// Whether the page's lock file exists, found as the site manager finds it
// so that every part of the program agrees on the name.
bool PageLockExists(const CString& path) {
  CString lock;
  CZSiteManager::GetLockFilePath(path, lock);
  return FileExists(lock);
}

bool PageSiteCommandEnabled(UINT id, const CString& path) {
  if (path.IsEmpty()) return false;
  const CSiteInfo* site = CSites::Get().FindSiteByLocalPath(path);
  if (!site) return false;
  if (id == kLocatePageInLocalFilesCommand) return true;
  if (!site->IsRemoteDefined()) return false;
  const bool checkInOut = site->m_pRemoteAccess->m_EnableCheckInOut;
  switch (id) {
    case kCheckOutPageCommand: return checkInOut && !PageLockExists(path);
    case kCheckInPageCommand: return checkInOut;
    case kUndoCheckOutPageCommand: return checkInOut && PageLockExists(path);
    default: return true;
  }
}

}  // namespace

void CorvelFrame::OnPageSiteCommand(UINT id) {
  const CZCorvelDoc* document = ActiveViewDocument();
  if (!document) return;
  const CString path = document->GetPathName();
  SiteFileCommands& commands = SiteFileCommands::Get();
  SiteOperationCursor cursor;
  switch (id) {
    case kGetPageCommand: commands.GetFile(path); break;
    case kPutPageCommand: commands.TransferDocument(path); break;
    case kCheckOutPageCommand: commands.CheckOutFile(path); break;
    case kCheckInPageCommand: commands.CheckInFile(path); break;
    case kUndoCheckOutPageCommand: commands.UndoCheckOutFile(path); break;
    case kLocatePageInLocalFilesCommand: commands.LocateInLocalFiles(path); break;
    case kLocatePageInRemoteFilesCommand: commands.LocateInRemoteFiles(path); break;
    default: break;
  }
}

void CorvelFrame::OnUpdatePageSiteCommand(CCmdUI* ui) {
  const CZCorvelDoc* document = ActiveViewDocument();
  ui->Enable(document && PageSiteCommandEnabled(ui->m_nID, document->GetPathName()));
}
