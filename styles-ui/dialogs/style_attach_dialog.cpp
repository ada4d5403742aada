/*
 * Lets the user pick a style sheet to link or import and reports the address and mode to the
 * caller. OnInitDialog takes the page's document and fills the address box from the site's
 * history; later edits refresh the buttons from what the controls hold. A preview really attaches
 * the sheet to the document, so accepting, cancelling, choosing a sample and previewing again each
 * start by taking it off. Addresses are resolved against the page's folder and site root before
 * they are compared or looked up on disk.
 */
#include "styles-ui/dialogs/style_attach_dialog.h"

#include <algorithm>
#include <filesystem>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/css/sheets/style_document.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_operations.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_links.h"
#include "platform/afx/view.h"
#include "platform/base/strings/ascii_case.h"
#include "platform/dlg/afx_controls.h"
#include "platform/dlg/ddx.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "script/api/views/view_natives.h"
#include "shell/controls/choosers/browse_for_file_url.h"
#include "shell/controls/choosers/file_urls.h"
#include "shell/controls/choosers/question_dialogs.h"
#include "shell/controls/choosers/relative_links.h"
#include "styles-ui/dialogs/style_dialog_page.h"

namespace {

constexpr int kUnsavedRelativeText = 11241;
constexpr int kSampleRelativeWarningText = 14033;
constexpr int kPreviewDesignMode = 0;

// The drop-down shows the longest address whole, with a digit to spare.
int WidestEntry(CComboBox& box) {
  HDC dc = ::GetDC(box.m_hWnd);
  if (!dc) return 0;
  const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(box.SendMessage(WM_GETFONT));
  // A DC from GetDC starts with the system font, so the box's own font is selected for the widths
  // to match what the list draws.
  const HGDIOBJ former = font ? ::SelectObject(dc, font) : nullptr;
  const auto width = [dc](const CString& text) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text.GetString(), text.GetLength(), &size);
    return static_cast<int>(size.cx);
  };
  int widest = 0;
  for (int i = 0; i < box.GetCount(); ++i) {
    CString text;
    box.GetLBText(i, text);
    widest = std::max(widest, width(text));
  }
  widest += width(CString(u"0"));
  if (former) ::SelectObject(dc, former);
  ::ReleaseDC(box.m_hWnd, dc);
  return widest;
}

// Returns the first frame of the right type that holds one of the document's views, or null when
// there is none.
CorvelFrame* FrameOfDocument(CorvelDoc& document) {
  for (CView* view : document.GetViews())
    if (auto* frame = view ? dynamic_cast<CorvelFrame*>(view->GetParentFrame()) : nullptr) return frame;
  return nullptr;
}

bool IsWebAddress(const CString& entry) {
  const std::u16string_view text = entry.View();
  return StartsWithAsciiNoCase(text, u"ftp:") || StartsWithAsciiNoCase(text, u"http:") ||
         StartsWithAsciiNoCase(text, u"https:");
}

bool EndsWithCss(std::u16string_view text) {
  // The length test keeps the subtraction from wrapping on short text. The match is on the very
  // end, so "A.CSS" passes and "a.css?v=1" does not.
  return text.size() >= 4 && EqualsAsciiNoCase(text.substr(text.size() - 4), u".css");
}

// The program's paths are in the Windows form; the file system is asked
// under the native name.
std::filesystem::path NativeSheetPath(const CString& path) {
  // An empty result stands for both an empty path and a failed conversion; the two checks below
  // treat it as not existing.
  std::string native;
  if (path.IsEmpty() || pl::ToNative(path.View(), pl::PathLookup::kExisting, native) != 0) return {};
  return native;
}

bool IsExistingFile(const CString& path) {
  // With an error code the file system query reports failure as false instead of throwing.
  std::error_code error;
  const std::filesystem::path native = NativeSheetPath(path);
  return !native.empty() && std::filesystem::is_regular_file(native, error);
}

bool IsExistingFolder(const CString& path) {
  std::error_code error;
  const std::filesystem::path native = NativeSheetPath(path);
  return !native.empty() && std::filesystem::is_directory(native, error);
}

// A sheet's address may hold its path in either form of separator.
bool IsSameSheetPath(CString a, CString b) {
  a.Replace(u'/', u'\\');
  b.Replace(u'/', u'\\');
  return a.CompareNoCase(b) == 0;
}

