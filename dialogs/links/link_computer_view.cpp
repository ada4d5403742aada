/*
 * Lets the user link a file by its local path, while the dialog works with file addresses. Paths
 * are turned into addresses on the way out and back into paths on the way in. The last path taken
 * or committed is remembered, so that leaving the box proposes a link only after a real change.
 * Browsing ends in the same commit as typing.
 */
#include "dialogs/links/link_computer_view.h"

#include <string>

#include "SiteManager/states/file_state_manager.h"
#include "dialogs/links/link_address_rules.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/net/verir/uri.h"
#include "shell/controls/choosers/browse_for_file_url.h"

using QVVerIR::URI;

namespace {

constexpr int kLinkableFileKind = 22;
constexpr int kComputerBrowseImage = 1091;

// Text without a scheme is read as "http", so it fails the "file" test and gives an empty path, as
// does text that cannot be parsed.
CString LocalPathOfFileAddress(const CString& address) {
  URI uri;
  if (!URI::UnknownToURI(pl::ToUtf8(address.View()), uri, "http") || !uri.IsOfType("file")) return CString();
  return CString(pl::FileURLToPath(address.View()));
}

}  // namespace

BEGIN_MESSAGE_MAP(CZLinkMyComputerView, CZLinkPropertyView)
ON_COMMAND(CZLinkMyComputerView::kBrowse, OnBrowse)
ON_CONTROL(EN_KILLFOCUS, CZLinkMyComputerView::kPathBox, OnPathLeft)
END_MESSAGE_MAP()

BOOL CZLinkMyComputerView::InitPage() {
  const BOOL made = CZLinkPropertyView::InitPage();
  if (browse_.SubclassDlgItem(kBrowse, this)) {
    // Without an object store or image the button still gets its caption and style.
    if (CorvelURLObject* image =
            GetURLObjectStore() ? GetURLObjectStore()->GetResourceImage(kComputerBrowseImage, 0xFFFFFF) : nullptr)
      browse_.SetImages(image, nullptr, nullptr, nullptr);
    browse_.SetMargins(3, 0, 0, 0);
    browse_.SetStateValue(1);
    browse_.SetCaption(LookupLocalizedString(u"link dialog/browse"), 0);
    browse_.SetButtonStyle(5);
    browse_.DetectDialogParent(this);
  }
  return made;
}

bool CZLinkMyComputerView::TakeAddress(const CString& address) {
  const CString path = LocalPathOfFileAddress(address);
  SetDlgItemText(kPathBox, path);
  // Remembering the path here keeps the next Commit from treating an address set by the dialog as
  // something the user typed.
  storedPath_ = path;
  return !path.IsEmpty();
}

CString CZLinkMyComputerView::GetLinkAddress() {
  const CString path = BoxText(kPathBox);
  if (path.IsEmpty()) return path;
  return CString(pl::PathToFileURL(path.View()));
}

void CZLinkMyComputerView::Commit() {
  const CString path = BoxText(kPathBox);
  // Focus can leave the box many times; without this test each time would propose the text and
  // load the preview again.
  if (path == storedPath_) return;
  storedPath_ = path;
  const CString address = GetLinkAddress();
  Propose(address, LinkTextForLocalPath(path), true);
  CString shown;
  // The preview gets the readable form, with escapes such as "%20" decoded; the proposed address
  // keeps them.
  UnescapeURL(address, shown, nullptr, -1);
  ShowPreview(shown);
}

void CZLinkMyComputerView::OnBrowse() {
  CString folder, root;
  if (FileStateManager* states = FileStateManager::GetActive()) {
    const CString page = states->GetURL(false, false);
    folder = page.Left(page.ReverseFind(u'/') + 1);
  }
  CString chosen = GetLinkAddress();
  if (BrowseForFileURL(this, kLinkableFileKind, folder, root, CString(), chosen, 0, 0, 0, nullptr, FALSE, TRUE, FALSE,
                       0, TRUE) != 1)
    return;
  const CString path = LocalPathOfFileAddress(chosen);
  // A choice that is no file address is shown as it came instead of emptying the box.
  SetDlgItemText(kPathBox, path.IsEmpty() ? chosen : path);
  // Setting the text from code moves no focus, so OnPathLeft would not run for it.
  Commit();
}

bool CZLinkMyComputerView::Activate() {
  if (CWnd* box = GetDlgItem(kPathBox)) box->SetFocus();
  ShowPreview(GetLinkAddress());
  ClearDescription();
  return true;
}

bool CZLinkMyComputerView::Validate() {
  const CString path = BoxText(kPathBox);
  const char16_t* problem = nullptr;
  // The empty path is tested first to get its own message rather than "file not found".
  if (path.IsEmpty())
    problem = u"link dialog/my computer mode/no filename";
  else if (!FileExists(path))
    problem = u"workspace error handling/file not found";
  if (!problem) return true;
  LocalizedMessageBox(problem, 0);
  if (CWnd* box = GetDlgItem(kPathBox)) box->SetFocus();
  return false;
}
