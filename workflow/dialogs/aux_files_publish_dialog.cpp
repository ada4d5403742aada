/*
 * Proposes an address for each new page a draft links to, lets the user rename it or pick another
 * folder, and on OK moves the files one by one. The rows live in parallel vectors, one for where a
 * file lies and one for where it will go, numbered like the list box. AddRow fills them from the
 * records, OnSelectionChange loads a row into the name box, and ValidateNameEdit stores an edited
 * name once it passes. nameDirty_ and folderChosen_ mark a row whose check is still due.
 * SetPageURL belongs before the dialog opens, since the draft's folder steers the proposals.
 */
#include "workflow/dialogs/aux_files_publish_dialog.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/drafts/local_files.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/whitespace_text.h"
#include "foundation/urls/url_escape.h"
#include "platform/base/strings/utf.h"
#include "platform/net/verir/uri.h"
#include "shell/app/thumbnails/thumbnail_browser_view.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/placed/placed_controls.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "workflow/dialogs/naming_ops.h"

namespace {

// The second number is the same as kTemplate, so the two have to change together.
constexpr DWORD kAuxFilesHelp = 0x20000 + 14019;

// Both row vectors hold addresses in this form, which is what lets EnsureUniqueURL compare them
// with a plain ==.
CString AuxDraftAddressOf(const CString& address) {
  CString draft;
  GetDraftFileURL(address, kStateNew, draft);
  return draft;
}

// Falls back to the address as given when normalizing yields nothing, so callers get an empty
// result only for an empty address.
CString AuxNormalizedAddress(const CString& address) {
  CString normal;
  NormalizeSiteURL(address, normal);
  return normal.IsEmpty() ? address : normal;
}

// The address as the site's services compare it: parsed and written out
// escaped.
CString AuxEscapedAddress(const CString& address) {
  const QVVerIR::URI parsed(pl::ToUtf8(address.View()));
  return parsed.IsEmpty() ? address : CString(pl::FromUtf8(parsed.ToString()));
}

// Keeps the slash: "a/b/c.htm" gives "a/b/". Without a slash ReverseFind answers -1, so the length
// is 0 and the folder is empty, while AuxNamePart then takes the whole text.
CString AuxFolderPart(const CString& address) { return address.Left(address.ReverseFind(u'/') + 1); }
// The folder of an address as going to "." in it gives: two spellings of
// one folder ("%7Eann/" and "~ann/") are the same folder.
QVVerIR::URI AuxFolderOf(const CString& address) {
  QVVerIR::URI folder(".");
  folder.MakeAbsoluteURI(QVVerIR::URI(pl::ToUtf8(address.View())));
  return folder;
}
// The file name as the user reads and types it.
CString AuxNamePart(const CString& address) {
  CString name;
  UnescapeURL(address.Mid(address.ReverseFind(u'/') + 1), name, nullptr, 65001);
  return name;
}

// The new-file marker taken from the address's file name, which may come
// escaped ("%28New%29"): false when it had none.
bool RemoveNameMarker(CString& address) {
  // The marker is looked for in the unescaped name, and the address is put together again from
  // that name: after a removal its file name is unescaped, while the folder keeps its spelling.
  CString name = AuxNamePart(address);
  if (!RemoveNewPageMarker(name)) return false;
  address = AuxFolderPart(address) + name;
  return true;
}

// Proposed addresses are never handed out twice. A candidate carries the
// new-file marker, which every proposal has shed: it is compared without
// it, as the address the row would get.
class EnsureUniqueURL final : public URLPredicate {
 public:
  // Keeps a reference, not a copy: the vector must outlive the predicate.
  explicit EnsureUniqueURL(const std::vector<CString>& taken) : taken_(taken) {}
  bool Accepts(const CString& address) override {
    CString unmarked = address;
    RemoveNameMarker(unmarked);
    const CString draft = AuxDraftAddressOf(unmarked);
    return std::find(taken_.begin(), taken_.end(), draft) == taken_.end();
  }

 private:
  const std::vector<CString>& taken_;
};

// The address new files of the address's site are named against.
CString SiteAddressOf(const CString& address) {
  // A page outside every known site is named against its own address.
  const CSiteInfo* site = CZSiteManager::GetInstance().GetSiteForURL(address);
  return site ? site->GetRootURL() : address;
}

}  // namespace

