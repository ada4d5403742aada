/*
 * Fills two tables of callbacks, one with what the panels ask and one with the document windows
 * they follow, from the running application. Answers that need the application object look it up
 * at the time of the call, so installing does not require one; a call that finds none gives null,
 * false or an empty list, or does nothing. Removal puts default tables in place of both.
 */
#include "shell/app/services/panel_service_slots.h"

#include <vector>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/model/documents/document_types.h"
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/view/frame/corvel_frame.h"
#include "engine/view/services/view_services.h"
#include "platform/afx/win_app.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/frame_neighbours.h"
#include "shell/app/frames/main/mdi_main_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/controls/panels/manager/floater_manager.h"
#include "shell/controls/panels/optional_notice.h"
#include "shell/controls/panels/panel_services.h"

namespace {

// Null while there is no application, so the callbacks that use it need to test the frame alone.
CorvelFrame* ActiveDocumentFrame() {
  CorvelApp* app = GetCorvelApp();
  return app ? app->Services().GetActiveCorvelFrame() : nullptr;
}

}  // namespace

void InstallPanelServiceSlots() {
  PanelServices services;
  services.mainFrame = []() -> CWnd* {
    CorvelApp* app = GetCorvelApp();
    return app ? app->Services().GetMainFrame() : nullptr;
  };
  // The flag is written on each call, false when there is no frame. The application is used
  // unchecked after the frame test because a frame can only have come from one.
  services.activeEditorFrame = [](bool* secondMode) -> CWnd* {
    CorvelFrame* frame = ActiveDocumentFrame();
    *secondMode = frame && GetCorvelApp()->IsFrameInSpecialView();
    return frame;
  };
  services.activeFrameBrowses = [] {
    CorvelFrame* frame = ActiveDocumentFrame();
    return frame && frame->IsNoEditing();
  };
  services.activeDocument = []() -> CorvelDoc* {
    CorvelApp* app = GetCorvelApp();
    if (!app) return nullptr;
    if (CorvelDoc* document = app->GetActiveDocument(FALSE)) return document;
    // Frames that do not tell their view's kind: the page of the frame's
    // active view.
    CorvelFrame* frame = ActiveDocumentFrame();
    // A hidden frame counts as having no page, and a document that is not a CorvelDoc comes out of
    // the cast as null.
    return frame && !frame->IsHidden() ? dynamic_cast<CorvelDoc*>(frame->GetActiveDocument()) : nullptr;
  };
  // Style sheets, scripts and plain text have no design view for panels to
  // work on.
  services.shownAsCodeOnly = [](CorvelDoc* document) {
    // No document, or a type name without a profile, answers false, so such a page is not taken
    // for code.
    const BlankDocumentProfile* type = document ? FindDocumentType(document->GetDocumentTypeName()) : nullptr;
    return type != nullptr && type->internalType == INTERNAL_TYPE_OTHER;
  };
  services.selectionManager = []() -> ICorvelSelectionManager* { return ViewSelectionManager(); };
  // The first match wins: the active frame if it is a document frame, then the last editor frame,
  // then the frame the services name. An active frame of another kind is passed over, so the
  // caller is led back to a page.
  services.lastActiveFrame = []() -> CWnd* {
    CorvelApp* app = GetCorvelApp();
    if (!app) return nullptr;
    if (dynamic_cast<CorvelFrame*>(app->GetActiveFrame())) return app->GetActiveFrame();
    if (app->GetLastEditorFrame()) return app->GetLastEditorFrame();
    return app->Services().GetActiveCorvelFrame();
  };
  services.setCurrentFrame = [](CWnd* frame) {
    CorvelApp* app = GetCorvelApp();
    if (app && frame) app->SetActiveFrame(dynamic_cast<CFrameWnd*>(frame));
  };
  services.showHelp = [](DWORD context, UINT command) {
    if (CorvelApp* app = GetCorvelApp()) app->ShowHelp(context, command);
  };
  services.showOptionalMessage = &ShowOptionalNotice;
  services.setInMenuLoop = [](bool inMenuLoop) {
    if (CorvelApp* app = GetCorvelApp()) app->SetInMenuLoop(inMenuLoop ? TRUE : FALSE);
  };
  services.inMenuLoop = [] {
    CorvelApp* app = GetCorvelApp();
    return app && app->IsInMenuLoop();
  };
  services.showHiddenDockBars = [] {
    if (auto* main = dynamic_cast<MDIMainFrame*>(AfxGetMainWnd())) main->ShowDockBarsAfterHide();
  };
  // The result tells whether there was a main window to ask, not whether the panels are now shown.
  services.toggleDockedPanels = [] {
    auto* main = dynamic_cast<MDIMainFrame*>(AfxGetMainWnd());
    if (main) main->ToggleDockedPanels();
    return main != nullptr;
  };
  // A run that administers a site from a connection key starts from the
  // default arrangement and leaves the user's as it was.
  services.settingsNotSaved = [] {
    const CorvelApp* app = GetCorvelApp();
    return app != nullptr && app->launchAndAdminister;
  };
  InstallPanelServices(services);

  // The floating panels hide while every page window is minimised. The
  // active frame's browser is the browser's wiring to give, before or after.
  DocumentFrameSource documents = GetDocumentFrameSource();
  // The callbacks set from here on replace those in a copy of the current source, and the rest of
  // the copy goes back unchanged. That is why the browser's part survives when it was given first.
  documents.frames = [] {
    std::vector<HWND> windows;
    const CorvelApp* app = GetCorvelApp();
    if (CorvelFrameManager* manager = app ? app->GetFrameManager() : nullptr)
      for (CorvelFrame* frame : manager->Frames()) windows.push_back(frame->m_hWnd);
    return windows;
  };
  // Without a frame manager the answer is false, so the panels are not hidden before there are any
  // page windows.
  documents.allMinimized = [] {
    const CorvelApp* app = GetCorvelApp();
    CorvelFrameManager* manager = app ? app->GetFrameManager() : nullptr;
    return manager != nullptr && manager->AreAllFramesMinimized() != FALSE;
  };
  documents.siteWindow = []() -> HWND {
    CWnd* site = GetFrameNeighbours().SiteWindow();
    return site != nullptr ? site->m_hWnd : nullptr;
  };
  SetDocumentFrameSource(documents);
}

void RemovePanelServiceSlots() {
  ResetPanelServices();
  // An empty source drops the browser's part as well, not just the callbacks installed above.
  SetDocumentFrameSource(DocumentFrameSource{});
}
