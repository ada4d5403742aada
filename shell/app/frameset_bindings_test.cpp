// The frameset views' slots as the started program fills them: the
// workspace of a frame window answers for the page it shows, every saved
// document reaches the views registered for the news, and the folder for
// new documents.
#include "shell/app/frameset_bindings.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/document/files/corvel_doc_save_services.h"
#include "engine/view/frames/frameset_services.h"
#include "platform/afx/frame_wnd.h"
#include "platform/gdi/gui_runtime.h"
#include "shell/app/frames/status/workspace_state.h"
#include "shell/app/program_test_fixture.h"

namespace {

class CheckingWorkspace : public WorkspaceManager {
 public:
  CString GetCurrentPageText() const override { return CString(u"the workspace's page"); }
  bool CheckPage(const CString& pageText, bool check) override {
    checked.push_back(pageText);
    checks.push_back(check);
    return true;
  }
  void SaveFramesets() override { ++saves; }

  std::vector<CString> checked;
  std::vector<bool> checks;
  int saves = 0;
};

struct SavedNews {
  CorvelDoc* doc = nullptr;
  CString oldPath;
  CString newPath;
  int count = 0;
};

void HearSaved(void* cookie, CorvelDoc* doc, const CString& oldPath, const CString& newPath) {
  auto* news = static_cast<SavedNews*>(cookie);
  news->doc = doc;
  news->oldPath = oldPath;
  news->newPath = newPath;
  ++news->count;
}

class FramesetBindingsTest : public ProgramServicesTest {
 protected:
  static void SetUpTestSuite() { gdi::EnsureGuiApplication(); }
};

TEST_F(FramesetBindingsTest, TheFrameWindowsWorkspaceChecksItsOwnPage) {
  const FramesetServices& frames = GetFramesetServices();
  ASSERT_NE(frames.workspaceChecksPage, nullptr);
  ASSERT_NE(frames.workspaceSavesFrameset, nullptr);
  auto* window = new CFrameWnd;
  ASSERT_TRUE(window->Create(nullptr, u"page", WS_OVERLAPPEDWINDOW, RECT{0, 0, 300, 200}));
  EXPECT_FALSE(frames.workspaceChecksPage(window, CString(u"frame.html"), true)) << "no workspace, nothing to save";

  CheckingWorkspace workspace;
  RegisterWorkspaceManager(window->m_hWnd, &workspace);
  EXPECT_TRUE(frames.workspaceChecksPage(window, CString(u"frame.html"), true));
  ASSERT_EQ(workspace.checked.size(), 1U);
  EXPECT_EQ(workspace.checked[0], CString(u"the workspace's page"));
  EXPECT_TRUE(workspace.checks[0]);
  frames.workspaceSavesFrameset(window);
  EXPECT_EQ(workspace.saves, 1);
  UnregisterWorkspaceManager(window->m_hWnd);
  window->DestroyWindow();
}

TEST_F(FramesetBindingsTest, SavedDocumentsReachTheRegisteredViewsUntilTheyLeave) {
  const FramesetServices& frames = GetFramesetServices();
  ASSERT_NE(frames.addDocumentSavedCallback, nullptr);
  const auto saved = GetDocumentSaveServices().documentSaved;
  ASSERT_NE(saved, nullptr);
  CZCorvelDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  SavedNews news;
  frames.addDocumentSavedCallback(&HearSaved, &news);
  saved(&doc, CString(u"/old/page.html"), CString(u"/new/page.html"), true, true);
  EXPECT_EQ(news.count, 1);
  EXPECT_EQ(news.doc, &doc);
  EXPECT_EQ(news.oldPath, CString(u"/old/page.html"));
  EXPECT_EQ(news.newPath, CString(u"/new/page.html"));
  frames.removeDocumentSavedCallback(&news);
  saved(&doc, CString(u"/new/page.html"), CString(u"/new/page.html"), false, true);
  EXPECT_EQ(news.count, 1);

  const CString folder = frames.newDocumentsFolder();
  if (!folder.IsEmpty()) {
    EXPECT_EQ(folder[folder.GetLength() - 1], u'\\');
  }
}

}  // namespace
