// The frameset views' slots as the started program fills them: the
// workspace of a frame window answers for the page it shows, every saved
// document reaches the views registered for the news, and the folder for
// new documents; and a frameset page opened in the running program, shown
// in the editor panes, whose frame's SRC follows its page saved anew.
#include "shell/app/frameset_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/frame/wysiwyg_splitter_wnd.h"
#include "engine/view/frames/frameset_services.h"
#include "engine/view/frames/frameset_view.h"
#include "engine/view/head/corvel_header_view.h"
#include "engine/view/view/corvel_view.h"
#include "platform/afx/frame_wnd.h"
#include "platform/base/strings/utf.h"
#include "platform/gdi/gui_runtime.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/document/cz_corvel_frame.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/launch/program_run_fixture.h"
#include "shell/app/program_test_fixture.h"
#include "shell/controls/views/ruler_wnd.h"

namespace {

// Records what reaches it and has a page text of its own, unlike the one the test hands to the
// slot, so the test can tell which of the two texts arrives at CheckPage.
class CheckingWorkspace : public FrameWorkspace {
 public:
  CString GetCurrentPageText() const override { return CString(u"the workspace's page"); }
  bool CheckPage(const CString& pageText, bool check) override {
    checked.push_back(pageText);
    checks.push_back(check);
    // True is the opposite of the slot's answer without a workspace, so a true result can only
    // have come through here.
    return true;
  }
  void SaveFramesets() override { ++saves; }

  std::vector<CString> checked;
  std::vector<bool> checks;
  int saves = 0;
};

// Keeps only the latest call's values; the count tells whether a further call came at all.
struct SavedNews {
  CorvelDoc* doc = nullptr;
  CString oldPath;
  CString newPath;
  int count = 0;
};

// The cookie must be the address of a living SavedNews. The same address is later the key that
// takes the registration out again.
void HearSaved(void* cookie, CorvelDoc* doc, const CString& oldPath, const CString& newPath) {
  auto* news = static_cast<SavedNews*>(cookie);
  news->doc = doc;
  news->oldPath = oldPath;
  news->newPath = newPath;
  ++news->count;
}

// One of the application's own document-saved callbacks.
class RecordingSavedCallback : public AppCallback {
 public:
  // Stores a copy of each notification, with the cookie at the same index, so that both can be
  // compared after the call has returned.
  void Notify(const AppNotification& notification, void* cookie) override {
    heard.push_back(notification);
    cookies.push_back(cookie);
  }
  std::vector<AppNotification> heard;
  std::vector<void*> cookies;
};

class FramesetBindingsTest : public ProgramServicesTest {
 protected:
  // Runs once before the suite's first test: a real frame window is created below, and that needs
  // the GUI runtime up.
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
};

// Asks the same slot twice, before and after a workspace is registered under the window's handle,
// so that the two answers differ by the registration alone.
TEST_F(FramesetBindingsTest, TheFrameWindowsWorkspaceChecksItsOwnPage) {
  const FramesetServices& frames = GetFramesetServices();
  ASSERT_NE(frames.workspaceChecksPage, nullptr);
  ASSERT_NE(frames.workspaceSavesFrameset, nullptr);
  // Not deleted in this test: an MFC frame window deletes itself once its window is destroyed, so
  // it must not live on the stack.
  auto* window = new CFrameWnd;
  ASSERT_TRUE(window->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}));
  EXPECT_FALSE(frames.workspaceChecksPage(window, CString(u"frame.html"), true)) << "no workspace, nothing to save";

  CheckingWorkspace workspace;
  RegisterWorkspaceManager(window->m_hWnd, &workspace);
  EXPECT_TRUE(frames.workspaceChecksPage(window, CString(u"frame.html"), true));
  ASSERT_EQ(workspace.checked.size(), 1U);
  // The "frame.html" given to the slot is not what is checked: the text comes from the workspace's
  // GetCurrentPageText.
  EXPECT_EQ(workspace.checked[0], CString(u"the workspace's page"));
  EXPECT_TRUE(workspace.checks[0]);
  frames.workspaceSavesFrameset(window);
  EXPECT_EQ(workspace.saves, 1);
  // The workspace is a local object registered by bare pointer, so it has to leave before it goes
  // out of scope, and while m_hWnd still holds the key it was registered under.
  UnregisterWorkspaceManager(window->m_hWnd);
  window->DestroyWindow();
}

