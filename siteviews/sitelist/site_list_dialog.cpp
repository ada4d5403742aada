/*
 * Lists the program's sites and lets the user add, edit, duplicate, export and import them. The
 * rows are a copy of CSites: changes go there first, then the list is refilled and a row found
 * again by its text, and the row's item data leads back to the index in CSites. New, duplicated
 * and imported sites start in AddSite, which selects the new row for the step that follows. The
 * constructor opens a site edit, and OnOK, which Cancel also runs, reports whether another site is
 * now selected.
 */
#include "siteviews/sitelist/site_list_dialog.h"

#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/dlg/ddx.h"
#include "server/connect/servers/configure_server_dialog.h"
#include "shell/dialogs/base/dialog_help.h"
#include "shell/dialogs/optional/optional_dialog.h"
#include "siteviews/shared/definition/site_definition_dialog.h"
#include "siteviews/sitelist/site_list_neighbours.h"

namespace {

constexpr DWORD kSiteListHelpContext = kSiteListTemplate + 0x20000;
constexpr UINT kSiteListServerInfoTemplate = 604;
// The last of the keyboard messages (WM_SYSDEADCHAR).
constexpr UINT kSiteListLastKeyMessage = 0x0107;

}  // namespace

BEGIN_MESSAGE_MAP(SiteListDialog, CorvelDialog)
ON_CONTROL(LBN_SELCHANGE, kSiteListBox, UpdateButtons)
ON_CONTROL(LBN_DBLCLK, kSiteListBox, OnEdit)
ON_COMMAND(kSiteListEditButton, OnEdit)
ON_COMMAND(kSiteListDuplicateButton, OnDuplicate)
ON_COMMAND(kSiteListFocusOkButton, OnInactiveButton)
ON_COMMAND(kSiteListExportButton, OnExport)
ON_COMMAND(kSiteListImportButton, OnImport)
ON_COMMAND(kSiteListHelpButton, OnHelp)
ON_COMMAND(kSiteListNewSiteCommand, OnNewSite)
ON_COMMAND(kSiteListNewServerCommand, OnNewServer)
ON_UPDATE_COMMAND_UI(kSiteListFocusOkButton, OnUpdateSelectionButtons)
ON_UPDATE_COMMAND_UI(kSiteListDuplicateButton, OnUpdateSelectionButtons)
ON_UPDATE_COMMAND_UI(kSiteListEditButton, OnUpdateSelectionButtons)
ON_UPDATE_COMMAND_UI(kSiteListExportButton, OnUpdateSelectionButtons)
END_MESSAGE_MAP()

CString SiteListText(const CSiteInfo& site) {
  CString text;
  site.GetServerDisplayName(text);
  return text;
}

SiteListDialog::SiteListDialog(CWnd* parent) : CorvelDialog(kSiteListTemplate, parent) {
  if (const auto begin = GetSiteListDialogNeighbours().beginSiteEdit) begin();
}

void SiteListDialog::DoDataExchange(CDataExchange* exchange) {
  CorvelDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kSiteListBox, list_);
  DDX_Control(exchange, kSiteListNewButton, newButton_);
  DDX_Control(exchange, IDOK, okButton_);
  DDX_Control(exchange, kSiteListFocusOkButton, focusOkButton_);
  DDX_Control(exchange, kSiteListDuplicateButton, duplicateButton_);
  DDX_Control(exchange, kSiteListEditButton, editButton_);
  DDX_Control(exchange, kSiteListExportButton, exportButton_);
  DDX_Control(exchange, kSiteListImportButton, importButton_);
  DDX_Control(exchange, kSiteListHelpButton, helpButton_);
}

BOOL SiteListDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  newButton_.SetMenu(this, kSiteListNewMenu, 0, false);
  FillList();
  const CSites& sites = CSites::Get();
  // Set after FillList, which works the index out from currentName_ and gives -1 while that is
  // still empty. The current site comes first, the current server configuration only when the site
  // is -1.
  currentIndex_ = sites.m_CurrentSite != -1 ? sites.m_CurrentSite : sites.m_CurrentServerConfiguration;
  if (const CSiteInfo* current = sites.GetCurrentServerConfiguration()) currentName_ = SiteListText(*current);
  if (currentIndex_ != -1) list_.SetCurSel(currentIndex_);
  UpdateButtons();
  helpButton_.ShowWindow(SW_SHOW);
  edited_ = false;
  return TRUE;
}