CString FolderURLOf(const CString& documentURL) {
  const std::u16string_view text = documentURL.View();
  const std::size_t slash = text.find_last_of(u'/');
  return slash == std::u16string_view::npos ? documentURL : CString(text.substr(0, slash + 1));
}

}  // namespace

// One set of hooks shared by the whole process. Callers get a reference they can fill in, and this
// code tests each hook before calling it.
StyleAttachNeighbours& GetStyleAttachNeighbours() {
  static StyleAttachNeighbours neighbours;
  return neighbours;
}

// Web addresses are listed as stored. Local paths become file URLs and then, if the page has a
// URL, links relative to its folder; when no link can be made the file URL stays.
std::vector<CString> StyleAttachAddressList(const std::vector<CString>& recent, const CString& documentURL,
                                            const CString& siteRootURL) {
  std::vector<CString> listed;
  for (const CString& entry : recent) {
    CString text = entry;
    if (!IsWebAddress(entry)) {
      CString url;
      if (entry.View().starts_with(u"/"))
        url = u"file://" + entry;
      else
        LocalPathToFileURL(entry, url);
      text = url;
      if (!documentURL.IsEmpty()) {
        CString link;
        MakeRelativeLinkPath(FolderURLOf(documentURL), siteRootURL, url, link, 2, FALSE);
        if (!link.IsEmpty()) text = link;
      }
    }
    // An entry is dropped when one already listed begins with it, ignoring case. After
    // "main.css.old", "main.css" is left out, while in the opposite order both stay. This also
    // removes exact repeats.
    const bool shadowed = std::ranges::any_of(
        listed, [&](const CString& held) { return StartsWithAsciiNoCase(held.View(), text.View()); });
    if (!shadowed) listed.push_back(text);
  }
  return listed;
}

// Moves the entry to the front, dropping earlier copies in any case, and cuts the oldest beyond
// the limit. The entry must not refer to an element of the list itself, because erasing comes
// first.
void RememberAttachedStyleSheet(std::vector<CString>& recent, const CString& entry) {
  std::erase_if(recent, [&](const CString& held) { return held.CompareNoCase(entry) == 0; });
  recent.insert(recent.begin(), entry);
  if (recent.size() > kRecentStyleSheetLimit) recent.resize(kRecentStyleSheetLimit);
}

// Only an address relative to the document needs the document to have a URL; other kinds resolve
// without one.
bool IsAttachAddressAccepted(const CString& address, bool documentHasURL) {
  return documentHasURL || ClassifyURL(address) != kLinkDocumentRelative;
}

// A style sheet can hold imports but no link elements, so a folder that is itself a .css file
// allows import only. The open document's path decides first, and the folder's URL only when no
// document is open.
bool StyleAttachImportOnly(StyleFolder& folder) {
  if (IStyleDocument* page = folder.GetDocument()) {
    const CString path = page->GetDocumentPath();
    return EndsWithCss(path.View());
  }
  return EndsWithCss(folder.GetURL().View());
}

StyleAddImportDialog::StyleAddImportDialog(CWnd* parent, StyleFolder& folder)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), folder_(folder) {}

StyleAddImportDialog::~StyleAddImportDialog() = default;

INT_PTR StyleAddImportDialog::DoModal() {
  // A linked sheet below the root must have its document open before it can receive anything. If
  // that fails the dialog is not shown and the caller sees a cancel.
  if (folder_.GetParent() && folder_.GetKind() == kStyleFolderLink && !OpenSheetDocument(&folder_)) return IDCANCEL;
  return CorvelDialog::DoModal();
}

int StyleAddImportDialog::ViewMode() const {
  const FrameViewNeighbours& frames = GetFrameViewNeighbours();
  CorvelFrame* frame = document_ ? FrameOfDocument(*document_) : nullptr;
  // Minus one means the mode is unknown. SetViewMode ignores negative modes, so restoring a mode
  // that could not be read does nothing.
  return frame && frames.viewMode ? frames.viewMode(frame) : -1;
}

void StyleAddImportDialog::SetViewMode(int mode) {
  const FrameViewNeighbours& frames = GetFrameViewNeighbours();
  CorvelFrame* frame = document_ ? FrameOfDocument(*document_) : nullptr;
  if (frame && frames.setViewMode && mode >= 0 && frames.viewMode && frames.viewMode(frame) != mode)
    frames.setViewMode(frame, mode);
}

