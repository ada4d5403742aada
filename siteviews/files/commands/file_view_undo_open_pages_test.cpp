// Undo Check Out in the running program's services while a page of the
// site is open in a document window: the page and the picture it shows take
// the server's copies that the undo fetched from the loopback FTP server.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/verir_agent.h"
#include "SiteFTP/transfer/puts/put_test_support.h"
#include "SiteFTP/transfer/steps/step_test_support.h"
#include "engine/document/core/corvel_doc.h"
#include "foundation/files/file_url_paths.h"
#include "images/store/url_object_store.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/view.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/system/message_box.h"
#include "shell/app/launch/program_run_fixture.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/files/site_window_link.h"

namespace {

using namespace put_testing;
using QVVerIR::testing::FtpTestServer;

const std::string kOpenPagesLockOwner = "Ann (user)||ann@example.test";

class OpenPagesSiteWindow : public SiteWindowLink {
 public:
  bool SetOperationInProgress(bool entering) override {
    busy = entering;
    return true;
  }
  void SetStatusText(const CString&) override {}
  bool IsCollapsed() const override { return false; }
  bool CellTipsEnabled() const override { return false; }
  bool IsStopRequested() const override { return false; }
  int SiteBarMode() const override { return 1; }
  bool IsOperationInProgress() const override { return busy; }
  bool busy = false;
};

void WriteOpenPagesPicture(const std::string& path, int width) {
  QImage image(width, 4, QImage::Format_RGB32);
  image.fill(QColor(Qt::blue));
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

class UndoCheckOutOpenPagesTest : public ProgramRunTest {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    CSiteInfo site;
    MakeLoopbackFtpSite(site, server_, local_);
    site.m_RemoteAccess.m_ClockOffsetMeasured = true;
    site_ = CSites::Get().Add(std::move(site));
    formerLink_ = SetSiteWindowLink(&window_);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, u"site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 400}));
    view_ = new CFileView;
    ASSERT_TRUE(view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 690, 380}, frame_, 1));
    view_->DeleteAllItemData();
    view_->Tree()->DeleteItem(-1);
  }
  void TearDown() override {
    frame_->DestroyWindow();
    SetSiteWindowLink(formerLink_);
    GetVerIRAgent().Disconnect(site_);
    GetVerIRAgent().ClearListingCache();
    CSites::Get().RemoveSite(site_);
    ProgramRunTest::TearDown();
  }

  std::string ServerFile(const std::string& name) const { return server_.root() + "/" + name; }
  std::string LocalFile(const std::string& name) const { return local_.path() + "/" + name; }
  // Both locks taken, and the local copy written after the server's.
  void CheckedOut(const std::string& name) {
    put_testing::Write(ServerFile(name + ".LCK"), kOpenPagesLockOwner);
    put_testing::Write(LocalFile(name + ".LCK"), kOpenPagesLockOwner);
    SetFileSeconds(
        LocalFile(name),
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count() +
            86400);
  }
  // The site's local root as the browser's top row, opened.
  void ShowSite() {
    const CString path = site_->m_LocalDirectory.Left(site_->m_LocalDirectory.GetLength() - 1);
    WIN32_FIND_DATAW entry{};
    const HANDLE search = FindFirstFileW(path.GetString(), &entry);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    int position = 0;
    view_->AddFileSystemRow(kFileBrowserPrefix, path.Left(path.ReverseFind(u'\\') + 1), CString(), entry, 0, position);
    view_->ToggleExpand(0, FALSE, FALSE);
  }
  int Row(const std::string& name) {
    const CString key = kFileBrowserPrefix + site_->m_LocalDirectory + CString(Wide(name));
    const int row = view_->FindItemByKey(0, key);
    CString found;
    if (row >= 0) view_->GetItemKey(row, found);
    return found == key ? row : -1;
  }

  FtpTestServer server_;
  pl::ScratchFolder local_{"ql-undo-open"};
  CSiteInfo* site_ = nullptr;
  OpenPagesSiteWindow window_;
  SiteWindowLink* formerLink_ = nullptr;
  CFrameWnd* frame_ = nullptr;
  CFileView* view_ = nullptr;
  agent_testing::RecordingStatusDialog status_;
  ScriptedSiteErrors errors_;
  pl::ScriptedMessageBoxes boxes_;
};

TEST_F(UndoCheckOutOpenPagesTest, TheOpenPageAndItsPictureShowTheServersCopiesAfterTheUndo) {
  put_testing::Write(ServerFile("page.htm"), "<html><body>server text<img src=\"logo.png\"></body></html>");
  put_testing::Write(LocalFile("page.htm"), "<html><body>local text<img src=\"logo.png\"></body></html>");
  WriteOpenPagesPicture(ServerFile("logo.png"), 9);
  WriteOpenPagesPicture(LocalFile("logo.png"), 3);
  CheckedOut("page.htm");
  CheckedOut("logo.png");

  const CString pagePath = site_->m_LocalDirectory + u"page.htm";
  CorvelFrame* page = app_->GetFrameManager()->OpenDocument(pagePath, u"HTML", true, false);
  ASSERT_NE(page, nullptr);
  page->ShowWindow(SW_SHOW);
  app_->GetFrameManager()->ActivateFrame(page);
  // The page holds its picture through the program's store, as its view
  // shows it.
  CString pageURL;
  PathToFileURL(pagePath.GetString(), pageURL);
  StoredURLObject* picture = GetURLObjectStore()->ResolveAndGet(pageURL, CString(), u"logo.png");
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->GetSize().cx, 3);
  PumpUntilIdle();
  ASSERT_EQ(app_->GetFrameManager()->GetActiveFrame(), page);
  CorvelDoc* document = page->ShownDocuments().front();

  ShowSite();
  view_->SelectItem(-1, FALSE);
  for (const char* name : {"page.htm", "logo.png"}) {
    ASSERT_GE(Row(name), 0) << name;
    view_->SelectItem(Row(name), TRUE);
  }
  ScriptedQuestion question;
  question.replies = {kAnswerYesToAll};
  view_->OnCmdMsg(40036, CN_COMMAND, nullptr, nullptr);
  ASSERT_FALSE(fs::exists(LocalFile("page.htm.LCK")));
  ASSERT_FALSE(fs::exists(LocalFile("logo.png.LCK")));

  CString source;
  ASSERT_TRUE(document->WriteSource(source));
  EXPECT_NE(source.Find(u"server text"), -1) << "the page was read again";
  EXPECT_EQ(picture->GetSize().cx, 9) << "the picture was read again";
  RECT pending{};
  bool redrawn = false;
  for (CView* view : document->GetViews()) redrawn = redrawn || ::GetUpdateRect(view->m_hWnd, &pending, FALSE);
  EXPECT_TRUE(redrawn) << "the page's views are drawn afresh";
  picture->Release();
  for (const auto& box : boxes_.Shown()) ADD_FAILURE() << pl::ToUtf8(box.text) << " shown";
}

}  // namespace