// FillList, HasOfferedDependents and KeepSendableRecords all ask this one question, so the rows
// shown and the decision to show the dialog rest on the same pages.
bool IsOfferedDependent(const DependentFile& record) {
  return record.isDependent == 0 && (record.kind == kTargetPlacedNewPage || record.kind == kTargetUnplacedNewPage);
}

bool HasOfferedDependents(const DependentFileList& records) {
  return std::any_of(records.begin(), records.end(), IsOfferedDependent);
}

BEGIN_MESSAGE_MAP(AuxFilesPublishDialog, CorvelHelpedDialog)
ON_CONTROL(LBN_SELCHANGE, kList, OnSelectionChange)
ON_CONTROL(EN_CHANGE, kNameBox, OnNameChange)
ON_CONTROL(BN_CLICKED, kFolderButton, OnChooseFolder)
END_MESSAGE_MAP()

AuxFilesPublishDialog::AuxFilesPublishDialog(const CString& pageTitle, DependentFileList* records, CWnd* parent,
                                             bool sendMode, const CString& pageExtension, StepRunner runStep,
                                             AddressDisplay display, FolderChooser chooseFolder)
    : CorvelHelpedDialog(kTemplate, ActiveWindowOr(parent), kAuxFilesHelp),
      pageTitle_(pageTitle),
      pageExtension_(pageExtension),
      records_(records),
      sendMode_(sendMode),
      runStep_(runStep),
      display_(display),
      chooseFolder_(chooseFolder) {}

// The window goes first, while the view object behind it still exists; the member's own destructor
// deletes the object afterwards.
AuxFilesPublishDialog::~AuxFilesPublishDialog() {
  if (preview_ && preview_->m_hWnd) preview_->DestroyWindow();
}

// A template without the frame leaves preview_ null. The dialog works on without it: ShowPreview
// answers false and PreviewedAddress is empty.
void AuxFilesPublishDialog::CreatePreview() {
  CWnd* frame = GetDlgItem(kPreviewFrame);
  if (frame == nullptr) return;
  RECT place{};
  frame->GetWindowRect(&place);
  // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
  // client coordinates, so both corners are converted.
  POINT topLeft{place.left, place.top};
  POINT bottomRight{place.right, place.bottom};
  ScreenToClient(&topLeft);
  ScreenToClient(&bottomRight);
  // The inset is taken off on both sides: a frame of 200 by 150 holds a view of 190 by 140.
  constexpr int kInset = 5;
  CString text;
  preview_ = std::make_unique<ThumbnailBrowserView>();
  preview_->CreateEx(0, nullptr, GetLocalizedString(text, u"aux publish/browser thumbnail"), WS_CHILD | WS_VISIBLE,
                     topLeft.x + kInset, topLeft.y + kInset, bottomRight.x - topLeft.x - 2 * kInset,
                     bottomRight.y - topLeft.y - 2 * kInset, m_hWnd,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kThumbnailBrowserId)));
}

bool AuxFilesPublishDialog::ShowPreview(const CString& address) {
  if (!preview_ || !preview_->m_hWnd) return false;
  CString plain;
  UnescapeURL(address, plain, nullptr, 65001);
  preview_->ShowURL(plain);
  return true;
}

CString AuxFilesPublishDialog::PreviewedAddress() const { return preview_ ? preview_->CurrentURL() : CString(); }

// Before the dialog has opened there are no rows yet, so the records answer instead.
bool AuxFilesPublishDialog::HasFilesToPublish() const {
  if (hasRows_) return true;
  return records_ != nullptr && HasOfferedDependents(*records_);
}

// Works on a copy and replaces the list only at the end, so declining leaves the records whole. It
// needs pageURL_ for the draft's site and must run before the dialog opens, since the rows are
// made from what it leaves. A draft in no known site keeps all its records.
bool AuxFilesPublishDialog::KeepSendableRecords() {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  CSiteInfo* site = sites.GetSiteForURL(pageURL_);
  if (site == nullptr || records_ == nullptr) return true;
  DependentFileList kept;
  bool asked = false;
  for (const DependentFile& record : *records_) {
    // Records the dialog would not list are kept whatever their site.
    if (!IsOfferedDependent(record) || sites.GetSiteForURL(record.url) == site) {
      kept.push_back(record);
      continue;
    }
    // One answer covers the rest: with two pages of other sites the question comes at the first,
    // and the second is dropped without asking.
    if (!asked && LocalizedMessageBox(u"aux publish/send dependency not in site", MB_YESNO) == IDNO) return false;
    asked = true;
  }
  *records_ = std::move(kept);
  return true;
}