CSiteInfo* StyleAddImportDialog::Site() const {
  const CString root = document_ ? document_->GetSiteRootURL() : CString();
  if (root.IsEmpty()) return nullptr;
  CString path;
  FileURLToPath(root.GetString(), path);
  // Falls back to the root as it stands when it does not convert to a path. A null result means
  // the dialog works without history.
  return CSites::Get().FindSiteByLocalPath(path.IsEmpty() ? root : path);
}

BOOL StyleAddImportDialog::OnInitDialog() {
  const bool importOnly = StyleAttachImportOnly(folder_);
  // Set before the base call, whose data exchange ticks the radio button from mode_.
  mode_ = importOnly ? 1 : 0;
  CorvelDialog::OnInitDialog();
  if (importOnly)
    if (CWnd* link = GetDlgItem(kLinkButton)) link->EnableWindow(FALSE);
  ::CheckRadioButton(m_hWnd, kLinkButton, kImportButton, mode_ == 0 ? kLinkButton : kImportButton);
  document_ = StyleDialogPage();
  savedViewMode_ = ViewMode();
  CComboBox* box = addressBox_.m_hWnd ? &addressBox_ : nullptr;
  if (box) {
    // Site() returns null without a document, so document_ can be used freely inside this block.
    if (CSiteInfo* site = Site()) {
      const CString documentURL = document_ ? document_->GetDocumentURL() : CString();
      for (const CString& text :
           StyleAttachAddressList(site->m_PreviouslyUsedStyleSheets, documentURL, document_->GetSiteRootURL()))
        box->AddString(text.GetString());
    }
    if (box->GetCount() > 0) box->SetCurSel(0);
    box->SetDroppedWidth(static_cast<UINT>(WidestEntry(*box) + ::GetSystemMetrics(SM_CXVSCROLL)));
    box->SetFocus();
  }
  UpdateButtonStates();
  return FALSE;
}

void StyleAddImportDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  // The exchange runs again on later UpdateData calls, and the box may be attached only once.
  if (!addressBox_.m_hWnd) DDX_Control(pDX, kAddressBox, addressBox_);
  DDX_Text(pDX, kAddressBox, address_);
  if (pDX->m_bSaveAndValidate) {
    mode_ = IsDlgButtonChecked(kImportButton) == BST_CHECKED ? 1 : 0;
  } else {
    ::CheckRadioButton(m_hWnd, kLinkButton, kImportButton, mode_ == 1 ? kImportButton : kLinkButton);
  }
}

CString StyleAddImportDialog::AbsoluteAddress(const CString& address) const {
  if (address.IsEmpty()) return CString();
  CString absolute;
  const CString documentURL = document_ ? document_->GetDocumentURL() : CString();
  const CString root = document_ ? document_->GetSiteRootURL() : CString();
  // A page without a URL passes null as the base, leaving the site root as the only help in
  // resolving the address.
  MakeAbsoluteURL(documentURL.IsEmpty() ? nullptr : FolderURLOf(documentURL).GetString(),
                  root.IsEmpty() ? nullptr : root.GetString(), address.GetString(), absolute);
  return absolute;
}

CString StyleAddImportDialog::LocalPathOf(const CString& address) const {
  const CString absolute = AbsoluteAddress(address);
  CString path;
  FileURLToPath(absolute.GetString(), path);
  // An address that is not absolute and gives no path is returned as it is, so a plain path still
  // works. An absolute one without a local path, such as a web address, gives an empty string.
  return path.IsEmpty() && ClassifyURL(absolute) != kLinkAbsolute ? absolute : path;
}

// For a link on a root folder that has a URL and children, the first child receives the sheet;
// otherwise the folder itself does. The answer depends on mode_, so it can change after
// UpdateData.
StyleFolder* StyleAddImportDialog::ReceivingFolder() const {
  if (mode_ == 0 && !folder_.GetParent() && !folder_.GetURL().IsEmpty() && folder_.GetChildCount() > 0)
    return folder_.GetChild(0);
  return &folder_;
}

bool StyleAddImportDialog::AlreadyAttached(const CString& path) {
  for (int i = 0; i < folder_.GetChildCount(); ++i) {
    StyleFolder* child = folder_.GetChild(i);
    if (!child || child->GetURL().IsEmpty()) continue;
    // Both sides are resolved to local paths first, since a child may be stored as a relative link
    // and the candidate typed as a full URL.
    if (IsSameSheetPath(LocalPathOf(child->GetURL()), path)) return true;
  }
  return false;
}