void SiteListDialog::FillList() {
  list_.ResetContent();
  const CSites& sites = CSites::Get();
  for (int i = 0; i < sites.GetCount(); ++i) {
    const CSiteInfo* site = sites.GetAt(i);
    if (!site) continue;
    const int entry = list_.AddString(SiteListText(*site));
    // The row keeps the index in CSites because a null site gets no row: with site 1 missing, row
    // 1 stands for site 2.
    list_.SetItemData(entry, static_cast<DWORD_PTR>(i));
  }
  // The current index is found again by name after every refill, so currentName_ must already hold
  // the text now in the list. No match or an empty name gives -1.
  const int entry = list_.FindStringExact(-1, currentName_);
  currentIndex_ = entry == LB_ERR || currentName_.IsEmpty() ? -1 : static_cast<int>(list_.GetItemData(entry));
}

void SiteListDialog::UpdateButtons() {
  const BOOL selected = list_.GetCurSel() != LB_ERR;
  for (CButton* button : {&focusOkButton_, &duplicateButton_, &editButton_, &exportButton_})
    button->EnableWindow(selected);
}

void SiteListDialog::OnUpdateSelectionButtons(CCmdUI* command) { command->Enable(list_.GetCurSel() != LB_ERR); }

int SiteListDialog::SelectedSite() const {
  const int entry = list_.GetCurSel();
  return entry == LB_ERR ? -1 : static_cast<int>(list_.GetItemData(entry));
}

void SiteListDialog::SelectByText(const CString& text) {
  const int entry = list_.FindStringExact(-1, text);
  if (entry != LB_ERR) list_.SetCurSel(entry);
}

void SiteListDialog::FocusOk() { GotoDlgCtrl(&okButton_); }

void SiteListDialog::Reselect(int position) {
  // A position of LB_ERR, from a list without a selection, clears the selection again.
  list_.SetCurSel(position);
  UpdateButtons();
}

void SiteListDialog::AddSite(const CString* name, bool serverConfiguration) {
  CSites& sites = CSites::Get();
  const int index = sites.NewSite(name, false, true);
  if (CSiteInfo* site = sites.GetAt(index)) {
    site->m_ServerConfiguration = serverConfiguration;
    FillList();
    SelectByText(SiteListText(*site));
  }
  UpdateButtons();
}

bool SiteListDialog::EditSelected(bool isNew) {
  const int index = SelectedSite();
  if (index == -1) {
    ShowWindow(SW_SHOW);
    return false;
  }
  CSites& sites = CSites::Get();
  if (index >= sites.GetCount()) return false;
  bool changed = false;
  if (sites.GetAt(index)->m_ServerConfiguration) {
    changed = EditServerSettings(index, false, isNew, true) != nullptr;
  } else {
    SiteDefnDlg dialog(this, index, isNew, -1, -1);
    changed = dialog.DoModal() == IDOK;
  }
  // Looked up only now, because the row must show the entry as the dialog left it, and an entry
  // that is gone counts as unchanged.
  const CSiteInfo* site = sites.GetAt(index);
  if (!changed || !site) {
    ShowWindow(SW_SHOW);
    return false;
  }
  const CString text = SiteListText(*site);
  // A renamed current site must be known to FillList under its new text. If site 1 went from Shop
  // to Store and currentName_ stayed Shop, currentIndex_ would become -1 and OnOK would report a
  // change for the same site.
  if (index == currentIndex_) currentName_ = text;
  FillList();
  SelectByText(text);
  UpdateButtons();
  return true;
}

void SiteListDialog::OnEdit() {
  const bool changed = EditSelected(false);
  if (!edited_) edited_ = changed;
  FocusOk();
}

void SiteListDialog::OnNewSite() {
  // Read before AddSite moves the selection, so that a cancelled edit can return to the old row.
  const int position = list_.GetCurSel();
  AddSite(nullptr, false);
  if (!EditSelected(true)) Reselect(position);
  FocusOk();
}

void SiteListDialog::OnNewServer() {
  CSites& sites = CSites::Get();
  const CString name = sites.MakeUniqueSiteName(LookupLocalizedString(u"site/filebrowser/servername"));
  const int position = list_.GetCurSel();
  AddSite(&name, true);
  CorvelOptionalDialog notice(u"New FTP & RDS Server", LookupLocalizedString(u"site/managesites/ftprdsinfo"), CString(),
                              CString(), kSiteListServerInfoTemplate, this);
  notice.DoModal();
  if (!EditSelected(true)) Reselect(position);
  FocusOk();
}

