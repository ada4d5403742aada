/*
 * Edits one dependent-file rule in a modal dialog and writes it back only at the end of OnOK.
 * OnInitDialog copies the rule into the controls; from then on the controls and editedExtensions
 * hold the edits. The Validate methods run when a box loses focus and again on OK, and they mend
 * the box text as well as judging it. The role supplies the other rules that extensions are
 * checked against and limits which folders can be chosen. EditDependentFileRule is the entry
 * point.
 */
#include "server/admin/roles/dep_file_rule_dialog.h"

#include "SiteFTP/transfer/file_naming.h"
#include "engine/view/frame/corvel_frame.h"
#include "foundation/strings/string_tables.h"
#include "foundation/strings/whitespace_text.h"
#include "server/admin/records/dependent_file_rules.h"
#include "server/admin/records/group_settings.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/controls/placed/placed_controls.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/optional/optional_dialog.h"

namespace {

constexpr DWORD kHelpTopic = 0x20000 + DepFileRulePropsDialog::kTemplate;
constexpr int kOptionalNoticeTemplate = 604;
// Moved up together when a default rule hides its extensions.
constexpr int kShiftedControls[] = {11262, 11261, 11266, 11263, 11274, 11271, 11270,
                                    4,     11265, 11269, 1,     2,     10944, 11273};

// Treats the RECT as two POINTs, left/top and then right/bottom, since ScreenToClient is given one
// point at a time.
void ToClient(CWnd& window, RECT& rect) {
  window.ScreenToClient(reinterpret_cast<POINT*>(&rect));
  window.ScreenToClient(reinterpret_cast<POINT*>(&rect) + 1);
}

CString UIText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

CString WithoutCharsAbove255(const CString& text) {
  CString out;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] <= 255) out += text[i];
  return out;
}

const char16_t* DefaultRuleLabel(int category) {
  switch (category) {
    case kDepFileImages: return u"DepFileRulePropsDialog/images default label";
    case kDepFileAllOther: return u"DepFileRulePropsDialog/all files default label";
    default: return u"DepFileRulePropsDialog/all office docs default label";
  }
}

}  // namespace

// One table for the whole program. While chooseSiteFolder is null, OnChoosePath still runs its
// access checks but opens no browser.
DepFileRuleNeighbours& GetDepFileRuleNeighbours() {
  static DepFileRuleNeighbours neighbours;
  return neighbours;
}

// Each radio is mapped as a range of one id because a range handler receives the id, which
// OnPlacementClicked needs to tell the three apart.
BEGIN_MESSAGE_MAP(DepFileRulePropsDialog, CorvelDialog)
ON_CONTROL_RANGE(BN_CLICKED, DepFileRulePropsDialog::kByDraftRadio, DepFileRulePropsDialog::kByDraftRadio,
                 OnPlacementClicked)
ON_CONTROL_RANGE(BN_CLICKED, DepFileRulePropsDialog::kByPageRadio, DepFileRulePropsDialog::kByPageRadio,
                 OnPlacementClicked)
ON_CONTROL_RANGE(BN_CLICKED, DepFileRulePropsDialog::kSpecificFolderRadio, DepFileRulePropsDialog::kSpecificFolderRadio,
                 OnPlacementClicked)
ON_CONTROL(BN_CLICKED, DepFileRulePropsDialog::kChooseButton, OnChoosePath)
ON_CONTROL(EN_KILLFOCUS, DepFileRulePropsDialog::kExtensionsBox, OnExtensionsKillFocus)
ON_CONTROL(EN_KILLFOCUS, DepFileRulePropsDialog::kFolderBox, OnFolderKillFocus)
ON_CONTROL(BN_CLICKED, DepFileRulePropsDialog::kHelpButton, OnHelpButton)
END_MESSAGE_MAP()

DepFileRulePropsDialog::DepFileRulePropsDialog(DepFileRule* ruleIn, CZGroupSettings* roleIn, CSiteInfo* siteIn,
                                               CWnd* parent)
    : CorvelDialog(kTemplate, ActiveWindowOr(parent)), role(roleIn), site(siteIn), rule(ruleIn) {}

