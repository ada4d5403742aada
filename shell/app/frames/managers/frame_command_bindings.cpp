/*
 * Connects the frame commands of the engine to the running program. One stateless object answers
 * them by looking up the application or its frame manager at each call, so nothing is cached that
 * could go stale. Where either is absent, the queries answer null, false or an empty list and most
 * actions do nothing. Installing and removing also set and clear the separate hook for opening a
 * URL.
 */
#include "shell/app/frames/managers/frame_command_bindings.h"

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/commands/object_command_services.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/win/windows/top_level.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/frame_toolbars.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/launch/outside_changes.h"
#include "shell/app/outside/code_editor_handoff.h"
#include "shell/app/outside/outside_editor.h"
#include "shell/app/prefs/dialog/prefs_dialog.h"
#include "shell/app/prefs/dialog/prefs_helper_apps_page.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/choosers/pxfile_dialog.h"
#include "shell/dialogs/fonts/font_menu_dialog.h"

namespace {

// The application's help command that shows a context.
constexpr UINT kHelpContextCommand = 1;

// Null when there is no application; callers also test for an application that has no manager.
CorvelFrameManager* RunningFrameManager() {
  CorvelApp* app = GetCorvelApp();
  return app ? app->GetFrameManager() : nullptr;
}

class ProgramFrameCommandServices : public FrameCommandServices {
 public:
  bool OpenFilesInNewWindow() override { return GetPrefsModel().general.openFilesInNewWindow; }
  std::vector<CorvelFrame*> Frames() override {
    CorvelApp* app = GetCorvelApp();
    return app ? app->Services().DocumentFrames() : std::vector<CorvelFrame*>{};
  }
  CorvelFrame* ActiveCorvelFrame() override {
    CorvelApp* app = GetCorvelApp();
    return app ? app->Services().GetActiveCorvelFrame() : nullptr;
  }
  // Without a manager the frame activates itself, so the command still works.
  void ActivateFrame(CorvelFrame* frame) override {
    if (CorvelFrameManager* manager = RunningFrameManager()) {
      manager->ActivateFrame(frame);
    } else if (frame) {
      frame->ActivateFrame();
    }
  }
  CorvelFrame* FindFrameByURL(const CString& url) override {
    CorvelFrameManager* manager = RunningFrameManager();
    return manager ? manager->FindFrameForURL(url) : nullptr;
  }
  bool OpenInNewFrame(const CString& url) override {
    CorvelFrameManager* manager = RunningFrameManager();
    return manager && manager->OpenDocument(url, CString(), false, false) != nullptr;
  }
  // With no frame there is nothing to save, so closing may go ahead. Otherwise the frame's own
  // save query decides.
  bool PrepareToCloseFrames(CorvelFrame* frame) override { return !frame || frame->QuerySaveDocuments(); }
  bool OpenDocumentFile(const CString& path) override {
    CorvelApp* app = GetCorvelApp();
    return app && app->OpenDocumentFile(path) != nullptr;
  }
  void EditInExternalEditor(CorvelFrame* frame, CorvelDoc* document) override { EditInOutsideEditor(frame, document); }
  // The leading :: selects the free function; without it the method would call itself.
  bool HandPageToCodeEditor(const CString& path) override { return ::HandPageToCodeEditor(path); }
  // The outside editor is chosen on the helper-applications page.
  bool ShowPreferences(int page) override {
    return RunPreferencesDialog(page == kExternalEditorPreferencesPage ? kPrefsHelperAppsTemplate : page, 0);
  }
  void OpenExistingFileFrom(const CString& folder, const CString& title) override {
    // OFN_FILEMUSTEXIST makes the dialog accept only names of existing files.
    CPXFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, nullptr, nullptr);
    // The dialog structure keeps bare pointers to both strings, which stay valid because the
    // caller's strings outlive DoModal.
    dialog.m_ofn.lpstrTitle = title.GetString();
    dialog.m_ofn.lpstrInitialDir = folder.GetString();
    if (dialog.DoModal() != IDOK) return;
    if (CorvelApp* app = GetCorvelApp()) app->OpenDocumentFile(dialog.GetPathName());
  }
  void EditFontLists(CorvelFrame* frame) override {
    CorvelFrameManager* manager = RunningFrameManager();
    // An empty list opens no dialog at all.
    if (!manager || manager->FontMenuItems().empty()) return;
    // The dialog is given the manager's own list, so after OK the new entries are already there
    // and only the toolbars need refreshing.
    CorvelDialogFontMenu dialog(frame, manager->FontMenuItems());
    if (dialog.DoModal() != IDOK) return;
    // The toolbars' font lists read the new lists.
    manager->ForEachFrame([](CorvelFrame* each) {
      // A frame of another class gives null here and is skipped, as is one without script
      // toolbars.
      auto* document = dynamic_cast<CZCorvelFrame*>(each);
      if (FrameToolbars* toolbars = document ? document->ScriptToolbars() : nullptr) toolbars->UpdateAllItems();
      return 0;
    });
  }
  // The site window shows the site list's "Site Bar Mode", and would show
  // it when made.
  bool SiteWindowShown(SiteWindowState* state) override {
    // Both modes are filled in before the window is looked up, so the caller gets them even when
    // the answer is false.
    state->viewMode = state->siteBarMode = CSites::Get().m_SiteBarMode;
    CWnd* site = GetFrameNeighbours().SiteWindow();
    // A minimised window counts as not shown.
    return site && site->IsWindowVisible() && !::IsIconic(site->m_hWnd);
  }
  void ShowSiteFilesPanel(int mode) override { GetFrameNeighbours().ShowSiteFilesPanel(mode); }
  // Only a result of 1 counts as brought up to date. For a page whose file has not changed the
  // answer is false, so false does not by itself mean failure.
  bool BringDocumentUpToDate(CorvelDoc* document) override {
    return CheckDocumentForOutsideChange(document, FindUpdateTemplateDocument(), 0) == 1;
  }
  void ShowHelpTopic(DWORD topic) override {
    if (CorvelApp* app = GetCorvelApp()) app->ShowHelp(topic, kHelpContextCommand);
  }
};

// Has static lifetime because InstallFrameCommandServices is given its address, which has to stay
// valid until the removal below.
ProgramFrameCommandServices programFrameCommandServices;

}  // namespace

void InstallFrameCommandBindings() {
  InstallFrameCommandServices(&programFrameCommandServices);
  // An instance's template opens, or its window comes forward.
  GetObjectCommandServices().openOrActivateURL = [](const CString& url) {
    // The manager is looked up when the hook runs, not when it is installed, so the bindings may
    // be installed before a manager exists. Without one the URL is ignored.
    if (CorvelFrameManager* manager = RunningFrameManager()) manager->OpenOrActivate(url, false);
  };
}

void RemoveFrameCommandBindings() {
  // Undoes both parts of the installation; clearing only one would leave the other still leading
  // into the program.
  InstallFrameCommandServices(nullptr);
  GetObjectCommandServices().openOrActivateURL = nullptr;
}
