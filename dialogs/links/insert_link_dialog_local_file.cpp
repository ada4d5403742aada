// The link dialog's OK for a file on the user's computer: on a direct-edit
// site the file has to sit beside the page, so one elsewhere is offered for
// copying there; elsewhere the file goes out with the page, so its
// dependents are weighed and the user is told once it is linked.
#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteManager/drafts/draft_dependents.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "dialogs/links/insert_link_dialog.h"
#include "foundation/strings/string_tables.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/net/verir/uri.h"
#include "script/api/editing/editing_natives.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/choosers/file_urls.h"
#include "shell/controls/choosers/relative_links.h"
#include "shell/controls/choosers/site_import.h"
#include "shell/dialogs/optional/optional_dialog.h"

namespace {

constexpr int kCopyIntoPageFolderQuestion = 14032;
constexpr int kCopyGivenUp = 2;
constexpr int kDependentsLimit = 500000;
constexpr UINT kLinkedFileNoticeTemplate = 604;
constexpr char16_t kLinkedFileNoticeName[] = u"Link To Local File Notice";

// The notice names the file's fate; the template's caption is the
// program's name.
class LinkedLocalFileNotice : public CorvelOptionalDialog {
 public:
  explicit LinkedLocalFileNotice(CWnd* parent)
      : CorvelOptionalDialog(kLinkedFileNoticeName, LookupLocalizedString(u"link dialog/my computer mode/info msg"),
                             CString(), CString(), kLinkedFileNoticeTemplate, parent) {}
  BOOL OnInitDialog() override {
    const BOOL focus = CorvelOptionalDialog::OnInitDialog();
    SetWindowText(LookupLocalizedString(u"link dialog/my computer mode/info title"));
    return focus;
  }
};

CString LocalFilePathOf(const CString& address) {
  if (address.Left(7).CompareNoCase(u"file://") != 0) return CString();
  return CString(pl::FileURLToPath(address.View()));
}

CString FolderOf(const CString& path) {
  const int last = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return last < 0 ? CString() : path.Left(last);
}

}  // namespace

bool InsertLinkDialog::LocalFileLinkAccepted(CString& linkAddress) {
  const CString page = EditedPageAddress();
  if (!IsDirectEditSiteURL(page)) return DependentsAccepted(linkAddress);
  const CString file = LocalFilePathOf(Absolute(linkAddress));
  const CString pagePath = LocalFilePathOf(page);
  if (file.IsEmpty() || pagePath.IsEmpty()) return true;
  if (FolderOf(file).CompareNoCase(FolderOf(pagePath)) == 0) {
    linkAddress = Relative(Absolute(linkAddress));
    return true;
  }
  if (AskYesNo(LookupNumberedString(kCopyIntoPageFolderQuestion)) != IDYES) return true;
  CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(page);
  CString siteRoot;
  if (site) LocalPathToFileURL(site->m_LocalDirectory, siteRoot);
  // The page's folder by its local path: the page's address may carry its
  // drive's bar escaped, which the copy would take as part of a name.
  CString pageFolder;
  LocalPathToFileURL(FolderOf(pagePath) + u"\\", pageFolder);
  CString copied;
  if (ImportFileIntoSite(this, pageFolder, siteRoot, file.GetString(), copied, site ? site->m_SiteName : CString(),
                         FALSE, FALSE) == kCopyGivenUp)
    return false;
  linkAddress = copied;
  return true;
}

bool InsertLinkDialog::DependentsAccepted(const CString& linkAddress) {
  // A relative address is found where the page is written: beside its
  // draft. The link itself keeps the form it was given.
  CString file = linkAddress;
  const QVVerIR::URI given(pl::ToUtf8(linkAddress.View()));
  if (!linkAddress.IsEmpty() && linkAddress.GetAt(0) != u'#' && given.IsRelative()) {
    CString page = EditedPageAddress();
    if (page.IsEmpty()) page = DocumentAddress();
    CString draft;
    try {
      if (GetDraftFileURL(page, kStateDraft, draft) != 0) draft.Empty();
    } catch (const CZSiteManagerException&) {
      draft.Empty();
    }
    QVVerIR::URI joined = given;
    joined.MakeAbsoluteURI(QVVerIR::URI(pl::ToUtf8((draft.IsEmpty() ? page : draft).View())));
    file = CString(pl::FromUtf8(joined.ToString()));
  }
  if (LocalFilePathOf(file).IsEmpty()) return true;
  unsigned long long total = 0;
  if (DependentsWithinSize(file, kDependentsLimit, total)) return true;
  CString text;
  FormatLocalizedString(text, u"workspace/publish/dependents too big", CString(u"500"));
  return AppMessageBox(this, text, MB_YESNO, 0) != IDNO;
}

void InsertLinkDialog::TellOfLinkedLocalFile() {
  if (IsDirectEditSiteURL(EditedPageAddress())) return;
  LinkedLocalFileNotice notice(this);
  notice.DoModal();
}
