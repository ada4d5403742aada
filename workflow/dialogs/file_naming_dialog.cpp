/*
 * Asks for the file name, folder and, if wanted, the title of a new page, then moves the draft to
 * the address they make. OnInitDialog works out a starting name and folder, and OnNameChange keeps
 * fileName_, the address line and the OK button in step with the name box. OnOK checks the name,
 * settles a clash on the server for a page that comes from a local file, and only then moves the
 * draft and writes its title. A failed step leaves the dialog open for another try.
 */
#include "workflow/dialogs/file_naming_dialog.h"

#include "SiteFTP/transfer/file_naming.h"
#include "SiteManager/drafts/draft_dependents.h"
#include "SiteManager/drafts/local_files.h"
#include "SiteManager/drafts/new_pages.h"
#include "SiteManager/site_manager.h"
#include "SiteManager/site_manager_exception.h"
#include "SiteManager/states/file_state_manager.h"
#include "SiteManager/states/file_states.h"
#include "SiteManager/workflow/page_notes.h"
#include "SiteManager/workflow/workflow_paths.h"
#include "foundation/files/file_names.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "platform/afx/frame_wnd.h"
#include "shell/app/corvel_app.h"
#include "shell/controls/buttons/button_bitmap_masked.h"
#include "shell/controls/placed/placed_controls.h"
#include "shell/controls/texts/static_hyperlink.h"
#include "shell/dialogs/progress/progress.h"
#include "workflow/dialogs/naming_ops.h"

namespace {

// One template serves with and without the title box; the constructor picks the help number by
// askTitle.
constexpr DWORD kNamingHelp = 0x20000 + 14049;
constexpr DWORD kNamingWithTitleHelp = 0x20000 + 14039;

// Both ends of the move in OnOK go through this, so source and target are addresses of the same
// form.
CString NamingDraftAddress(const CString& address) {
  CString draft;
  GetDraftFileURL(address, kStateNew, draft);
  return draft;
}

}  // namespace

// An empty address stands for the page of the active frame. If there is no application or no state
// manager, the address stays empty and is classified like that.
bool CFileNamingDialog::IsNotNewPage(const CString& address) {
  CString page = address;
  if (page.IsEmpty()) {
    const CorvelApp* app = GetCorvelApp();
    if (FileStateManager* machine = FileStateManager::FromFrame(app ? app->GetActiveFrame() : nullptr))
      page = machine->GetURL(false, true);
  }
  // A new page not placed yet needs its name most of all: it still carries
  // the new-file marker.
  const int kind = ClassifyLinkTarget(page, false);
  return kind != kTargetPlacedNewPage && kind != kTargetUnplacedNewPage;
}

BEGIN_MESSAGE_MAP(CFileNamingDialog, CorvelHelpedDialog)
ON_CONTROL(EN_CHANGE, kNameBox, OnNameChange)
ON_CONTROL(BN_CLICKED, kFolderButton, OnChooseFolder)
END_MESSAGE_MAP()

CFileNamingDialog::CFileNamingDialog(CWnd* parent, const CString& pageURL, bool hasNextStep, bool askTitle,
                                     const CString& titleKey, bool sendMode, const CString& defaultExtension,
                                     FileStateManager* machine, AuxFilesPublishDialog::StepRunner runStep,
                                     AuxFilesPublishDialog::AddressDisplay display,
                                     AuxFilesPublishDialog::FolderChooser chooseFolder)
    : CorvelHelpedDialog(kTemplate, ActiveWindowOr(parent), askTitle ? kNamingWithTitleHelp : kNamingHelp),
      hasNextStep_(hasNextStep),
      askTitle_(askTitle),
      titleKey_(titleKey),
      defaultExtension_(defaultExtension),
      pageURL_(pageURL),
      sendMode_(sendMode),
      machine_(machine),
      runStep_(runStep),
      display_(display),
      chooseFolder_(chooseFolder) {
  // A title key given by the caller wins; only an empty one is chosen by the mode.
  if (titleKey_.IsEmpty())
    titleKey_ = sendMode ? u"file naming/dialog title bar send" : u"file naming/dialog title bar";
}

CFileNamingDialog::~CFileNamingDialog() = default;

CString CFileNamingDialog::ControlText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