BOOL AuxFilesPublishDialog::OnInitDialog() {
  if (!CorvelHelpedDialog::OnInitDialog()) return FALSE;
  CString text;
  SetDlgItemText(kAddressLabel, GetLocalizedString(text, u"file naming/address label"));
  SetDlgItemText(kFileNameLabel, GetLocalizedString(text, u"aux publish/filename label"));
  SetDlgItemText(kPagesLabel, GetLocalizedString(text, u"aux publish/pages label"));
  SetDlgItemText(kPreviewLabel, GetLocalizedString(text, u"aux publish/preview label"));
  folderButton_ = std::make_unique<CButtonBitmapMasked>();
  if (!PlaceChooseButton(*this, kFolderButton, *folderButton_,
                         GetLocalizedString(text, u"FileBrowserTool/choose folder button")))
    SetDlgItemText(kFolderButton, text);
  // Without a chooser function the button stays visible but cannot be pressed.
  if (CWnd* button = GetDlgItem(kFolderButton)) button->EnableWindow(chooseFolder_ != nullptr);
  addressLink_ = PlaceLinkText(*this, kAddressPlace, kAddress);
  SetTitle(GetLocalizedString(text, sendMode_ ? u"aux publish/dialog title send" : u"aux publish/dialog title"));
  SetDlgItemText(kTopDescription, GetLocalizedString(text, sendMode_ ? u"aux publish/top description send"
                                                                     : u"aux publish/top description"));
  SetDlgItemText(
      IDOK, GetLocalizedString(text, sendMode_ ? u"aux publish/publish button send" : u"aux publish/publish button"));
  // The order matters: OnSelectionChange reads the caret row's addresses and shows them in the
  // preview, so the preview and the rows must exist by then.
  CreatePreview();
  FillList();
  SelectRow(0);
  OnSelectionChange();
  if (CWnd* list = GetDlgItem(kList)) GotoDlgCtrl(list);
  // Set last, so that filling the name box above does not count as the user's typing in
  // OnNameChange.
  initialised_ = true;
  // FALSE tells the dialog code that the focus has been set here, on the list.
  return FALSE;
}

// The flags are sized by the records, not the rows, before AddRow writes to them. Three records of
// which two are offered give three flags and rows 0 and 1; the last flag is unused.
void AuxFilesPublishDialog::FillList() {
  relocated_.assign(records_ ? records_->size() : 0, 0);
  if (records_ == nullptr) return;
  for (const DependentFile& record : *records_)
    if (IsOfferedDependent(record)) AddRow(record.url);
}

// Takes the address by value and reworks it into the proposal. A page keeps its address, loses
// only the new-file marker, or gets a new name made from its title; the last two flag the row as
// relocated.
void AuxFilesPublishDialog::AddRow(CString address) {
  CString titleNote;
  GetFileDesignNote(address, CString(note_keys::kTitleModified), titleNote);
  const size_t row = sourceAddresses_.size();
  // Stored before the address is reworked below: this is where the file lies now, and OnOK moves
  // it from here.
  sourceAddresses_.push_back(AuxDraftAddressOf(address));
  CString title;
  ReadPageTitle(title, address, false);
  CString base = title;
  MakeSafeFileName(base);
  const CString extension = GetExtensionIfShort(address, true);
  CString stem = AuxNamePart(address);
  RemoveExtension(stem);
  const CString fileFolder = AuxFolderPart(address);
  if (RemoveNewPageMarker(stem)) {
    address = fileFolder + stem + extension;
    relocated_[row] = 1;
    changed_ = true;
  }
  // A name is made anew when the title was modified or when the page's folder does not stand in
  // the wanted relation to the draft's. This may replace the address just built without its
  // marker.
  if (titleNote == u"1" || AuxFolderOf(pageURL_).GetRelation(AuxFolderOf(fileFolder), true) != 2) {
    // Only earlier rows are in the vector here, as this one is added further down. If two pages
    // are both titled "Plan", the second is refused the address the first was given.
    EnsureUniqueURL unique(proposedAddresses_);
    CString proposed;
    CreateFileName(proposed, pageURL_, base, 0, SiteAddressOf(address), extension, false, false, &unique, nullptr, true,
                   nullptr);
    RemoveNameMarker(proposed);
    address = proposed;
    relocated_[row] = 1;
    changed_ = true;
  }
  // Each call adds one source, one proposal and one list entry; skipping any of them would shift
  // the rows against each other.
  proposedAddresses_.push_back(AuxDraftAddressOf(address));
  SendDlgItemMessage(kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.GetString()));
  hasRows_ = true;
}

