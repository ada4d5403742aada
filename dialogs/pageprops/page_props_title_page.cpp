/*
 * Handles the title, encoding and Unicode option fields of the page properties. Edits go straight
 * into the sheet's shared current values, and applying checks them and writes them against the
 * original ones. The Unicode options take another way: they are read from and stored to the
 * document through PageUnicodeFields, so the sheet has to ask for their saving separately.
 */
#include "dialogs/pageprops/page_props_title_page.h"

#include "engine/document/core/corvel_doc.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "platform/win/system/message_box.h"
#include "script/api/roles/role_settings.h"
#include "shell/app/frames/managers/page_unicode_fields.h"
#include "shell/dialogs/sheets/list_sheet_dialog.h"
#include "workflow/workspace/workspace_manager.h"

// Trims a copy, so a title with spaces around its text passes and keeps them.
bool ValidatePageTitle(const CString& title) {
  CString trimmed = title;
  trimmed.Trim(u' ');
  if (!trimmed.IsEmpty()) return true;
  AfxMessageBox(LookupLocalizedString(u"page prop/empty title"), MB_OK | MB_ICONEXCLAMATION);
  return false;
}

BEGIN_MESSAGE_MAP(PagePropsTitleEncoding, PagePropsPage)
ON_CONTROL(EN_CHANGE, PagePropsTitleEncoding::kTitle, OnTitleChanged)
ON_CONTROL(CBN_SELCHANGE, PagePropsTitleEncoding::kEncoding, OnEncodingChanged)
ON_CONTROL(BN_CLICKED, PagePropsTitleEncoding::kReload, OnReload)
END_MESSAGE_MAP()

void PagePropsTitleEncoding::DoDataExchange(CDataExchange* pDX) {
  PagePropsPage::DoDataExchange(pDX);
  // This runs at every data transfer, while a control may be attached to its window only once.
  if (bound_) return;
  DDX_Control(pDX, kEncoding, encodings_);
  unicode_.Bind(pDX);
  bound_ = true;
}

BOOL PagePropsTitleEncoding::InitPage() {
  const BOOL result = PagePropsPage::InitPage();
  CWnd* title = GetDlgItem(kTitle);
  if (title) {
    title->SetWindowText(current_->title);
    title->EnableWindow(document_->IsTitleEditable());
  }
  ShowCodePage();
  PageUnicodeFields fields(*document_);
  unicode_.ShowDocument(&fields);
  const bool instance = document_->IsTemplateInstance();
  const RoleSettings* role = CurrentRoleSettings();
  // A template instance locks the encoding, the reload button and the Unicode options; the role's
  // setting locks only the first two.
  const bool encodingLocked = instance || (role && role->editTextOnlyInNonTemplates);
  if (encodingLocked) {
    for (int id : {kEncoding, kReload})
      if (CWnd* control = GetDlgItem(id)) control->EnableWindow(FALSE);
  }
  if (instance) unicode_.Enable(FALSE);
  return result;
}

void PagePropsTitleEncoding::ShowCodePage() {
  // The sheet holds this page from the start, but the list can be filled only once its window
  // exists.
  if (!encodings_.m_hWnd) return;
  EncodingTable& table = GetEncodingTable();
  encodings_.ResetContent();
  table.FillEncodingList(encodings_);
  table.SelectEncodingInList(current_->codePage, encodings_);
  unicode_.EnableForCodePage(current_->codePage);
}

void PagePropsTitleEncoding::SaveUnicodeOptions() {
  // Without a window the option fields hold nothing to store.
  if (!m_hWnd) return;
  PageUnicodeFields fields(*document_);
  unicode_.Apply(&fields);
}

void PagePropsTitleEncoding::OnTitleChanged() {
  if (CWnd* title = GetDlgItem(kTitle)) title->GetWindowText(current_->title);
}

void PagePropsTitleEncoding::OnEncodingChanged() {
  const int index = encodings_.m_hWnd ? encodings_.GetCurSel() : CB_ERR;
  if (index == CB_ERR) return;
  current_->codePage = static_cast<int>(encodings_.GetItemData(index));
  unicode_.EnableForCodePage(current_->codePage);
}

void PagePropsTitleEncoding::OnReload() { current_->ReloadInEncoding(); }

void PagePropsTitleEncoding::OnApply() {
  if (!ValidatePageTitle(current_->title)) {
    // Another page may be in front, so this one is shown before its title field gets the focus.
    if (sheet_) sheet_->SelectPageById(kTemplate);
    if (CWnd* title = GetDlgItem(kTitle)) title->SetFocus();
    invalid = TRUE;
    return;
  }
  if (current_->backgroundImage.Left(5).CompareNoCase(u"file:") == 0 &&
      !CheckImageAllowedForRole(current_->backgroundImage, true)) {
    invalid = TRUE;
    return;
  }
  // The list is filled again from the current values, so it shows the code page they hold after
  // the write.
  if (current_->Apply(*original_) == 0) ShowCodePage();
  if (WorkspaceManager* workspace = WorkspaceManager::OfActiveFrame())
    workspace->ScheduleRefresh(true, true, false, false);
}