bool StyleAddImportDialog::CanPreview() {
  CString text;
  GetDlgItemText(kAddressBox, text);
  const CString path = LocalPathOf(text);
  if (!IsExistingFile(path) || !document_) return false;
  const int mode = IsDlgButtonChecked(kImportButton) == BST_CHECKED ? 1 : 0;
  // Previewing the same sheet in the same way would change nothing, so the button is off. The
  // compare relies on Preview storing 2 for an import and 3 for a link.
  if (previewing_ && IsSameSheetPath(LocalPathOf(previewedAddress_), path) && previewMode_ == (mode ? 2 : 3))
    return false;
  // Has to come before the last test: the previewed sheet is attached for real, so AlreadyAttached
  // could report it and block a switch between link and import.
  if (previewing_ && IsSameSheetPath(LocalPathOf(previewedAddress_), path)) return true;
  return !AlreadyAttached(path);
}

bool StyleAddImportDialog::CanAccept() {
  CString text;
  GetDlgItemText(kAddressBox, text);
  // A missing file is allowed here because OnOK asks about it; only empty text and folders are
  // refused.
  return !text.IsEmpty() && !IsExistingFolder(LocalPathOf(text));
}

void StyleAddImportDialog::UpdateButtonStates() {
  if (CWnd* preview = GetDlgItem(kPreviewButton)) preview->EnableWindow(CanPreview());
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(CanAccept());
}

void StyleAddImportDialog::Preview() {
  // Must run before UpdateData, which may change mode_. ReceivingFolder would then name another
  // folder than the one the preview was attached to.
  UndoPreview();
  UpdateData(TRUE);
  StyleFolder* receiving = ReceivingFolder();
  if (address_.IsEmpty() || !document_ || !receiving) return;
  // The flag is remembered and put back after the edit, so that a preview does not mark the page
  // as changed.
  const BOOL modified = document_->IsModified();
  const int kind = mode_ == 1 ? kStyleFolderImport : kStyleFolderLink;
  document_->BeginEditGroup();
  const int attached = ::AttachStyleSheet(*receiving, AbsoluteAddress(address_), kind);
  document_->EndEditGroup();
  // A negative result means nothing was attached, so no preview is recorded and there is nothing
  // to undo later.
  if (attached >= 0) {
    SetViewMode(kPreviewDesignMode);
    previewing_ = true;
    previewMode_ = kind;
    previewedAddress_ = address_;
  }
  document_->SetModifiedFlag(modified);
  UpdateButtonStates();
}

void StyleAddImportDialog::UndoPreview() {
  StyleFolder* receiving = ReceivingFolder();
  // Does nothing without a running preview, so callers need not check first.
  if (!previewing_ || !document_ || !receiving || previewedAddress_.IsEmpty()) return;
  const BOOL modified = document_->IsModified();
  document_->BeginEditGroup();
  SetViewMode(savedViewMode_);
  // A failed detach is swallowed so that the edit group is still closed and the preview state and
  // modified flag are still reset.
  try {
    receiving->DetachSheet(AbsoluteAddress(previewedAddress_), previewMode_);
  } catch (const StyleFolder::Exception&) {
  }
  document_->EndEditGroup();
  previewing_ = false;
  previewedAddress_.Empty();
  document_->SetModifiedFlag(modified);
}

void StyleAddImportDialog::Browse() {
  CString text;
  GetDlgItemText(kAddressBox, text);
  CString start = AbsoluteAddress(text);
  if (start.IsEmpty() && document_) start = document_->GetDocumentURL();
  CString local;
  FileURLToPath(start.GetString(), local);
  if (IsExistingFolder(local)) {
    if (start.IsEmpty() || start.View().back() != u'/') start += u"/";
    start += u"*";
  }
  const CString documentURL = document_ ? FolderURLOf(document_->GetDocumentURL()) : CString();
  const CString root = document_ ? document_->GetSiteRootURL() : CString();
  if (BrowseForFileURL(this, 14, documentURL, root, CString(), start, 0, 0, 0, nullptr, FALSE, FALSE, FALSE, 0,
                       FALSE) == 1)
    SetDlgItemText(kAddressBox, start.GetString());
  UpdateButtonStates();
}

