// The link dialog's OK: the pages' checks, the role's limits for the
// linked file and the writing of the link;
// and the folding of the advanced section.
#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "dialogs/links/insert_link_dialog.h"
#include "dialogs/links/link_computer_view.h"
#include "dialogs/links/link_my_pages_view.h"
#include "dialogs/links/link_new_page_view.h"
#include "engine/edit/commands/selection_command.h"
#include "foundation/files/file_names.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/net/verir/uri.h"
#include "platform/reg/profile.h"
#include "platform/text/multibyte.h"
#include "shell/app/messages/app_message_box.h"
#include "workflow/workspace/workspace_manager.h"

using QVVerIR::URI;

namespace {

// The choice to show or fold the section is stored under this group and key, so renaming either
// loses the choice already saved.
constexpr char16_t kFinishDialogGroup[] = u"CZ Link Dialog";
constexpr char16_t kFinishShowAdvanced[] = u"Show Advanced Section";
// These are shown and hidden together. The upper marker kAdvancedTop is left out because
// ShowAdvancedSection only measures it, folded or not.
constexpr int kAdvancedSectionControls[] = {InsertLinkDialog::kAddressLabel,  InsertLinkDialog::kAddress,
                                            InsertLinkDialog::kAnchorLabel,   InsertLinkDialog::kAnchor,
                                            InsertLinkDialog::kTargetLabel,   InsertLinkDialog::kTarget,
                                            InsertLinkDialog::kAdvancedBottom};

CString LinkedLocalPath(const CString& address) {
  if (address.Left(7).CompareNoCase(u"file://") != 0) return CString();
  return CString(pl::FileURLToPath(address.View()));
}

// The box shows addresses decoded; escapes already there and the fragment's
// "#" stay as they are.
CString EscapedLinkAddress(const CString& address) {
  CString escaped;
  EscapeURL(address, escaped, false, CP_UTF8);
  return escaped;
}

CString FinishText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

}  // namespace

// Each check returns with the dialog still open, and nothing is written to the page until all of
// them have passed.
void InsertLinkDialog::OnOK() {
  CZLinkPropertyView* page = CurrentPage();
  if (!page || closing_) return;
  // The page commits before the boxes are read, so anything it changes in them is picked up below.
  page->Commit();
  CString linkText;
  GetDlgItemText(kLinkText, linkText);
  if (!linkTextFixed_ && linkText.IsEmpty()) {
    LocalizedMessageBox(u"link dialog/no link text", 0);
    GotoDlgCtrl(GetDlgItem(kLinkText));
    return;
  }
  CString address = AddressBoxText();
  // A non-empty address in this mode skips the page's own Validate; an empty one still goes
  // through it.
  const bool acceptedAsTyped = currentMode_ == CZLinkMyPagesView::kPageId && !address.IsEmpty();
  if (!acceptedAsTyped && !page->Validate()) return;
  // The box is read again here because validation in this mode may have changed the address.
  if (currentMode_ == CZLinkNewDocumentView::kPageId) address = AddressBoxText();
  // An address without a file name, such as "#top", skips the name check.
  const CString fileName(pl::FromUtf8(URI(pl::ToUtf8(address.View())).GetFilename()));
  if (!fileName.IsEmpty() && !ValidateNewFileName(fileName)) return;
  if (currentMode_ == CZLinkNewDocumentView::kPageId) address = Relative(Absolute(address));

  CString anchor;
  GetDlgItemText(kAnchor, anchor);
  const CString anchorBase = page->GetAnchorBase();
  CString linkAddress = address;
  // The page's anchor base takes the place of the typed address, with the anchor box as its
  // fragment: base "a.htm" and anchor "top" give "a.htm#top". An address that is itself a fragment
  // is kept as typed.
  if (!anchorBase.IsEmpty() && (address.IsEmpty() || address.GetAt(0) != u'#'))
    linkAddress = anchor.IsEmpty() ? anchorBase : WithFragment(anchorBase, anchor);
  linkAddress = EscapedLinkAddress(linkAddress);
  const CString target = GetTarget();
  // The limits need the absolute form, since a relative address would not be recognised as a local
  // file and would pass unchecked.
  if (!LinkedFileWithinRoleLimits(Absolute(linkAddress))) return;
  const bool localFile = currentMode_ == CZLinkMyComputerView::kPageId;
  // This may replace linkAddress, for example with the address of a copy beside the page, so it
  // has to run before the link is written.
  if (localFile && !LocalFileLinkAccepted(linkAddress)) return;

  WriteLink(linkAddress, linkTextFixed_ ? CString() : linkText, target);
  // The link is written before the workspace is sent to the new page, while the edited page is
  // still the one in front.
  if (currentMode_ == CZLinkNewDocumentView::kPageId) {
    if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame())
      workspace->GoToURL(page->GetLinkAddress(), 1, 1, 0);
  }
  if (localFile) TellOfLinkedLocalFile();
  Close(IDOK);
}