// Calls the save service's slot directly with made-up paths, so no file is written. Two listeners
// hear the first call; after one is removed, only the other hears the second.
TEST_F(FramesetBindingsTest, SavedDocumentsReachTheApplicationsCallbacksAndTheRegisteredViewsUntilTheyLeave) {
  CorvelApp app;
  RecordingSavedCallback appCallback;
  app.AddDocumentSavedCallback(&appCallback, &app);
  const FramesetServices& frames = GetFramesetServices();
  ASSERT_NE(frames.addDocumentSavedCallback, nullptr);
  const auto saved = GetDocumentSaveServices().documentSaved;
  ASSERT_NE(saved, nullptr);
  CZCorvelDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  SavedNews news;
  frames.addDocumentSavedCallback(&HearSaved, &news);
  // The arguments land in the notification's general fields: the new path in path, the old path in
  // text, true as first = 1 and false as second = 0.
  saved(&doc, CString(u"/old/page.html"), CString(u"/new/page.html"), true, false);
  EXPECT_EQ(news.count, 1);
  EXPECT_EQ(news.doc, &doc);
  EXPECT_EQ(news.oldPath, CString(u"/old/page.html"));
  EXPECT_EQ(news.newPath, CString(u"/new/page.html"));
  ASSERT_EQ(appCallback.heard.size(), 1U) << "the application's own callbacks hear the same save";
  EXPECT_EQ(appCallback.heard[0].document, &doc);
  EXPECT_EQ(appCallback.heard[0].path, CString(u"/new/page.html"));
  EXPECT_EQ(appCallback.heard[0].text, CString(u"/old/page.html"));
  EXPECT_EQ(appCallback.heard[0].first, 1) << "modified before the save";
  EXPECT_EQ(appCallback.heard[0].second, 0) << "no file before";
  EXPECT_EQ(appCallback.cookies[0], &app);

  // Removal goes by the cookie alone; the function is not named, so each registration needs a
  // cookie of its own.
  frames.removeDocumentSavedCallback(&news);
  saved(&doc, CString(u"/new/page.html"), CString(u"/new/page.html"), false, true);
  // Still 1 from the first save, while the application's own callback goes from 1 to 2: the second
  // save was announced, but no longer to the removed listener.
  EXPECT_EQ(news.count, 1);
  EXPECT_EQ(appCallback.heard.size(), 2U);
  EXPECT_EQ(app.RemoveDocumentSavedCallback(&appCallback), 0) << "the view's callback left the application's list";

  const CString folder = frames.newDocumentsFolder();
  // An empty folder is accepted, and the guard also keeps the index from becoming -1. A folder
  // that is given must end in a backslash, so a file name can be appended as it is.
  if (!folder.IsEmpty()) {
    EXPECT_EQ(folder[folder.GetLength() - 1], u'\\');
  }
}

// Adds nothing to its base; the class only gives these tests a suite name of their own.
class EditorPanesProgramTest : public ProgramRunTest {};

// Opens a page of two frames, checks that ruler, frameset view and head pane are wired together,
// then saves the first frame's page under another name and reads the frameset's markup again.
TEST_F(EditorPanesProgramTest, AFramesetPageShowsInTheEditorPanes) {
  Write("nav.html", "<html><head><title>Nav</title></head><body>nav</body></html>");
  Write("main.html", "<html><head><title>Main</title></head><body>main</body></html>");
  const std::string path = Write("frames.html",
                                 "<html><head><title>Frames</title></head><frameset cols=\"30%,*\"><frame src=nav.html>"
                                 "<frame src=main.html></frameset></html>");
  auto* page = dynamic_cast<CorvelDoc*>(app_->OpenDocumentFile(CString(pl::FromUtf8(path)).GetString()));
  PumpUntilIdle();
  // Checked only after the pump, so that the work queued by opening has run before the window is
  // examined.
  ASSERT_NE(page, nullptr);
  auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->GetActiveFrame());
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->HeadSplitter(), nullptr);
  CRulerWnd* ruler = frame->GetRulerWnd();
  ASSERT_NE(ruler, nullptr);
  CorvelFramesetView* frameset = frame->GetFramesetView();
  ASSERT_NE(frameset, nullptr);
  EXPECT_EQ(ruler->GetHostedView(), frameset);
  ASSERT_TRUE(frameset->IsShowingFrameset());
  ASSERT_EQ(frameset->CollectFrameViews().size(), 2U);
  auto* head = dynamic_cast<CorvelHeaderView*>(frame->HeadSplitter()->GetPane(WysiwygSplitterWnd::kHeadRow, 0));
  ASSERT_NE(head, nullptr);
  EXPECT_NE(head->GetHeaderDocument(), nullptr);

  // The nav page saved under a new name: the frameset hears it.
  auto* nav = CorvelView::CastToCorvelView(frameset->GetRootNode()->GetChild(0, 0)->GetFrameView());
  // Child (0, 0) is the first frame of the single row, the 30% column that shows nav.html.
  ASSERT_NE(nav, nullptr);
  // Only the path is wanted here; the empty file is then the target of the save.
  const std::string renamed = Write("menu.html", "");
  ASSERT_TRUE(nav->GetCorvelDocument()->DoSave(CString(pl::FromUtf8(renamed)).GetString(), TRUE));
  PumpUntilIdle();
  CString source;
  frameset->GetRootNode()->GetChild(0, 0)->GetElement()->GetAttributeInto(ATTR_SRC, u"", source, false);
  // Compares just the ending, so a relative SRC and a full address both pass.
  EXPECT_TRUE(std::u16string(source.View()).ends_with(u"menu.html")) << pl::ToUtf8(source.View());
  // Only the nav page was saved, but the new SRC is a change to the frameset page's own markup, so
  // that page now counts as modified.
  EXPECT_TRUE(page->IsModified());
  // Cleared so that closing the page later finds no unsaved change to ask about.
  page->SetModifiedFlag(FALSE);
}

}  // namespace
