// The link dialog's OK for a file on the user's computer: on a direct-edit
// site the file has to sit beside the page, so one elsewhere is offered for
// copying there; elsewhere its dependents are weighed.
#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/site_manager.h"
#include "dialogs/links/insert_link_dialog.h"
#include "foundation/files/file_times.h"
#include "foundation/strings/string_tables.h"
#include "platform/fs/file_url.h"
#include "script/api/editing/editing_natives.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/choosers/file_urls.h"
#include "shell/controls/choosers/relative_links.h"
#include "shell/controls/choosers/site_import.h"

namespace {

constexpr int kCopyIntoPageFolderQuestion = 14032;
constexpr int kCopyGivenUp = 2;
constexpr int kDependentsLimit = 500000;

CString LocalPathOf(const CString& address) {
  if (address.Left(7).CompareNoCase(u"file://") != 0) return CString();
  CString path;
  FileURLToLocalPath(address, path, TRUE);
  return path;
}

CString FolderOf(const CString& path) {
  const int last = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return last < 0 ? CString() : path.Left(last);
}

CString FolderAddressOf(const CString& pageAddress) {
  const int slash = pageAddress.ReverseFind(u'/');
  return slash < 0 ? pageAddress : pageAddress.Left(slash + 1);
}

}  // namespace

bool InsertLinkDialog::LocalFileLinkAccepted(CString& linkAddress) {
  const CString page = EditedPageAddress();
  if (!IsDirectEditSiteURL(page)) return DependentsAccepted(linkAddress);
  const CString file = LocalPathOf(Absolute(linkAddress));
  const CString pagePath = LocalPathOf(page);
  if (file.IsEmpty() || pagePath.IsEmpty()) return true;
  if (FolderOf(file).CompareNoCase(FolderOf(pagePath)) == 0) {
    linkAddress = Relative(Absolute(linkAddress));
    return true;
  }
  if (AskYesNo(LookupNumberedString(kCopyIntoPageFolderQuestion)) != IDYES) return true;
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(page);
  CString siteRoot;
  if (site) LocalPathToFileURL(site->m_LocalDirectory, siteRoot);
  CString copied;
  if (ImportFileIntoSite(this, FolderAddressOf(page), siteRoot, file.GetString(), copied,
                         site ? site->m_SiteName : CString(), FALSE, FALSE) == kCopyGivenUp)
    return false;
  linkAddress = copied;
  return true;
}

bool InsertLinkDialog::DependentsAccepted(const CString& linkAddress) {
  const CString absolute = Absolute(linkAddress);
  if (LocalPathOf(absolute).IsEmpty()) return true;
  if (GetFileSizeOfURL(absolute) <= kDependentsLimit) return true;
  CString text;
  FormatLocalizedString(text, u"workspace/publish/dependents too big", CString(u"500"));
  return AppMessageBox(this, text, MB_YESNO, 0) != IDNO;
}