// Sets the caret as well because OnSelectionChange reads the row from the caret. LB_SETCURSEL
// sends no LBN_SELCHANGE, so a caller that wants the row loaded calls OnSelectionChange itself.
void AuxFilesPublishDialog::SelectRow(int row) {
  SendDlgItemMessage(kList, LB_SETCURSEL, static_cast<WPARAM>(row));
  SendDlgItemMessage(kList, LB_SETCARETINDEX, static_cast<WPARAM>(row), TRUE);
}

CString AuxFilesPublishDialog::NameBoxText() const {
  CString text;
  GetDlgItemText(kNameBox, text);
  return text;
}

// OnNameChange brings the address line back in step. With the focus in the name box it also marks
// the name as edited, so the restored name is checked again later.
void AuxFilesPublishDialog::PutNameBack(const CString& name) {
  SetDlgItemText(kNameBox, name);
  OnNameChange();
}

// currentRow_ still means the row being left when the name is checked. If the check fails, the
// list goes back to that row and the new one is not loaded.
void AuxFilesPublishDialog::OnSelectionChange() {
  if (nameDirty_ && !ValidateNameEdit()) {
    SelectRow(currentRow_);
    if (CWnd* box = GetDlgItem(kNameBox)) GotoDlgCtrl(box);
    return;
  }
  nameDirty_ = false;
  previousRow_ = currentRow_;
  currentRow_ = static_cast<int>(SendDlgItemMessage(kList, LB_GETCARETINDEX));
  // An empty list ends here, with currentRow_ outside the vectors; the methods that use it as an
  // index test the range again.
  if (currentRow_ < 0 || currentRow_ >= static_cast<int>(proposedAddresses_.size())) return;
  const CString address = AuxNormalizedAddress(proposedAddresses_[currentRow_]);
  currentFolder_ = AuxFolderPart(address);
  CString name = AuxNamePart(address);
  // The box now differs from the stored proposal, which still has the marker. Marking the name as
  // edited makes the next check store the name without it.
  if (RemoveNewPageMarker(name)) {
    relocated_[currentRow_] = 1;
    changed_ = true;
    nameDirty_ = true;
  }
  SetDlgItemText(kNameBox, name);
  OnNameChange();
  // A row still to move shows the page where it lies now.
  ShowPreview(relocated_[currentRow_] ? sourceAddresses_[currentRow_] : proposedAddresses_[currentRow_]);
}

void AuxFilesPublishDialog::OnNameChange() {
  CWnd* focus = CWnd::GetFocus();
  // The box also changes when code fills it, so only a change while it has the focus counts as
  // typing.
  if (initialised_ && focus != nullptr && focus == GetDlgItem(kNameBox)) nameDirty_ = true;
  CString shown = NameBoxText();
  // Shortens only the address line: a name of 30 characters shows 25 and three dots, while the box
  // keeps all of it.
  if (shown.GetLength() > kShownNameLength) shown = shown.Left(kShownNameLength) + u"...";
  CString address = currentFolder_ + shown;
  if (display_) address = display_(address);
  ShowPlainLinkText(addressLink_.get(), address);
}

