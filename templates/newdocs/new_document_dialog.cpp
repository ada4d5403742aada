/*
 * Drives a dialog in which two tab objects share the heading, the options, the OK button and the
 * preview, with current_ pointing at the tab in charge. The constructor picks that tab,
 * OnInitDialog measures the preview area and shows the tab through ChangeTab, and clicks on the
 * tab bar lead back to ChangeTab. Tree notices go through OnCommand to the current tab, and the
 * preview calls are passed on to the preview object. OK has the current tab remember its
 * selection; OK and Cancel both give back the script document noted at construction.
 */
#include "templates/newdocs/new_document_dialog.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/window_dc.h"
#include "platform/commctrl/common_controls.h"
#include "platform/commctrl/tab_control.h"
#include "platform/commctrl/tree_kit.h"
#include "platform/dlg/control_styles.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/rect.h"
#include "script/runtime/js_interp.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/prefs/dialog/prefs_dialog.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/startpage/start_page_services.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

constexpr DWORD kNewDocumentHelpContext = 0x20000 + NewDocumentDialog::kTemplate;
constexpr UINT kNewDocumentPreviewTemplate = 20590;
constexpr int kNewDocumentPreferencesPage = 600;

CString NewDocDialogText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

}  // namespace

BEGIN_MESSAGE_MAP(NewDocumentDialog, CorvelDialog)
ON_WM_PAINT()
ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

NewDocumentDialog::NewDocumentDialog(CWnd* parent, bool siteTemplates, const CString& currentRoot)
    : CorvelDialog(kTemplate, parent),
      preferences_(GetPrefsModel().newDocument.values()),
      scriptDocument_(GetJSCurrentDocument()),
      preview_(*this, kPreviewPlace, kPreviewNotice, kPagePreview, kNewDocumentPreviewTemplate) {
  // The template's tab control is a common control.
  InitCommonControls();
  general_ = std::make_unique<GeneralNewDocumentTab>(*this);
  templates_ = std::make_unique<TemplatesNewDocumentTab>(*this, siteTemplates, currentRoot);
  // A caller that asks for site templates gets that tab whatever was stored, and the stored rows
  // are not applied to it. Otherwise a stored tab of 1 means the templates, and any other value
  // the general tab.
  if (siteTemplates) {
    current_ = templates_.get();
    return;
  }
  current_ = preferences_.lastTab == 1 ? static_cast<NewDocumentTab*>(templates_.get()) : general_.get();
  current_->SetRemembered(preferences_.lastCategory, preferences_.lastItem);
}

NewDocumentDialog::~NewDocumentDialog() = default;

BOOL NewDocumentDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  preview_.Place();
  tabs_.SubclassDlgItem(kTabs, this);
  tabs_.InsertItem(0, NewDocDialogText(u"newDocumentDialog/generalCategoryStr").GetString());
  tabs_.InsertItem(1, NewDocDialogText(u"newDocumentDialog/siteTemplatesCategoryStr").GetString());
  // SetCurSel sends no TCN_SELCHANGE, so ChangeTab is called by hand below to fill and show the
  // first tab.
  tabs_.SetCurSel(current_ == templates_.get() ? 1 : 0);
  SetDlgItemText(kMoreContent, NewDocDialogText(u"newDocumentDialog/GetMoreContentStr"));
  ChangeTab();
  CWnd* ok = GetDlgItem(IDOK);
  NDDItem* item = current_->SelectedItem();
  if (ok && !ok->IsWindowEnabled() && item && item->CanCreate()) ok->EnableWindow(TRUE);
  // The focus is set here, so FALSE is returned to keep the dialog manager from moving it to a
  // control of its own choice.
  current_->ItemTree().SetFocus();
  return FALSE;
}

void NewDocumentDialog::ChangeTab() {
  current_->Show(false);
  current_ = tabs_.GetCurSel() == 1 ? static_cast<NewDocumentTab*>(templates_.get()) : general_.get();
  // A tab is activated when it is first shown, not at construction, and not again when the user
  // returns to it.
  if (!current_->IsActivated()) current_->Activate();
  SetWindowText(current_->Title());
  SetDlgItemText(kHeading, current_->Heading());
  current_->Show(true);
  // The entry of the tab shown now decides the options and the preview.
  current_->OnItemChanged();
}

void NewDocumentDialog::SetOkEnabled(bool enabled) {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(enabled);
}

bool NewDocumentDialog::ShowPreviewImage(const CString& path) { return preview_.ShowImage(path); }

