// The site views' dialogs in the running program, without a site window: a
// script's progress dialog, the status dialog of a put from a loopback FTP
// site slowed by its server, and the export of an FTP site's definition,
// each reached as a user or a command file reaches it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "SiteFTP/definitions/site_passwords.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "foundation/files/file_url_paths.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/scratch_folder.h"
#include "platform/net/verir/ftp_test_server.h"
#include "platform/win/input/activation.h"
#include "platform/win/windows/window_text.h"
#include "siteviews/shared/status/site_export_login_dialog.h"
#include "testing/loopback_ftp_site.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace site_status_program_test {

constexpr char16_t kStatusCaption[] = u"Site Operation";
constexpr int kPageOnly = 20010;

// What the program showed when a message box or a timer looked.
struct Seen {
  std::string label;
  bool statusShown = false;
  bool mainEnabled = false;
};

// The status dialog makes itself the active window when it shows.
HWND StatusWindow(const char16_t* caption) {
  const HWND active = ::GetActiveWindow();
  char16_t text[64] = {};
  if (active) ::GetWindowTextW(active, text, 64);
  return active && std::u16string(text) == caption ? active : nullptr;
}

Seen Look(const std::string& label, HWND main, const char16_t* caption) {
  const HWND status = StatusWindow(caption);
  return {label, status && ::IsWindowVisible(status), ::IsWindowEnabled(main) != FALSE};
}

class SiteStatusProgramTest : public RunningProgramTest {
 protected:
  HWND Main() const { return app_->m_pMainWnd->m_hWnd; }
};

TEST_F(SiteStatusProgramTest, AScriptsProgressDialogShowsAfterItsDelayAndCloseEndsIt) {
  std::vector<Seen> seen;
  pl::SetMessageBoxHook([&](const pl::MessageBoxRequest& request) {
    seen.push_back(Look(pl::ToUtf8(request.text), Main(), u"Checking"));
    return IDOK;
  });
  RunCommandFile("progress.htm",
                 "var p = tl.openProgressDialog('Checking', 'first page', 1); alert('opened');"
                 " var start = new Date().getTime();"
                 " while (new Date().getTime() - start < 1300) p.update(1, 4);"
                 " alert('due'); p.close(); alert('closed');");
  ASSERT_EQ(seen.size(), 3u) << messages_;
  const bool expected[][2] = {{false, true}, {true, false}, {false, true}};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].statusShown, expected[i][0]) << seen[i].label;
    EXPECT_EQ(seen[i].mainEnabled, expected[i][1]) << seen[i].label << ": the other windows wait while it is up";
  }
}

// A page on a loopback FTP server whose transfers crawl, its local copy, and
// its site in the site list.
class SlowFtpSite {
 public:
  SlowFtpSite() : server_(Options()) {}
  std::filesystem::path Local(const char* name) const { return std::filesystem::path(local_.path()) / name; }
  std::filesystem::path Remote(const char* name) const { return std::filesystem::path(server_.root()) / name; }

 private:
  static QVVerIR::testing::FtpServerOptions Options() {
    QVVerIR::testing::FtpServerOptions options;
    options.throttle = 8000;
    return options;
  }
  QVVerIR::testing::FtpTestServer server_;
  pl::ScratchFolder local_{"ql-slow-shop"};
  LoopbackFtpSiteEntry entry_{u"Shop", server_.port(), local_.path()};
};

// Timer procedures take no state of their own: what the user saw when the
// dialog first showed, and how long after the put began.
std::vector<Seen>* timerSeen = nullptr;
HWND timerMain = nullptr;
std::chrono::steady_clock::time_point putStarted;
long long shownAfterMs = -1;

