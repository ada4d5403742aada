/*
 * Lets the user edit copies of preference groups and writes them back to the program's model when
 * the dialog is accepted. The constructor fills the copies, CreatePages hands their addresses to
 * the pages, and OnOK has the pages apply their controls before SavePreferences stores the result.
 * What is already open is brought up to date only after that, since the refresh has to work from
 * the saved settings.
 */
#include "shell/app/prefs/dialog/prefs_dialog.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/history/doc_state.h"
#include "engine/model/history/edit_descriptor.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/commands/display_resources.h"
#include "engine/view/services/view_services.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/strings/string_tables.h"
#include "platform/reg/hive.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/active_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/open_documents.h"
#include "shell/app/prefs/dialog/prefs_browsers_page.h"
#include "shell/app/prefs/dialog/prefs_general_page.h"
#include "shell/app/prefs/dialog/prefs_helper_apps_page.h"
#include "shell/app/prefs/dialog/prefs_office_page.h"
#include "shell/app/prefs/dialog/prefs_security_page.h"
#include "shell/app/prefs/dialog/prefs_show_hide.h"
#include "shell/app/prefs/dialog/prefs_site_ftp_page.h"
#include "shell/app/prefs/dialog/site_preferences_run.h"
#include "shell/app/startpage/start_page_ops.h"

namespace {

// Selecting the same range again, so that the view takes up what the new
// settings change in how a selection is shown; an edit without a script.
constexpr int kSelectionRebuildOpcode = 125;

// The document of the view whose selection the selection manager follows:
// the design view, or the head view or frameset view of the same page.
CorvelDoc* SelectedDocument() {
  // A failure at any step gives null, which the caller takes as no selected document.
  CorvelSelectionManager* manager = ViewSelectionManager();
  ICorvelSelection* selection = nullptr;
  ICorvelSelectionProvider* provider = nullptr;
  if (!manager || FAILED(manager->GetSelection(&selection)) || !selection) return nullptr;
  if (FAILED(selection->GetProvider(&provider))) return nullptr;
  // The provider is known only by its interface, so the cast finds out whether it is also a view;
  // it gives null for one that is not.
  auto* view = dynamic_cast<CView*>(provider);
  return view ? dynamic_cast<CorvelDoc*>(view->GetDocument()) : nullptr;
}

void RebuildActiveSelection() {
  CorvelView* view = GetActiveCorvelView();
  CorvelDoc* doc = view ? view->GetCorvelDocument() : nullptr;
  // The range is taken from the active view, so nothing is done when the followed selection
  // belongs to another document.
  if (!doc || doc != SelectedDocument()) return;
  // Held by value, so that BeginEdit and CommitSelection get the same range whatever the edit does
  // to the view's own.
  const RunRange range = *view->GetSelectionRange();
  if (!range.IsValid()) return;
  doc->BeginEdit(range, EditDescriptor(kSelectionRebuildOpcode));
  doc->CommitSelection(range);
  doc->EndEdit();
  view->Invalidate();
}

}  // namespace

DlgPrefs::DlgPrefs(int initialPageId, int openOption)
    : CListSheetDialog(nullptr, false, kPrefsDialogTemplate, true, kPrefsSheetTemplate),
      initialPageId(initialPageId),
      openOption(openOption) {
  SetTitle(LookupNumberedString(kPrefsTitleText));
  // Loaded here, before OnInitDialog makes the pages, because the pages are given pointers to
  // these copies.
  LoadPreferences();
}

void DlgPrefs::LoadPreferences() {
  values.Load();
  const PrefsModel& store = GetPrefsModel();
  general = store.general;
  layout = store.layout;
  fonts = store.fonts;
  styleSheetWindow = store.styleSheetWindow;
  htmlOutput = store.htmlOutput;
  invisibles = store.invisibles;
  externalSync = store.externalSync;
  externalEditor = store.externalEditor;
  browsers.AssignFrom(store.browserLaunch.List());
  // Has to follow both values.Load and the copying of htmlOutput, which would otherwise overwrite
  // the flag.
  htmlOutput.doubleByteNBSP = values.Flag(kDoubleByteNbspValue);
}