// Names that differ only in case would be taken for one another, so a
// copy's name must not match any site's in any case.
void SiteListDialog::OnDuplicate() {
  const int position = list_.GetCurSel();
  const int index = SelectedSite();
  if (index == -1) {
    FocusOk();
    return;
  }
  CSites& sites = CSites::Get();
  const CSiteInfo* source = sites.GetAt(index);
  if (!source) return;
  const CString stem = source->m_SiteName + u" " + LookupNumberedString(kSiteCopySuffixText);
  CString name = stem;
  // If the stem is Shop copy, the names tried are Shop copy, Shop copy0, Shop copy1 and so on
  // until one is free.
  for (int counter = 0; sites.FindSiteByName(name); ++counter) name.Format(u"%s%d", stem.GetString(), counter);
  AddSite(&name, false);
  const int copyIndex = SelectedSite();
  CSiteInfo* copy = sites.GetAt(copyIndex);
  // If the new row was not selected, the selection may still point at the source, and copying it
  // onto itself is skipped. The source is fetched again by index, as the earlier pointer dates
  // from before AddSite changed the list.
  if (copy && copy != sites.GetAt(index)) {
    copy->CopyFrom(*sites.GetAt(index));
    copy->m_SiteName = name;
    FillList();
    list_.SetCurSel(position);
    UpdateButtons();
  }
  FocusOk();
}

void SiteListDialog::OnExport() {
  if (CSiteInfo* site = CSites::Get().GetAt(SelectedSite())) site->ExportSiteDefinitionFile();
  FocusOk();
}

void SiteListDialog::OnImport() {
  const int position = list_.GetCurSel();
  // The file is read into a fresh site, so one has to be added before the import can start.
  AddSite(nullptr, false);
  CSiteInfo* site = CSites::Get().GetAt(SelectedSite());
  if (site && site->ImportSiteDefinitionFile(CString())) {
    FillList();
    SelectByText(SiteListText(*site));
    UpdateButtons();
  } else {
    Reselect(position);
  }
  FocusOk();
}

void SiteListDialog::OnInactiveButton() { FocusOk(); }

void SiteListDialog::OnHelp() { ShowDialogHelp(kSiteListHelpContext, kHelpContextCommand); }

void SiteListDialog::OnOK() {
  const int entry = list_.GetCurSel();
  CorvelDialog::OnOK();
  selectionChanged_ = true;
  if (entry != LB_ERR) {
    const int index = static_cast<int>(list_.GetItemData(entry));
    if (index != -1) {
      // False only when the selected row is the site that was current: with current index 1, a row
      // holding 1 gives false and one holding 2 gives true. Without a selection it stays true and
      // endSiteEdit is not called.
      selectionChanged_ = index < 0 || index != currentIndex_;
      if (const auto end = GetSiteListDialogNeighbours().endSiteEdit) end(selectionChanged_);
    }
  }
  const SiteListDialogNeighbours& neighbours = GetSiteListDialogNeighbours();
  if (CSites::Get().GetSiteFrame() && neighbours.refreshSiteBar) neighbours.refreshSiteBar();
  if (neighbours.markInstructionsForUpdate) neighbours.markInstructionsForUpdate();
}

void SiteListDialog::OnCancel() { OnOK(); }

BOOL SiteListDialog::PreTranslateMessage(MSG* msg) {
  const bool keyMessage = msg->message >= WM_KEYDOWN && msg->message <= kSiteListLastKeyMessage;
  const bool typed = msg->message == WM_KEYDOWN || msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  // GetKeyState is negative while the key is held, so typing without Ctrl passes on to the base
  // class.
  if (keyMessage && typed && ::GetKeyState(VK_CONTROL) < 0) {
    switch (msg->wParam) {
      // 13 is Enter. TRUE keeps the key from being translated and dispatched, so Ctrl+Enter does
      // not also press a default button and a letter acts once.
      case 13: OnEdit(); return TRUE;
      case 'D':
      case 'd': OnDuplicate(); return TRUE;
      case 'E':
      case 'e': OnExport(); return TRUE;
      case 'I':
      case 'i': OnImport(); return TRUE;
      case 'R':
      case 'r': FocusOk(); return TRUE;
      default: break;
    }
  }
  return CorvelDialog::PreTranslateMessage(msg);
}