// The user presses Cancel as soon as the dialog is up.
void CALLBACK PressCancelOnceShown(HWND window, UINT, UINT_PTR id, DWORD) {
  const HWND status = StatusWindow(kStatusCaption);
  if (!status || !::IsWindowVisible(status)) return;
  ::KillTimer(window, id);
  shownAfterMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - putStarted).count();
  timerSeen->push_back(Look("cancel", timerMain, kStatusCaption));
  ::PostMessageW(status, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

TEST_F(SiteStatusProgramTest, APutOfAnOpenPageShowsTheStatusDialogAfterItsDelayAndCancelStopsIt) {
  SlowFtpSite site;
  std::ofstream(site.Local("page.htm")) << "<html><body><p>" << std::string(160000, 'x') << "</p></body></html>";
  CWnd* frame = app_->GetFrameManager()->OpenDocument(CString(pl::FromNative(site.Local("page.htm").string())), u"HTML",
                                                      true, false);
  ASSERT_NE(frame, nullptr) << messages_;
  PumpUntilIdle();

  // The question about dependent files: the page alone.
  pl::SetDialogAutomation([](HWND dialog) { ::SendMessageW(::GetDlgItem(dialog, kPageOnly), BM_CLICK, 0, 0); });
  std::vector<Seen> seen;
  timerSeen = &seen;
  timerMain = Main();
  CWnd clock;
  clock.CreateEx(0, nullptr, u"clock", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr);
  ::SetTimer(clock.m_hWnd, 1, 50, &PressCancelOnceShown);
  putStarted = std::chrono::steady_clock::now();
  frame->SendMessage(WM_COMMAND, kPutPageCommand, 0);
  const auto took = std::chrono::steady_clock::now() - putStarted;
  // It stays its second on screen, then closes in the message loop.
  for (int wait = 0; wait < 150 && StatusWindow(kStatusCaption); ++wait) {
    PumpUntilIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  clock.DestroyWindow();

  ASSERT_EQ(seen.size(), 1u) << "the dialog showed while the put ran";
  EXPECT_GE(shownAfterMs, 1000) << "not before its delay of a second";
  EXPECT_FALSE(seen[0].mainEnabled);
  EXPECT_LT(took, std::chrono::seconds(15)) << "the whole put would take twenty seconds";
  EXPECT_TRUE(!std::filesystem::exists(site.Remote("page.htm")) ||
              std::filesystem::file_size(site.Remote("page.htm")) < std::filesystem::file_size(site.Local("page.htm")))
      << "the put stopped";
  EXPECT_EQ(StatusWindow(kStatusCaption), nullptr) << "gone once the put ended";
  EXPECT_TRUE(::IsWindowEnabled(Main()));
  timerSeen = nullptr;
}

TEST_F(SiteStatusProgramTest, ExportingAnFtpSiteAsksTheFormAndWritesTheLoginAndTheScrambledPassword) {
  SlowFtpSite site;
  const std::filesystem::path file = std::filesystem::path(scratch_ / "pages") / "shop.ste";
  std::vector<int> asked;
  pl::SetDialogAutomation([&](HWND dialog) {
    if (::GetDlgItem(dialog, kExportWithPersonalId)) {
      asked.push_back(static_cast<int>(::SendDlgItemMessageW(dialog, kExportWithPersonalId, BM_GETCHECK, 0, 0)));
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return;
    }
    ::SetDlgItemTextW(dialog, 1148, pl::FromNative(file.string()).c_str());
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  RunCommandFile("export.htm", "site.exportSite('Shop');");
  EXPECT_EQ(asked, std::vector<int>{BST_CHECKED}) << messages_;
  std::ifstream in(file, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CString scrambled(pl::FromUtf8(QVVerIR::testing::FtpTestServer::kPassword));
  ASSERT_TRUE(ScrambleCredential(scrambled));
  EXPECT_NE(written.find(std::string(" user=\"") + QVVerIR::testing::FtpTestServer::kUser + "\""), std::string::npos)
      << written;
  EXPECT_NE(written.find(" pw=\"" + pl::ToUtf8(scrambled) + "\""), std::string::npos) << written;
  EXPECT_EQ(written.find(QVVerIR::testing::FtpTestServer::kPassword), std::string::npos);
}

}  // namespace site_status_program_test
