// The site transfers' questions in the running program, on its own
// dialogs: the dependent-files question, the yes-to-all question of a put
// and the message with an action button of its own. Each dialog is
// answered as the user would; a real get or put on a loopback FTP site is
// driven by a command file, as a script does without a site window.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/transfer/glue/custom_message.h"
#include "SiteFTP/transfer/glue/transfer_dialogs.h"
#include "foundation/files/file_url_paths.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/input/input_state.h"
#include "platform/win/windows/window_text.h"
#include "testing/loopback_ftp_site.h"
#include "testing/running_program.h"

namespace {

constexpr int kDontAskAgain = 10434;
constexpr int kPageOnly = 20010;
constexpr int kMessageText = 10673;
constexpr int kYesToAllMessage = 10469;

std::u16string SiteQuestionText(HWND window) {
  char16_t text[256] = {};
  ::GetWindowTextW(window, text, 256);
  return text;
}

void PressSiteQuestionButton(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

class SiteQuestionsTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    CSites& sites = CSites::Get();
    sites.m_HideDependentDialogOnGet = hiddenBefore_;
    sites.m_GetDependents = getBefore_;
    RunningProgramTest::TearDown();
  }

  bool hiddenBefore_ = CSites::Get().m_HideDependentDialogOnGet;
  bool getBefore_ = CSites::Get().m_GetDependents;
};

TEST_F(SiteQuestionsTest, ThePageAloneAndDontAskHoldAtTheNextGetUnlessAltAsks) {
  CSites& sites = CSites::Get();
  sites.m_HideDependentDialogOnGet = false;
  sites.m_GetDependents = true;
  int shown = 0;
  int pressed = kPageOnly;
  pl::SetDialogAutomation([&](HWND dialog) {
    ++shown;
    if (pressed == kPageOnly) PressSiteQuestionButton(dialog, kDontAskAgain);
    PressSiteQuestionButton(dialog, pressed);
  });

  sites.BeginOperation();
  EXPECT_TRUE(sites.AskDependentFiles(true));
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(sites.m_GetDependents) << "the page alone";
  EXPECT_TRUE(sites.m_HideDependentDialogOnGet);

  sites.BeginOperation();
  EXPECT_TRUE(sites.AskDependentFiles(true));
  EXPECT_EQ(shown, 1) << "not asked again";

  // Alt alone asks all the same; Cancel abandons the get.
  pressed = IDCANCEL;
  pl::NoteKey(VK_MENU, true);
  sites.BeginOperation();
  EXPECT_FALSE(sites.AskDependentFiles(true));
  pl::NoteKey(VK_MENU, false);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(sites.m_HideDependentDialogOnGet);
}

// Runs the site script's call on a page's file address from a command file,
// as a script does without a site window.
void RunSiteCall(CZCorvelApp& app, const std::filesystem::path& folder, const char* call,
                 const std::filesystem::path& page) {
  CString pageAddress;
  PathToFileURL(CString(pl::FromNative(page.string())), pageAddress);
  const std::filesystem::path command = folder / "site-call.htm";
  std::ofstream(command) << "<html><head><title>call</title></head><body onLoad=\"site." << call << "('"
                         << pl::ToUtf8(pageAddress.GetString()) << "')\"></body></html>";
  CString commandAddress;
  PathToFileURL(CString(pl::FromNative(command.string())), commandAddress);
  app.RunScriptFromCommandLine(u"-qvjs=" + commandAddress);
}

std::string ReadServerFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A page with two pictures on the loopback server, and its site.
class LoopbackSite {
 public:
  LoopbackSite() {
    std::ofstream(std::filesystem::path(server_.root()) / "page.htm")
        << "<html><body><p>Shop</p><img src=\"a.gif\"><img src=\"b.gif\"></body></html>\n";
    for (const char* picture : {"a.gif", "b.gif"})
      std::ofstream(std::filesystem::path(server_.root()) / picture) << "GIF89a";
  }
  std::filesystem::path Local(const char* name) const { return std::filesystem::path(local_.path()) / name; }

 private:
  QVVerIR::testing::FtpTestServer server_;
  pl::ScratchFolder local_{"ql-shop"};
  LoopbackFtpSiteEntry entry_{u"Shop", server_.port(), local_.path()};
};