// The copied sample becomes the address, relative to the page, and is
// attached as if typed; Cancel shows this dialog again.
void StyleAddImportDialog::ChooseSampleSheet() {
  const auto choose = GetStyleAttachNeighbours().chooseSampleSheet;
  StyleFolder* receiving = ReceivingFolder();
  if (!choose || !receiving) return;
  UndoPreview();
  UpdateData(TRUE);
  ShowWindow(SW_HIDE);
  CString path;
  // The chooser gets the folder and whether to import, and fills in the path of the copied sheet.
  // Any preview is already undone by now and stays undone on Cancel.
  if (!choose(this, *receiving, mode_ == 1, path)) {
    ShowWindow(SW_SHOW);
    return;
  }
  CString url;
  LocalPathToFileURL(path, url);
  CString link = url;
  const CString documentURL = document_ ? document_->GetDocumentURL() : CString();
  if (!documentURL.IsEmpty()) {
    CString relative;
    MakeRelativeLinkPath(FolderURLOf(documentURL), document_->GetSiteRootURL(), url, relative, 2, FALSE);
    if (!relative.IsEmpty()) link = relative;
  } else if (!StartsWithAsciiNoCase(link.View(), u"file:/")) {
    ShowOptionalWarning(u"Doc Relative Warning", CString(LookupNumberedString(kSampleRelativeWarningText)));
  }
  // OnOK reads the address from the control, so the link has to be there before the call.
  SetDlgItemText(kAddressBox, link.GetString());
  OnOK();
}

BOOL StyleAddImportDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kPreviewButton && code == BN_CLICKED) return Preview(), TRUE;
  if (id == kBrowseButton && code == BN_CLICKED) return Browse(), TRUE;
  if (id == kSampleSheetsLink && code == STN_CLICKED) return ChooseSampleSheet(), TRUE;
  // The base class goes first, and then any notification from the address box or the radio buttons
  // refreshes Preview and OK.
  const BOOL handled = CorvelDialog::OnCommand(wParam, lParam);
  if (id == kAddressBox || id == kLinkButton || id == kImportButton) UpdateButtonStates();
  return handled;
}

void StyleAddImportDialog::OnOK() {
  // The dialog only reports the choice, so the trial attachment must be gone before it closes. The
  // refusals below return without closing, which leaves the user free to correct the address.
  UndoPreview();
  if (!UpdateData(TRUE)) return;
  if (!IsAttachAddressAccepted(address_, document_ && !document_->GetDocumentURL().IsEmpty())) {
    AfxMessageBox(LookupNumberedString(kUnsavedRelativeText), MB_OK | MB_ICONEXCLAMATION, 0);
    return;
  }
  // A file URL counts as local here even if it is classed as absolute, so it still gets a path and
  // the existence check. Web addresses skip both.
  const bool absolute = ClassifyURL(address_) == kLinkAbsolute && !StartsWithAsciiNoCase(address_.View(), u"file:");
  const CString path = absolute ? CString() : LocalPathOf(address_);
  // Fetching comes before the existence test, so a sheet that arrives this way raises no question
  // about a missing file.
  if (CSiteInfo* site = Site(); site && !absolute && !path.IsEmpty() && site->m_AutoUploadFiles)
    if (const auto fetch = GetStyleAttachNeighbours().fetchSiteSheet) fetch(*site, path);
  if (!absolute && !address_.IsEmpty() && !IsExistingFile(path)) {
    if (AfxMessageBox(LookupLocalizedString(u"cssPanel/Missing Sheet"), MB_YESNO | MB_ICONEXCLAMATION, 0) != IDYES)
      return;
  }
  if (CSiteInfo* site = Site()) {
    // Local sheets are remembered by full path, not by the link typed, because a relative link
    // would be wrong for a page in another folder. StyleAttachAddressList builds the link again
    // for each page.
    RememberAttachedStyleSheet(site->m_PreviouslyUsedStyleSheets, absolute ? address_ : path);
    const CString root = document_->GetSiteRootURL();
    CString rootPath;
    FileURLToPath(root.GetString(), rootPath);
    const int index = CSites::Get().FindSiteIndexByLocalPath(rootPath.IsEmpty() ? root : rootPath);
    if (index >= 0) site->SaveStyleSheetHistory(index, CString());
  }
  CorvelDialog::OnOK();
}

void StyleAddImportDialog::OnCancel() {
  UndoPreview();
  CorvelDialog::OnCancel();
}

// The choice is written only on OK and is otherwise left as it was. Mode 1 stands for import and 0
// for link.
bool RunAttachStyleSheetDialog(CWnd* parent, StyleFolder& folder, StyleAttachChoice& choice) {
  StyleAddImportDialog dialog(parent, folder);
  if (dialog.DoModal() != IDOK) return false;
  choice.address = dialog.GetAddress();
  choice.mode = dialog.GetMode();
  return true;
}