BOOL DepFileRulePropsDialog::OnInitDialog() {
  if (!CorvelDialog::OnInitDialog()) return FALSE;
  SetDlgItemText(kDescription, UIText(u"DepFileRulePropsDialog/mid desc"));
  if (rule->isDefault) {
    CWnd* label = GetDlgItem(kExtensionsLabel);
    GetDlgItem(kExtensionsBox)->ShowWindow(SW_HIDE);
    label->ShowWindow(SW_HIDE);
    SetDlgItemText(kDescription, UIText(DefaultRuleLabel(rule->category)));
    RECT labelRect;
    label->GetWindowRect(&labelRect);
    // The room freed is the label's height plus 8 pixels: a label from 20 to 33 gives a shift of
    // 21, taken off each control's top and off the dialog's height.
    const int shift = labelRect.bottom - labelRect.top + 8;
    for (int id : kShiftedControls) {
      CWnd* control = GetDlgItem(id);
      if (!control) continue;
      RECT place;
      control->GetWindowRect(&place);
      // SetWindowPos places a child in client coordinates, while GetWindowRect answers in screen
      // coordinates.
      ToClient(*this, place);
      control->SetWindowPos(nullptr, place.left, place.top - shift, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT own;
    GetWindowRect(&own);
    SetWindowPos(nullptr, 0, 0, own.right - own.left, own.bottom - own.top - shift,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetDlgItemText(kExtensionsBox, rule->GetExtensionsText());
  }
  switch (rule->placement) {
    case kPlaceInFolderByWebPage:
      CheckDlgButton(kByPageRadio, BST_CHECKED);
      SetDlgItemText(kFolderBox, rule->GetFolder());
      break;
    case kPlaceInSpecificFolder:
      CheckDlgButton(kSpecificFolderRadio, BST_CHECKED);
      SetDlgItemText(kPathBox, rule->GetFolder());
      CheckDlgButton(kRootRelativeCheck, rule->writeRootRelativeURLs ? BST_CHECKED : BST_UNCHECKED);
      break;
    default: CheckDlgButton(kByDraftRadio, BST_CHECKED); break;
  }
  PlaceChooseButton();
  // The path is not typed: it comes from the rule or from the folder browser.
  SendDlgItemMessage(kPathBox, EM_SETREADONLY, TRUE, 0);
  UpdatePlacementControls();
  return TRUE;
}

// The template's plain button gives way to the program's picture button.
void DepFileRulePropsDialog::PlaceChooseButton() {
  ::PlaceChooseButton(*this, kChooseButton, chooseButton, UIText(u"workspace/choose button"));
}

// The three radios are not neighbours in the tab order, so the group's
// exclusive check is kept here.
void DepFileRulePropsDialog::OnPlacementClicked(UINT id) {
  for (int radio : {kByPageRadio, kSpecificFolderRadio, kByDraftRadio})
    CheckDlgButton(radio, static_cast<UINT>(radio) == id ? BST_CHECKED : BST_UNCHECKED);
  UpdatePlacementControls();
}

// Reads the radios, so they must be set before this runs. Mode 1 enables the folder name, mode 2
// the path with its button and root-relative check; mode 0 disables both groups.
void DepFileRulePropsDialog::UpdatePlacementControls() {
  const int mode = Checked(kByDraftRadio) ? 0 : Checked(kByPageRadio) ? 1 : Checked(kSpecificFolderRadio) ? 2 : 0;
  for (int id : {kFolderBox, kFolderLabel})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(mode == 1);
  for (int id : {kPathBox, kChooseButton, kRootRelativeCheck})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(mode == 2);
}

void DepFileRulePropsDialog::OnChoosePath() {
  const CString start = BoxText(kPathBox);
  // A role with limited access needs at least one editable folder, or the browser never opens. If
  // it has some, a notice comes first and the role is handed on to the browser.
  if (role && !role->HasFullEditAccess()) {
    if (role->GetEditableFolders(true).empty()) {
      AppMessageBox(this, UIText(u"DepFileRulePropsDialog/no editable paths warning"), MB_ICONWARNING | MB_OK, 0);
      return;
    }
    CorvelOptionalDialog notice(u"DepFileRulePropsDialog/edit access paths in use warning",
                                UIText(u"DepFileRulePropsDialog/edit access paths in use warning"), CString(),
                                CString(), kOptionalNoticeTemplate, this);
    notice.DoModal();
  }
  const auto choose = GetDepFileRuleNeighbours().chooseSiteFolder;
  CString chosen;
  if (choose && choose(site, start, role, chosen)) SetDlgItemText(kPathBox, chosen);
}

CString DepFileRulePropsDialog::BoxText(int id) {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

// The result is false every time, so callers can use it as their verdict. Focus is set after the
// message closes, because the message box takes it while open.
bool DepFileRulePropsDialog::Fails(int control, const CString& text) {
  AppMessageBox(this, text, MB_ICONSTOP | MB_OK, 0);
  if (CWnd* box = GetDlgItem(control)) box->SetFocus();
  return false;
}

bool DepFileRulePropsDialog::ValidateExtensionsBox() {
  CString text = BoxText(kExtensionsBox);
  // Dots go first, so .JPG and jpg parse alike; JoinExtensions puts them back below.
  text.Remove(u'.');
  text.Trim();
  text.MakeLower();
  // Empty passes here because the hidden box of a default rule is never filled; OnOK refuses it
  // for other rules.
  if (text.IsEmpty()) {
    SetDlgItemText(kExtensionsBox, text);
    return true;
  }
  bool ok = true;
  CString bad, duplicate;
  DepFileRule::ParseExtensions(text, editedExtensions, bad, duplicate);
  if (!bad.IsEmpty()) ok = Fails(kExtensionsBox, UIText(u"DepFileRulePropsDialog/invalid exts removed warning") + bad);
  CString conflict;
  for (auto it = editedExtensions.begin(); it != editedExtensions.end();) {
    const DepFileRule& owner = FindRuleForExtension(*it, role);
    // An extension held by a default rule may be claimed, and the edited rule does not conflict
    // with itself. If another custom rule holds .pdf, typing "pdf, doc" leaves .doc and the check
    // fails.
    if (!owner.isDefault && &owner != rule) {
      conflict += *it + u" ";
      it = editedExtensions.erase(it);
    } else {
      ++it;
    }
  }
  if (!conflict.IsEmpty())
    ok = Fails(kExtensionsBox, UIText(u"DepFileRulePropsDialog/dup exts removed warning") + conflict);
  // Rewritten even after a failure, so the box and editedExtensions agree when OK is pressed
  // again.
  SetDlgItemText(kExtensionsBox, DepFileRule::JoinExtensions(editedExtensions));
  return ok;
}

bool DepFileRulePropsDialog::ValidateFolderBox() {
  if (!Checked(kByPageRadio)) return true;
  CString text = BoxText(kFolderBox);
  text.Trim();
  // Leaving the box empty is no error yet; OnOK refuses it when the by-page radio is checked.
  if (text.IsEmpty()) return true;
  bool ok = true;
  if (ContainsBadFileNameChar(text) || HasCharAbove255(text)) {
    // The mended name goes into the box, but the check still fails, so the user sees the change
    // before it is accepted.
    text = WithoutCharsAbove255(text);
    MakeSafeFileName(text);
    SetDlgItemText(kFolderBox, text);
    ok = Fails(kFolderBox, UIText(u"DepFileRulePropsDialog/invalid folder name warning"));
  }
  if (HasHighLatin1Chars(text)) ok = Fails(kFolderBox, UIText(u"file naming/highascii filename error"));
  return ok;
}

void DepFileRulePropsDialog::OnExtensionsKillFocus() {
  // Messages shown during OK can move the focus; inOK keeps that from starting a second
  // validation.
  if (!inOK) ValidateExtensionsBox();
}

void DepFileRulePropsDialog::OnFolderKillFocus() {
  if (!inOK) ValidateFolderBox();
}

void DepFileRulePropsDialog::OnHelpButton() { ShowDialogHelp(kHelpTopic, kHelpContextCommand); }

void DepFileRulePropsDialog::OnOK() {
  inOK = true;
  // Every refusal must clear inOK again, or later focus changes would go unchecked.
  const auto stay = [this] { inOK = false; };
  if (!ValidateExtensionsBox()) return stay();
  if (!rule->isDefault && BoxText(kExtensionsBox).IsEmpty()) {
    Fails(kExtensionsBox, UIText(u"DepFileRulePropsDialog/no exts added error"));
    return stay();
  }
  CString folder;
  int placement = rule->placement;
  // Starts from the rule's own value, so the by-page and by-draft choices leave it as it was.
  bool rootRelative = rule->writeRootRelativeURLs;
  if (Checked(kByPageRadio)) {
    if (!ValidateFolderBox()) return stay();
    folder = BoxText(kFolderBox);
    folder.Trim();
    if (folder.IsEmpty()) {
      Fails(kFolderBox, UIText(u"DepFileRulePropsDialog/empty folder name warning"));
      return stay();
    }
    placement = kPlaceInFolderByWebPage;
  } else if (Checked(kSpecificFolderRadio)) {
    folder = BoxText(kPathBox);
    folder.Trim();
    if (folder.IsEmpty()) {
      Fails(kPathBox, UIText(u"DepFileRulePropsDialog/empty path name warning"));
      return stay();
    }
    placement = kPlaceInSpecificFolder;
    rootRelative = Checked(kRootRelativeCheck);
  } else if (Checked(kByDraftRadio)) {
    placement = kPlaceByDraft;
    // By-draft placement has no folder to ask for and stores a single dot.
    folder = u".";
  }
  // No check follows this point, so a refused OK has not touched the rule.
  rule->placement = placement;
  rule->writeRootRelativeURLs = rootRelative;
  // A default rule keeps the extensions of its category.
  if (!rule->isDefault) rule->SetExtensions(editedExtensions);
  rule->SetFolder(folder, true);
  inOK = false;
  CorvelDialog::OnOK();
}

bool EditDependentFileRule(DepFileRule* rule, CZGroupSettings* role, CSiteInfo* site) {
  CorvelApp* app = GetCorvelApp();
  CorvelFrameManager* frames = app ? app->GetFrameManager() : nullptr;
  CWnd* frame = frames ? frames->GetActiveFrame() : nullptr;
  if (!frame || !rule) return false;
  DepFileRulePropsDialog dialog(rule, role, site, frame);
  return dialog.DoModal() == IDOK;
}