BOOL CFileNamingDialog::OnInitDialog() {
  const BOOL answer = CorvelHelpedDialog::OnInitDialog();
  // Without a page nothing is filled in, and ready_ stays false, so OnNameChange does nothing
  // either.
  if (pageURL_.IsEmpty()) return FALSE;
  CString text;
  // A following step decides the label before the mode does: with hasNextStep_ set, sendMode_
  // makes no difference to the button.
  const char16_t* okKey = hasNextStep_ ? u"file naming/next button label"
                          : sendMode_  ? u"file naming/send button label"
                                       : u"file naming/publish button label";
  // Taken before pageURL_ may be replaced by a proposed address below: the file still lies here,
  // and OnOK moves it from here.
  pageDraftURL_ = NamingDraftAddress(pageURL_);
  CString title;
  ReadPageTitle(title, pageURL_, false);
  const CString extension = GetExtensionIfShort(pageURL_, true);
  CString note;
  titleModified_ = GetFileDesignNote(pageURL_, CString(note_keys::kTitleModified), note) && note == u"1";
  // The user changed the title, so the name is made from it again; otherwise the page's present
  // name is offered.
  if (titleModified_) {
    URLPredicate any;
    CString proposed;
    CreateFileName(proposed, pageURL_, title, 0, pageURL_, extension, false, false, &any, nullptr, true, nullptr);
    pageURL_ = proposed;
  }
  // The name as the user reads and types it.
  UnescapeURL(pageURL_.Mid(pageURL_.ReverseFind(u'/') + 1), fileName_, nullptr, 65001);
  folder_ = pageURL_.Left(pageURL_.ReverseFind(u'/') + 1);
  CStringArray linking;
  DraftsLinkingTo(pageURL_, linking);
  // The page is offered a place beside the first draft that links to it. A page at "a/new.htm"
  // linked from "a/b/index.htm" starts in "a/b/". Further linking drafts are not looked at, and
  // folders that differ only in case count as one.
  if (linking.GetSize() != 0) {
    const CString first = linking.GetAt(0);
    const CString linkingFolder = first.Left(first.ReverseFind(u'/') + 1);
    if (linkingFolder.CompareNoCase(folder_) != 0) folder_ = linkingFolder;
  }
  SetTitle(GetLocalizedString(text, titleKey_.GetString()));
  // A text set beforehand is used for one showing and then emptied, so the next showing has the
  // standard text again.
  if (mainText_.IsEmpty()) {
    SetDlgItemText(kMainText, GetLocalizedString(text, u"file naming/main body text"));
  } else {
    SetDlgItemText(kMainText, mainText_);
    mainText_.Empty();
  }
  SetDlgItemText(kFileNameLabel, GetLocalizedString(text, u"file naming/file name text"));
  CString shownName = fileName_;
  // Only the copy loses the marker here; fileName_ follows when OnNameChange reads the box at the
  // end.
  RemoveNewPageMarker(shownName);
  SetDlgItemText(kNameBox, shownName);
  SetDlgItemText(kAddressLabel, GetLocalizedString(text, u"file naming/address label"));
  if (askTitle_) {
    // OnOK compares the box with this and writes the title only when it differs.
    startTitle_ = title;
    SetDlgItemText(kTitleBox, title);
    if (CWnd* shown = GetDlgItem(kTitleText)) shown->ShowWindow(SW_HIDE);
  } else {
    SetDlgItemText(kTitleText, title);
    if (CWnd* box = GetDlgItem(kTitleBox)) box->ShowWindow(SW_HIDE);
  }
  SetDlgItemText(kTitleLabel, GetLocalizedString(text, u"file naming/page title label"));
  SetDlgItemText(IDOK, GetLocalizedString(text, okKey));
  folderButton_ = std::make_unique<CButtonBitmapMasked>();
  if (!PlaceChooseButton(*this, kFolderButton, *folderButton_,
                         GetLocalizedString(text, u"FileBrowserTool/choose folder button")))
    SetDlgItemText(kFolderButton, text);
  if (CWnd* button = GetDlgItem(kFolderButton)) button->EnableWindow(chooseFolder_ != nullptr);
  addressLink_ = PlaceLinkText(*this, kAddressPlace, kAddress);
  Invalidate();
  UpdateWindow();
  // Must be set before the call below, which would otherwise return at once and leave the address
  // line empty.
  ready_ = true;
  OnNameChange();
  return answer;
}

// Only the address line is shortened; fileName_ keeps the full text, from which OnOK builds the
// address.
void CFileNamingDialog::OnNameChange() {
  if (!ready_) return;
  fileName_ = ControlText(kNameBox);
  CString shown = fileName_;
  if (shown.GetLength() > kShownNameLength) shown = shown.Left(kShownNameLength) + u"...";
  CString address = folder_ + shown;
  if (display_) address = display_(address);
  ShowPlainLinkText(addressLink_.get(), address);
  if (CWnd* ok = GetDlgItem(IDOK)) {
    const BOOL enable = fileName_.IsEmpty() ? FALSE : TRUE;
    if (ok->IsWindowEnabled() != enable) ok->EnableWindow(enable);
  }
}