// True means the row may be left, false that the user has to stay and correct the name. The cheap
// tests on the text come before the workflow step, and the proposal is replaced only after the
// last test. nameDirty_ is left for the caller to clear.
bool AuxFilesPublishDialog::ValidateNameEdit() {
  if (currentRow_ < 0 || currentRow_ >= static_cast<int>(proposedAddresses_.size())) return true;
  const CString proposed = proposedAddresses_[currentRow_];
  const CString oldName = AuxNamePart(proposed);
  const CString folder = AuxFolderPart(proposed);
  const CString text = NameBoxText();
  // A slash would put the file in another folder, as the text is appended to the folder.
  if (text.Find(u'/') >= 0) {
    ShowBadFileCharsMessage();
    return false;
  }
  if (text.IsEmpty()) {
    PutNameBack(oldName);
    return true;
  }
  // An unchanged name needs no check in its old folder, but after a folder was picked the same
  // name may be taken there.
  if (!folderChosen_ && text == oldName) return true;
  if (HasHighLatin1Chars(text)) {
    LocalizedMessageBox(u"file naming/highascii filename error", MB_ICONSTOP);
    return false;
  }
  if (HasWideChars(text)) {
    LocalizedMessageBox(u"file naming/doublebyte filename error", MB_ICONSTOP);
    return false;
  }
  const CString candidate = AuxNormalizedAddress(folder + text);
  // The page cannot take the draft's own address; case is ignored, so "Plan.htm" and "plan.htm"
  // clash.
  if (candidate.CompareNoCase(pageURL_) == 0) {
    ShowDuplicateNameMessage();
    PutNameBack(oldName);
    return false;
  }
  CString newURL = AuxEscapedAddress(candidate);
  ValidateNewNameOp check(&newURL, &proposed, true, false, pageExtension_);
  if (runStep_(check, kFSMOpBoxModalOwner) != kFSMOpSucceeded && AuxNamePart(newURL) == oldName) {
    PutNameBack(oldName);
    return false;
  }
  for (size_t row = 0; row < proposedAddresses_.size(); ++row) {
    // Without this an edit that changes only the case of a name would clash with the row's own
    // earlier proposal.
    if (static_cast<int>(row) == currentRow_) continue;
    if (AuxNormalizedAddress(proposedAddresses_[row]).CompareNoCase(newURL) == 0) {
      ShowDuplicateNameMessage();
      PutNameBack(oldName);
      return false;
    }
  }
  relocated_[currentRow_] = 1;
  proposedAddresses_[currentRow_] = AuxDraftAddressOf(newURL);
  changed_ = true;
  folderChosen_ = false;
  return true;
}

// Settles a pending name first, because the chooser starts from the stored proposal and the new
// address takes its name from the box.
void AuxFilesPublishDialog::OnChooseFolder() {
  if (nameDirty_ && !ValidateNameEdit()) {
    if (CWnd* box = GetDlgItem(kNameBox)) GotoDlgCtrl(box);
    return;
  }
  nameDirty_ = false;
  if (currentRow_ < 0 || currentRow_ >= static_cast<int>(proposedAddresses_.size()) || chooseFolder_ == nullptr) return;
  relocated_[currentRow_] = 1;
  changed_ = true;
  CString chosen;
  if (!chooseFolder_(AuxNormalizedAddress(proposedAddresses_[currentRow_]), chosen)) return;
  if (!chosen.IsEmpty()) {
    // A chosen file stands for the folder holding it.
    proposedAddresses_[currentRow_] = AuxDraftAddressOf(AuxFolderPart(chosen) + NameBoxText());
    folderChosen_ = true;
  }
  // nameDirty_ is false by now, so this reloads the row from its new proposal without checking the
  // name; the check is left to folderChosen_.
  OnSelectionChange();
}

BOOL AuxFilesPublishDialog::PreTranslateMessage(MSG* message) {
  // Enter means OK wherever the focus is, and returning TRUE keeps the key from the focused
  // control.
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
    OnOK();
    return TRUE;
  }
  return CorvelHelpedDialog::PreTranslateMessage(message);
}

// Moves the rows in order and closes only when every move succeeded. A failure leaves the dialog
// open on that row, with the earlier rows already moved.
void AuxFilesPublishDialog::OnOK() {
  if ((nameDirty_ || folderChosen_) && !ValidateNameEdit()) {
    if (CWnd* box = GetDlgItem(kNameBox)) GotoDlgCtrl(box);
    return;
  }
  // Cleared before the moves, so that OnSelectionChange can load a failed row without checking a
  // name first.
  nameDirty_ = false;
  for (size_t row = 0; row < proposedAddresses_.size(); ++row) {
    CString placed;
    RenameAndPlaceFileOp move(sourceAddresses_[row], proposedAddresses_[row], &placed, false);
    if (runStep_(move, 0) != kFSMOpSucceeded) {
      SelectRow(static_cast<int>(row));
      OnSelectionChange();
      if (CWnd* box = GetDlgItem(kNameBox)) GotoDlgCtrl(box);
      return;
    }
    // Records the move for a second try: if row 1 fails, row 0 already has its new place as its
    // source when OK is pressed again.
    sourceAddresses_[row] = proposedAddresses_[row];
  }
  CorvelHelpedDialog::OnOK();
}
