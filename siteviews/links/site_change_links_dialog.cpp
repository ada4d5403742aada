/*
 * Turns two typed or chosen targets into a pair of paths or addresses and hands them to the
 * update-links dialog as one move. Opening the dialog fills the first field from the site view's
 * selection when that is a single file. OK validates both fields first, then asks the update
 * whether it has work. The dialog closes only after an update that ended with OK; otherwise it
 * stays open with its fields as typed. Site-rooted fields and the site's folder meet through one
 * root URL without a trailing slash.
 */
#include "siteviews/links/site_change_links_dialog.h"

#include <vector>

#include "SiteFTP/definitions/commands/site_file_commands.h"
#include "SiteFTP/definitions/site_cache/site_mgr.h"
#include "SiteFTP/definitions/site_info.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "images/store/url_object_store.h"
#include "platform/dlg/ddx.h"
#include "platform/fs/file.h"
#include "platform/win/system/message_box.h"
#include "shell/controls/choosers/browse_for_file_url.h"
#include "shell/controls/choosers/relative_links.h"
#include "shell/dialogs/base/dialog_help.h"
#include "siteviews/links/site_update_dialog.h"

namespace {

constexpr DWORD kChangeLinksHelpTopic = 151611;
constexpr int kTextNotSiteRooted = 11022;
constexpr int kTextNewTargetTitle = 11023;
constexpr int kTextFieldEmpty = 11024;
constexpr int kTextNothingLinks = 11025;
constexpr int kTextOldTargetTitle = 11026;
constexpr int kTextSitePrefix = 11027;
constexpr int kBrowseButtonPicture = 6024;
constexpr int kBrowseButtonPressedPicture = 6022;
constexpr int kAnyLinkableFileKind = 22;
// Passed to MakeRelativeLinkPath to get a link written from the site root, the form
// ValidateTargets accepts.
constexpr int kSiteRootRelative = 0;
// The pictures' corner colour, drawn transparent.
constexpr COLORREF kBrowseButtonKey = RGB(255, 0, 0);

// Does nothing without an image store or before the button has its window, so it must follow the
// data exchange that attaches the controls. Either picture may be null. The references obtained
// from the store are released here once the button has been given the pictures.
void SetBrowsePictures(CButtonBitmapMasked& button) {
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (!store || !button.m_hWnd) return;
  StoredURLObject* normal = store->GetResourceImage(kBrowseButtonPicture, kBrowseButtonKey);
  StoredURLObject* pressed = store->GetResourceImage(kBrowseButtonPressedPicture, kBrowseButtonKey);
  button.SetImages(normal, pressed, nullptr, nullptr);
  for (StoredURLObject* picture : {normal, pressed})
    if (picture) picture->Release();
  button.SetButtonStyle(0);
  button.SetStateValue(1);
}

// Empty when the manager has no site.
CString LocalRootOf(const SiteMgr& manager) {
  const CSiteInfo* site = manager.GetSite();
  return site ? site->m_LocalDirectory : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(SiteChangeLinksDialog, CorvelDialog)
ON_COMMAND(SiteChangeLinksDialog::kFromBrowse, OnBrowseFrom)
ON_COMMAND(SiteChangeLinksDialog::kToBrowse, OnBrowseTo)
ON_COMMAND(SiteChangeLinksDialog::kHelpButton, OnHelpButton)
END_MESSAGE_MAP()

SiteChangeLinksDialog::SiteChangeLinksDialog(SiteMgr& manager)
    : CorvelDialog(kTemplate, ActiveWindowOr(nullptr)), manager_(manager) {}

void SiteChangeLinksDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Control(pDX, kFromEdit, fromEdit_);
  DDX_Control(pDX, kToEdit, toEdit_);
  DDX_Control(pDX, kFromBrowse, fromBrowse_);
  DDX_Control(pDX, kToBrowse, toBrowse_);
}

// The trailing slashes are cut so that a field, which starts with a slash, can be appended
// directly: a root ending in /site and the field /contact.html give /site/contact.html. Callers
// that need a folder URL add the slash themselves.
CString SiteChangeLinksDialog::SiteRootURL() const {
  CString url;
  PathToFileURL(LocalRootOf(manager_).GetString(), url);
  while (url.Right(1) == u"/") url = url.Left(url.GetLength() - 1);
  return url;
}

BOOL SiteChangeLinksDialog::OnInitDialog() {
  // The base class comes first: its data exchange attaches the browse buttons that get their
  // pictures next.
  CorvelDialog::OnInitDialog();
  SetBrowsePictures(fromBrowse_);
  SetBrowsePictures(toBrowse_);
  const CSiteInfo* site = manager_.GetSite();
  if (site && !site->m_SiteName.IsEmpty()) {
    CString title;
    GetWindowText(title);
    SetTitle(title + u" (" + LookupNumberedString(kTextSitePrefix) + site->m_SiteName + u")");
  }
  std::vector<CString> selected;
  GetFocusedSiteViewSelection(selected);
  CFileStatus status;
  // Only a single selected item that exists and is not a folder is offered; with several selected
  // the field stays empty.
  if (selected.size() == 1 && CFile::GetStatus(selected[0], status) && !(status.m_attribute & CFile::directory)) {
    CString fileURL;
    PathToFileURL(selected[0].GetString(), fileURL);
    CString link;
    // The site root serves as both the base folder and the root, and 0 means the link could be
    // made. For contact.html at the top of the site the field then reads /contact.html.
    if (MakeRelativeLinkPath(SiteRootURL() + u"/", SiteRootURL() + u"/", fileURL, link, kSiteRootRelative, FALSE) ==
        0) {
      fromEdit_.SetWindowText(link.GetString());
    }
  }
  return TRUE;
}

void SiteChangeLinksDialog::Browse(CEdit& edit, int titleText) {
  CString value;
  edit.GetWindowText(value);
  const CString title = LookupNumberedString(titleText);
  const CString root = SiteRootURL() + u"/";
  // The field's text goes in as the starting value and the choice comes back in the same variable.
  // Any result but 1 leaves the field alone.
  if (BrowseForFileURL(this, kAnyLinkableFileKind, root, root, CString(), value, 0, kBrowseUseLastFolder, 0, &title,
                       FALSE, TRUE, FALSE, 0, TRUE) == 1) {
    edit.SetWindowText(value.GetString());
  }
}

void SiteChangeLinksDialog::OnBrowseFrom() { Browse(fromEdit_, kTextOldTargetTitle); }

void SiteChangeLinksDialog::OnBrowseTo() { Browse(toEdit_, kTextNewTargetTitle); }

void SiteChangeLinksDialog::OnHelpButton() { ShowDialogHelp(kChangeLinksHelpTopic, kHelpContextCommand); }

bool SiteChangeLinksDialog::ValidateTargets(CString& oldPath, CString& newPath) {
  CString fields[2];
  fromEdit_.GetWindowText(fields[0]);
  toEdit_.GetWindowText(fields[1]);
  // Both fields are checked for emptiness before either is checked for form, so the user gets one
  // message for the first problem found.
  for (const CString& field : fields) {
    if (field.IsEmpty()) {
      AfxMessageBox(LookupNumberedString(kTextFieldEmpty), MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  for (const CString& field : fields) {
    // A field must be a whole address or start at the site root: /contact.html passes,
    // contact.html is refused.
    if (!SiteMgr::HasKnownScheme(field) && field.Left(1) != u"/") {
      AfxMessageBox(LookupNumberedString(kTextNotSiteRooted), MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  const CString rootURL = SiteRootURL();
  CString* results[2] = {&oldPath, &newPath};
  for (int i = 0; i < 2; ++i) {
    // A whole address is passed on as typed. Anything else starts with a slash by now and becomes
    // a local path under the site's folder.
    if (SiteMgr::HasKnownScheme(fields[i])) {
      *results[i] = fields[i];
    } else {
      URLToPath((rootURL + fields[i]).GetString(), *results[i]);
    }
  }
  // A URL with no local path leaves its result empty, and the caller then stops.
  return !oldPath.IsEmpty() && !newPath.IsEmpty();
}

void SiteChangeLinksDialog::OnOK() {
  CString oldPath;
  CString newPath;
  if (!ValidateTargets(oldPath, newPath)) return;
  CStringArray oldPaths;
  CStringArray newPaths;
  oldPaths.Add(oldPath);
  newPaths.Add(newPath);
  SiteUpdateRequest request;
  // The request holds pointers to the arrays above, which live until this method returns and so
  // outlast the modal update.
  request.manager = &manager_;
  request.oldPaths = &oldPaths;
  request.newPaths = &newPaths;
  request.prompt = true;
  SiteUpdateDialog update(request);
  if (update.HasWork()) {
    // Leaving the update any other way than with OK keeps this dialog open for another try.
    if (update.DoModal() == IDOK) CorvelDialog::OnOK();
    return;
  }
  CString typed;
  // The message names the old target as the user typed it, not the path made from it.
  fromEdit_.GetWindowText(typed);
  CString text;
  AfxMessageBox(FormatNumberedString(text, kTextNothingLinks, typed).GetString(), MB_OK | MB_ICONINFORMATION);
}

void RunChangeLinksDialog(SiteMgr& manager) {
  SiteChangeLinksDialog dialog(manager);
  dialog.DoModal();
}