bool NewDocumentDialog::ShowPreviewPage(const CString& path) { return preview_.ShowPage(path); }

void NewDocumentDialog::ClearPreview(bool notice, bool hidePage) { preview_.Clear(notice, hidePage); }

void NewDocumentDialog::OnPaint() {
  CPaintDC dc(this);
  preview_.Paint(dc);
}

LRESULT NewDocumentDialog::OnKickIdle(WPARAM wParam, LPARAM lParam) {
  const LRESULT more = CorvelDialog::OnKickIdle(wParam, lParam);
  // The base class has its idle turn first, then the page gets one slice. A result of 1 asks for
  // more idle turns while the page is unfinished; after that the base class's answer stands.
  return preview_.LayOutPageInIdle(static_cast<LONG>(lParam)) ? 1 : more;
}

BOOL NewDocumentDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header && header->idFrom == kTabs && header->code == TCN_SELCHANGE) {
    ChangeTab();
    return TRUE;
  }
  return CorvelDialog::OnNotify(wParam, lParam, result);
}

BOOL NewDocumentDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == current_->CategoryTreeId() && code == kTreeKitSelectionChanged) {
    current_->OnCategoryChanged();
    return TRUE;
  }
  if (id == current_->ItemTreeId() && code == kTreeKitSelectionChanged) {
    current_->OnItemChanged();
    return TRUE;
  }
  if (id == current_->ItemTreeId() && code == kTreeKitDoubleClick) {
    // The item is processed again before OnOK, which goes by the state of the OK button, so that
    // the state fits the row that was double-clicked.
    current_->OnItemChanged();
    OnOK();
    return TRUE;
  }
  // Unlike the branches around it, this one does not return: the click goes on to the base class.
  if (id == kXHTML && code == BN_CLICKED) current_->FlipXHTML();
  if (id == kHelpButton && code == BN_CLICKED) {
    OnHelpButton();
    return TRUE;
  }
  if (id == kPreferencesButton && code == BN_CLICKED) {
    OnPreferencesButton();
    return TRUE;
  }
  if (id == kMoreContent && code == STN_CLICKED) {
    if (const auto preview = GetStartPageServices().previewInPrimaryBrowser)
      preview(NewDocDialogText(u"newDocumentDialog/GetMoreContentLinkStr"));
    return TRUE;
  }
  return CorvelDialog::OnCommand(wParam, lParam);
}

BOOL NewDocumentDialog::PreTranslateMessage(MSG* message) {
  // TRUE swallows the key, so the dialog's usual handling of Enter does not run as well.
  if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && PressEnterInTree(::GetFocus())) return TRUE;
  return CorvelDialog::PreTranslateMessage(message);
}

bool NewDocumentDialog::PressEnterInTree(HWND focus) {
  CSftTree& categories = current_->CategoryTree();
  if (focus == categories.m_hWnd) {
    const int row = categories.GetCaretIndex();
    // Enter opens or closes a category that has rows below it. On a row without any, or with a
    // negative caret index, it acts as OK.
    if (row >= 0 && categories.GetDependentCount(row, FALSE) > 0) {
      categories.Expand(row, !categories.IsExpanded(row));
      return true;
    }
    OnOK();
    return true;
  }
  if (focus == current_->ItemTree().m_hWnd) {
    OnOK();
    return true;
  }
  return false;
}

void NewDocumentDialog::GiveBackScriptDocument() {
  // The noted document is put back just when there is no current one; a document made current in
  // the meantime stays.
  if (!GetJSCurrentDocument() && scriptDocument_) SetJSCurrentDocument(scriptDocument_);
}

void NewDocumentDialog::OnOK() {
  CWnd* ok = GetDlgItem(IDOK);
  // Enter and double-click in the trees call OnOK without going through the button, so its
  // disabled state has to be checked here.
  if (ok && !ok->IsWindowEnabled()) return;
  current_->RememberSelection();
  GiveBackScriptDocument();
  CorvelDialog::OnOK();
}

void NewDocumentDialog::OnCancel() {
  // RememberSelection is not called on this way out, so cancelling does not store the selection.
  CorvelDialog::OnCancel();
  GiveBackScriptDocument();
}

void NewDocumentDialog::OnHelpButton() { ShowDialogHelp(kNewDocumentHelpContext, kHelpContextCommand); }

void NewDocumentDialog::OnPreferencesButton() { RunPreferencesDialog(kNewDocumentPreferencesPage, 0); }