void DlgPrefs::CreatePages() {
  AddPage(new PrefsSecurity(this, openOption));
  AddPage(new PrefsHelperApps());
  AddPage(new CZPrefsShowHide(this));
  AddPage(new PrefsSiteFTP(&values));
  AddPage(new PrefsOffice());
  AddPage(new PrefsBrowsers(&browsers));
  // Added last but inserted at 0, so the general page comes first.
  InsertPage(0, new PrefsGeneral(&general));
}

BOOL DlgPrefs::OnInitDialog() {
  CreatePages();
  const BOOL result = CListSheetDialog::OnInitDialog();
  // A page id of 0 means that the caller asked for no page, and the one remembered from an earlier
  // run is opened; 719, for example, opens the browsers page.
  SelectPageById(initialPageId != 0 ? initialPageId : GetCorvelApp()->lastPreferencesPage);
  CollapseButtonRow();
  return result;
}

void DlgPrefs::OnOK() {
  // Both old values are copied before SavePreferences overwrites the model; read later, they would
  // equal the new ones and no page would be translated again.
  const CString dynamicTextFormat = GetPrefsModel().invisibles.dynamicTextFormat;
  const bool translateSSIs = GetPrefsModel().invisibles.translateSSIs;
  // When the pages cannot be applied the dialog stays open and nothing is saved.
  if (!Apply()) return;
  SavePreferences();
  const InvisiblesPrefs& saved = GetPrefsModel().invisibles;
  if (saved.dynamicTextFormat != dynamicTextFormat || saved.translateSSIs != translateSSIs) RetranslateOpenPages();
  RefreshDisplay();
  HandOverSitePreferences(SitePreferencesRunOf(values));
  // Only a dialog opened without a given page remembers where the user left it, so a caller that
  // asks for one page does not change the remembered one.
  if (initialPageId == 0) {
    if (CListPage* page = GetCurrentPage()) {
      CorvelApp* app = GetCorvelApp();
      app->lastPreferencesPage = page->GetPageId();
      app->WriteProfileInt(u"Settings", u"LastPreferencesPage", app->lastPreferencesPage);
    }
  }
  // Comes after RefreshDisplay, so the selection is committed again in views that are already
  // rebuilt.
  RebuildActiveSelection();
  for (CorvelDoc* doc : OpenPageDocuments()) doc->GetDocState().Invalidate();
  EndDialog(IDOK);
}

void DlgPrefs::SavePreferences() {
  // Every page's settings reach the user's settings file in one write, not
  // one write (and disk flush) per value.
  pl::UserSettingsBatch settingsBatch;
  PrefsModel& store = GetPrefsModel();
  store.AssignEditingPrefs(general, true);
  // LoadPreferences takes no copy of the security settings, so they are saved as they stand in the
  // model.
  store.security.Save(true);
  values.Save();
  store.AssignStyleSheetWindow(styleSheetWindow, true);
  store.AssignLayoutPrefs(layout, true);
  BrowserList& applicationBrowsers = store.browserLaunch.List();
  // The contents are copied into the application's own list; the dialog's list goes away with the
  // dialog and must not be handed to the store.
  applicationBrowsers.AssignFrom(browsers);
  applicationBrowsers.changed = false;
  store.AssignBrowserLaunch(&applicationBrowsers, true);
  store.AssignFonts(fonts, true);
  store.htmlOutput = htmlOutput;
  store.htmlOutput.Save(true);
  store.AssignExternalFileSync(externalSync, true);
  store.AssignExternalEditor(externalEditor, true);
  store.invisibles = invisibles;
  store.invisibles.Save(true);
}

void DlgPrefs::RetranslateOpenPages() {
  if (CorvelFrameManager* manager = GetCorvelApp()->GetFrameManager()) manager->TranslateAllDocuments(nullptr);
}

void DlgPrefs::RefreshDisplay() {
  // The colours are read first, so that the views rebuilt below find the new ones.
  ReadHighlightColors();
  if (CorvelFrameManager* manager = GetCorvelApp()->GetFrameManager()) {
    manager->RebuildAllViews();
    manager->RefreshAllViews(TRUE);
  }
  if (StartPageOps* start = FindStartPageOps()) start->Refresh();
}

// True means that the settings were applied and saved, since OnOK ends with IDOK only after both.
bool RunPreferencesDialog(int initialPageId, int openOption) {
  DlgPrefs dialog(initialPageId, openOption);
  return dialog.DoModal() == IDOK;
}