TEST_F(SiteQuestionsTest, EachGetOfAPageWithPicturesAsksAboutThemUntilDontAskHolds) {
  LoopbackSite site;
  CSites::Get().m_HideDependentDialogOnGet = false;
  CSites::Get().m_GetDependents = true;
  int shown = 0;
  bool dontAsk = false;
  pl::SetDialogAutomation([&](HWND dialog) {
    ++shown;
    if (dontAsk) PressSiteQuestionButton(dialog, kDontAskAgain);
    PressSiteQuestionButton(dialog, kPageOnly);
  });

  // Each get asks afresh until "don't ask" is ticked.
  const struct {
    bool tickDontAsk;
    int asked;
  } gets[] = {{false, 1}, {true, 2}, {false, 2}};
  for (const auto& get : gets) {
    SCOPED_TRACE(&get - gets);
    dontAsk = get.tickDontAsk;
    std::filesystem::remove(site.Local("page.htm"));
    RunSiteCall(*app_, scratch_.path(), "get", site.Local("page.htm"));
    PumpUntilIdle();
    EXPECT_EQ(shown, get.asked);
    EXPECT_TRUE(std::filesystem::exists(site.Local("page.htm"))) << messages_;
    EXPECT_FALSE(std::filesystem::exists(site.Local("a.gif"))) << "the page alone";
    EXPECT_FALSE(std::filesystem::exists(site.Local("b.gif")));
  }
  EXPECT_TRUE(CSites::Get().m_HideDependentDialogOnGet);
  EXPECT_FALSE(CSites::Get().m_GetDependents);
}

// A page that another user holds on the server is put over only when the
// user answers the program's yes-to-all question with a yes.
TEST_F(SiteQuestionsTest, ThePutOfAPageHeldByAnotherUserGoesUpOnlyWhenTheUserSaysYes) {
  QVVerIR::testing::FtpTestServer server;
  pl::ScratchFolder local{"ql-held"};
  LoopbackFtpSiteEntry entry{u"Held", server.port(), local.path()};
  const std::filesystem::path serverRoot(server.root());
  const struct {
    const char* page;
    int pressed;
    const char* onServer;
  } cases[] = {{"kept.htm", kAnswerNo, "Bob's page"}, {"put.htm", kAnswerYes, "my page"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    std::ofstream(serverRoot / c.page) << "Bob's page";
    std::ofstream(serverRoot / (std::string(c.page) + ".LCK")) << "Bob (bob)||bob@example.test";
    const std::filesystem::path page = std::filesystem::path(local.path()) / c.page;
    std::ofstream(page) << "my page";
    // The local copy is the newer one: only the lock is asked about.
    std::filesystem::last_write_time(page,
                                     std::filesystem::last_write_time(serverRoot / c.page) + std::chrono::hours(1));
    std::vector<std::u16string> asked;
    bool toAllOffered = false;
    pl::SetDialogAutomation([&](HWND dialog) {
      // The page goes up alone: it names no other files.
      if (::GetDlgItem(dialog, kDontAskAgain)) return PressSiteQuestionButton(dialog, kPageOnly);
      asked.push_back(SiteQuestionText(::GetDlgItem(dialog, kYesToAllMessage)));
      toAllOffered = toAllOffered || ::IsWindowVisible(::GetDlgItem(dialog, kAnswerYesToAll)) ||
                     ::IsWindowVisible(::GetDlgItem(dialog, kAnswerNoToAll));
      PressSiteQuestionButton(dialog, c.pressed);
    });
    RunSiteCall(*app_, scratch_.path(), "put", page);
    PumpUntilIdle();
    pl::SetDialogAutomation(nullptr);
    ASSERT_EQ(asked.size(), 1u) << messages_;
    EXPECT_NE(asked[0].find(u"Bob"), std::u16string::npos) << "the question names the holder";
    EXPECT_FALSE(toAllOffered) << "one file is put: there is no rest to answer for";
    EXPECT_NE(asked[0].find(pl::FromUtf8(c.page)), std::u16string::npos);
    EXPECT_EQ(ReadServerFile(serverRoot / c.page), c.onServer);
  }
}

TEST_F(SiteQuestionsTest, TheActionMessageShowsTheCallersTextsOnItsDialog) {
  std::u16string seen;
  pl::SetDialogAutomation([&](HWND dialog) {
    seen = SiteQuestionText(dialog) + u"|" + SiteQuestionText(::GetDlgItem(dialog, kMessageText)) + u"|" +
           SiteQuestionText(::GetDlgItem(dialog, IDOK)) + u"|" + SiteQuestionText(::GetDlgItem(dialog, IDCANCEL));
    PressSiteQuestionButton(dialog, IDOK);
  });
  CustomMessageRequest request;
  request.text = u"The folder is gone.";
  request.title = u"Remote Folder Not Found";
  request.buttonText = u"Edit Site";
  request.dialogId = 20542;
  EXPECT_EQ(ShowCustomMessage(request), 1);
  EXPECT_EQ(seen, u"Remote Folder Not Found|The folder is gone.|Edit Site|Cancel");
}

}  // namespace