// An address that is not a local file passes at once. Images are held only to the image size
// limit, other files to the limit for dependent files.
bool InsertLinkDialog::LinkedFileWithinRoleLimits(const CString& linkAddress) {
  const CString path = LinkedLocalPath(linkAddress);
  if (path.IsEmpty()) return true;
  if (IsImageExtension(GetExtensionIfShort(path, true))) {
    if (IsWithinRoleImageSizeLimit(path)) return true;
    AppMessageBox(this, FinishText(u"page props/bg image too big"), MB_OK, 0);
    return false;
  }
  // A limit still at 0 after a refusal selects the "blocked" message; any other value selects the
  // one about size.
  int limit = 0;
  if (IsWithinRoleDependentFileSizeLimit(path, limit)) return true;
  AppMessageBox(this,
                limit == 0 ? FinishText(u"workspace/link dep file/file blocked") : RoleDependentFileTooBigText(path),
                MB_OK, 0);
  return false;
}

void InsertLinkDialog::WriteLink(const CString& linkAddress, const CString& linkText, const CString& target) {
  if (!document_ || !haveSelection_) return;
  SelectionCommand(*document_).ApplyLinkToRange(linkText, workingRange_, linkAddress, target);
}

// The rectangle is in the dialog's client coordinates, as a child window's position requires. An
// id without a control is ignored.
void InsertLinkDialog::MoveControl(int id, const RECT& to) {
  if (CWnd* control = GetDlgItem(id))
    control->SetWindowPos(nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                          SWP_NOZORDER | SWP_NOACTIVATE);
}

// Folding moves the bottom row of buttons up and shortens the dialog; unfolding puts both back.
// Positions are computed from the saved rectangles, not the current ones, so repeated toggling
// cannot add up to a drift.
void InsertLinkDialog::ShowAdvancedSection(bool show, bool remember) {
  refresh_.SetButtonStyle(5);
  refresh_.SetStateValue(1);
  refresh_.SetCaption(LookupLocalizedString(u"link dialog/refresh"), 0);
  RECT dialog{};
  ::GetWindowRect(m_hWnd, &dialog);
  const RECT okNow = [this] {
    RECT r{};
    if (CWnd* ok = GetDlgItem(IDOK)) {
      ok->GetWindowRect(&r);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
  }();
  // The layout is judged by where OK stands, not by advancedShown_, so asking for the state
  // already in place moves nothing. With OK saved at 400 and now at 320, the section counts as
  // folded.
  const bool open = okNow.top >= savedOK_.top;
  // The height is the distance between the two markers: a bottom marker saved at 380 and a top
  // marker at 300 give 80, the amount the buttons rise and the dialog shrinks.
  const int height = savedBottomMarker_.top - [this] {
    RECT r{};
    if (CWnd* marker = GetDlgItem(kAdvancedTop)) {
      marker->GetWindowRect(&r);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    }
    return r.top;
  }();
  advanced_.SetCaption(LookupLocalizedString(u"link dialog/advanced"), 0);
  if (!show && open && height > 0) {
    for (const auto& [id, saved] : {std::pair{kHelp, savedHelp_}, std::pair{int(IDOK), savedOK_},
                                    std::pair{int(IDCANCEL), savedCancel_}, std::pair{kAdvanced, savedAdvanced_}}) {
      RECT moved = saved;
      ::OffsetRect(&moved, 0, -height);
      MoveControl(id, moved);
    }
    SetWindowPos(nullptr, 0, 0, savedDialog_.right - savedDialog_.left, savedDialog_.bottom - savedDialog_.top - height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (show && !open) {
    MoveControl(kHelp, savedHelp_);
    MoveControl(IDOK, savedOK_);
    MoveControl(IDCANCEL, savedCancel_);
    MoveControl(kAdvanced, savedAdvanced_);
    SetWindowPos(nullptr, 0, 0, savedDialog_.right - savedDialog_.left, savedDialog_.bottom - savedDialog_.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (CorvelURLObject* image = show ? advancedShownImage_ : advancedHiddenImage_)
    advanced_.SetImages(image, nullptr, nullptr, nullptr);
  // Visibility is set on every call, even when the layout did not have to move.
  for (int id : kAdvancedSectionControls)
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  advancedShown_ = show;
  // Without remember the stored choice stays as it was; the Advanced button passes true.
  if (remember) pl::AppProfile().WriteProfileBool(kFinishDialogGroup, kFinishShowAdvanced, show);
  // Tab neighbours are worked out last, once the controls and advancedShown_ have their new state.
  UpdateTabNeighbours();
}
