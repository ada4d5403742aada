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
#include "siteviews/files/commands/undo_check_out_test_support.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"

namespace {

using namespace put_testing;
using QVVerIR::testing::FtpTestServer;

// The width tells the two copies apart: the server's picture is 9 pixels wide and the local one 3,
// so the size read from the store says which file it came from.
void WriteOpenPagesPicture(const std::string& path, int width) {
  QImage image(width, 4, QImage::Format_RGB32);
  image.fill(QColor(Qt::blue));
  ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG")) << path;
}

// Runs the undo with the program's frame manager and object store at work, so a fetched file has
// to reach the open document and the loaded picture as well as the disk.
class UndoCheckOutOpenPagesTest : public undo_testing::UndoCheckOutSiteTest<ProgramRunTest> {
 protected:
  void SetUp() override {
    ProgramRunTest::SetUp();
    OpenSiteWindow();
  }
  void TearDown() override {
    CloseSiteWindow();
    ProgramRunTest::TearDown();
  }
};

TEST_F(UndoCheckOutOpenPagesTest, TheOpenPageAndItsPictureShowTheServersCopiesAfterTheUndo) {
  put_testing::Write(ServerFile("page.htm"), "<html><body>server text<img src=\"logo.png\"></body></html>");
  put_testing::Write(LocalFile("page.htm"), "<html><body>local text<img src=\"logo.png\"></body></html>");
  WriteOpenPagesPicture(ServerFile("logo.png"), 9);
  WriteOpenPagesPicture(LocalFile("logo.png"), 3);
  TakeLocks("page.htm");
  TakeLocks("logo.png");

  // The site's local directory ends in a backslash, so the name is appended directly.
  const CString pagePath = site_->m_LocalDirectory + u"page.htm";
  CorvelFrame* page = app_->GetFrameManager()->OpenDocument(pagePath, u"HTML", true, false);
  ASSERT_NE(page, nullptr);
  page->ShowWindow(SW_SHOW);
  app_->GetFrameManager()->ActivateFrame(page);
  // The page holds its picture through the program's store, as its view
  // shows it.
  CString pageURL;
  PathToFileURL(pagePath.GetString(), pageURL);
  // The reference is held across the undo, so the later size check looks at this same object and
  // not at one loaded anew; it is released at the end.
  StoredURLObject* picture = GetURLObjectStore()->ResolveAndGet(pageURL, CString(), u"logo.png");
  ASSERT_NE(picture, nullptr);
  // Shows that the local picture was loaded first; without this a width of 9 later would prove
  // nothing.
  ASSERT_EQ(picture->GetSize().cx, 3);
  // Lets the work queued by opening the page run out before the undo, so that it is not mistaken
  // for the redraw checked below.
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
  // One reply serves both selected files.
  question.replies = {kAnswerYesToAll};
  view_->OnCmdMsg(40036, CN_COMMAND, nullptr, nullptr);
  ASSERT_FALSE(fs::exists(LocalFile("page.htm.LCK")));
  ASSERT_FALSE(fs::exists(LocalFile("logo.png.LCK")));

  CString source;
  // Takes the text from the open document, not from the file on disk, which would match even if
  // the page had not been reloaded.
  ASSERT_TRUE(document->WriteSource(source));
  EXPECT_NE(source.Find(u"server text"), -1) << "the page was read again";
  EXPECT_EQ(picture->GetSize().cx, 9) << "the picture was read again";
  RECT pending{};
  bool redrawn = false;
  // GetUpdateRect is nonzero while a window has an area waiting to be painted; FALSE leaves the
  // background unerased. One such view is enough.
  for (CView* view : document->GetViews()) redrawn = redrawn || ::GetUpdateRect(view->m_hWnd, &pending, FALSE);
  EXPECT_TRUE(redrawn) << "the page's views are drawn afresh";
  picture->Release();
  for (const auto& box : boxes_.Shown()) ADD_FAILURE() << pl::ToUtf8(box.text) << " shown";
}

}  // namespace