// The checks run from cheap to costly, and nothing is moved until all have passed. Title and note
// are written after the move, at the address where the file then lies.
void CFileNamingDialog::OnOK() {
  if (fileName_.IsEmpty()) {
    LocalizedMessageBox(u"file naming/empty filename warning", MB_ICONSTOP);
    if (CWnd* box = GetDlgItem(kNameBox)) GotoDlgCtrl(box);
    return;
  }
  if (!ValidateNewFileName(fileName_)) return;
  // A slash would turn part of the name into a folder, as the name is appended to folder_.
  if (fileName_.Find(u'/') >= 0) {
    ShowBadFileCharsMessage();
    return;
  }
  CString newURL = folder_ + fileName_;
  CString note;
  // The note has to exist and hold exactly this text. The step below gets the result twice, once
  // negated, so exactly one of its two flags is set.
  const bool fromLocal = GetFileDesignNote(pageURL_, CString(note_keys::kIsPublishOrSendFromLocal), note) &&
                         note == u"isPublishSendFromLocal";
  ValidateNewNameOp check(&newURL, &pageURL_, !fromLocal, fromLocal, defaultExtension_);
  if (runStep_(check, kFSMOpBoxModalOwner) != kFSMOpSucceeded) {
    // The step was given newURL by pointer, so the box takes the name from there, which need not
    // be the one typed.
    SetDlgItemText(kNameBox, newURL.Mid(newURL.ReverseFind(u'/') + 1));
    if (CWnd* box = GetDlgItem(kNameBox)) GotoDlgCtrl(box);
    HideProgressDialog();
    return;
  }
  bool replace = false;
  // Pages not from a local file skip this, and their move runs with replace false.
  if (fromLocal && !SettleServerName(newURL, replace)) return;
  if (activateEditor_) activateEditor_();
  RenameAndPlaceFileOp move(pageDraftURL_, NamingDraftAddress(newURL), &finalURL_, replace);
  if (runStep_(move, 0) != kFSMOpSucceeded) return;
  // The move may report the address it ended at. Only such a reported address goes to the state
  // manager; without one, newURL serves for the title and note below.
  if (finalURL_.IsEmpty())
    finalURL_ = newURL;
  else if (machine_ != nullptr)
    machine_->SetURL(finalURL_);
  if (askTitle_) {
    const CString title = ControlText(kTitleBox);
    if (title != startTitle_) SetDraftPageTitle(NamingDraftAddress(finalURL_), title);
  }
  // Turned off once the name is settled: left at "1", it would make OnInitDialog build a name from
  // the title again next time.
  if (titleModified_) SetFileDesignNote(finalURL_, CString(note_keys::kTitleModified), u"0");
  CorvelHelpedDialog::OnOK();
}

// False stops OnOK with the dialog still open. A free address passes unchanged; for a taken one
// either replace is set and newURL stays, or newURL becomes the name found by CreateFileName.
bool CFileNamingDialog::SettleServerName(CString& newURL, bool& replace) {
  CZSiteManager& sites = CZSiteManager::GetInstance();
  bool exists = false;
  CString owner;
  CString email;
  try {
    exists = sites.ItemExists(newURL, kLocationLive) != 0;
    // The owner is asked for only when the file exists, so it stays empty for a free address.
    // Either call may throw, and both failures end in the same message.
    if (exists) sites.GetLockOwner(newURL, kLocationLive, owner, email);
  } catch (const CZSiteManagerException& failure) {
    HideProgressDialog();
    AfxMessageBox(failure.message, MB_OK, 0);
    SetFocus();
    return false;
  }
  if (!exists) return true;
  // Any owner stops the publishing; it is not compared with the user.
  if (!owner.IsEmpty()) {
    LocalizedMessageBoxFormat(u"workspace/publish from local lck exists", MB_ICONINFORMATION,
                              newURL.Mid(newURL.ReverseFind(u'/') + 1), owner);
    return false;
  }
  // The user may replace the file there; else a free name is found.
  URLPredicate any;
  int replaced = 0;
  CString name = fileName_;
  // Read before RemoveExtension cuts it off: "plan.htm" is handed on as "plan" and ".htm".
  const CString extension = GetExtensionIfShort(name, true);
  RemoveExtension(name);
  CString chosen;
  CreateFileName(chosen, newURL, name, 0, newURL, extension, true, true, &any, nullptr, true, &replaced);
  replace = replaced != 0;
  if (!replace && !chosen.IsEmpty()) newURL = chosen;
  return true;
}

// Changes the folder only and keeps the typed name. No chooser, a cancelled one or an empty answer
// leaves everything as it was; whether the name is free in the new folder is left to OnOK.
void CFileNamingDialog::OnChooseFolder() {
  CString chosen;
  if (chooseFolder_ == nullptr || !chooseFolder_(folder_ + fileName_, chosen) || chosen.IsEmpty()) return;
  // A chosen file stands for the folder holding it.
  folder_ = chosen.Left(chosen.ReverseFind(u'/') + 1);
  OnNameChange();
}
