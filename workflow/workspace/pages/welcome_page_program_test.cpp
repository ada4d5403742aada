// The welcome page in the running program: made afresh from its template
// when the program starts with no page asked for, and shown in the first
// window, listing the user's sites; a page named on the command line is
// edited instead, with no welcome page in front of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/view/view/corvel_view.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/fs/test_files.h"
#include "platform/net/loopback_http_server.h"
#include "testing/workspace_program.h"
#include "workflow/workspace/pages/program_pages.h"
#include "workflow/workspace/workspace_manager.h"

// Named: the program tests share unity batches.
namespace welcome_page_program_test {

namespace fs = std::filesystem;

class WelcomePageProgramTest : public WorkspaceRunningProgramTest {
 protected:
  void AddSite(const char16_t* name) {
    const fs::path local = fs::path(scratch_ / "sites") / pl::ToUtf8(std::u16string_view(name));
    fs::create_directories(local);
    auto site = std::make_unique<CSiteInfo>();
    site->m_SiteName = name;
    site->m_RootURL = CString(pl::FromUtf8(http_.Url("/")));
    site->m_LocalDirectory = CString(pl::FromNative(local.string())) + u"\\";
    site->m_UseMetafile = false;
    CSites::Get().AddSite(std::move(site));
  }

  WorkspaceManager* ActiveWorkspace() const {
    auto* frame = dynamic_cast<CZCorvelFrame*>(app_->GetFrameManager()->GetActiveFrame());
    return frame ? dynamic_cast<WorkspaceManager*>(frame->Workspace()) : nullptr;
  }

  pl::LoopbackHttpServer http_{[](const pl::LoopbackRequest&) {
    pl::LoopbackResponse response;
    response.headers = {{"Content-Type", "text/html"}};
    response.body = "<html><head><title>Garden home</title></head><body>home</body></html>";
    return response;
  }};
};

TEST_F(WelcomePageProgramTest, TheProgramStartsOnTheWelcomePageUnlessAPageWasAskedFor) {
  AddSite(u"Test Garden & Shed");
  const CString welcome = GetWelcomeFileURL(false);
  std::string welcomeFile;
  ASSERT_EQ(pl::ToNative(pl::FileURLToPath(welcome.View()), pl::PathLookup::kCreate, welcomeFile), 0u);
  StopProgram();
  fs::remove(welcomeFile);
  StartProgram();
  WorkspaceManager* workspace = ActiveWorkspace();
  ASSERT_NE(workspace, nullptr);
  ASSERT_TRUE(WaitFor([&] { return URLsEqual(workspace->CurrentURL(), welcome); }, settling_))
      << pl::ToUtf8(workspace->CurrentURL().View());
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceBrowse);
  const std::string page = pl::ReadFileBytes(welcomeFile);
  EXPECT_NE(page.find("Test Garden &amp; Shed</a>"), std::string::npos) << "the sites are listed:\n" << page;
  EXPECT_NE(page.find("href=\"" + http_.Url("/") + "\""), std::string::npos) << page;
  EXPECT_NE(page.find("Do not show this page at start-up"), std::string::npos) << "the user keeps it";

  // A page named on the command line.
  const fs::path asked = scratch_ / "pages/asked.html";
  std::ofstream(asked) << "<html><head><title>Asked</title></head><body><p>asked for</p></body></html>";
  StopProgram();
  commandLine_ = "\"" + asked.string() + "\"";
  StartProgram();
  Settle();
  CorvelView* view = GetActiveCorvelView();
  ASSERT_NE(view, nullptr);
  // The editor works on the page's draft, a copy of the same name.
  EXPECT_TRUE(pl::ToUtf8(view->GetCorvelDocument()->GetPathName().GetString()).ends_with("asked.html"))
      << pl::ToUtf8(view->GetCorvelDocument()->GetPathName().GetString());
  workspace = ActiveWorkspace();
  ASSERT_NE(workspace, nullptr);
  EXPECT_EQ(workspace->CurrentState(), kWorkspaceEdit);
  EXPECT_FALSE(URLsEqual(workspace->CurrentURL(), welcome));
}

}  // namespace welcome_page_program_test
