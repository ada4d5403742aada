// Links that follow a renamed picture in the running program: an outside
// editor saved the sample site's logo under a new name and reported it, as
// the image store hands on; the site's pages that show the logo are
// rewritten on disk, asking first or not as the preference says, and the
// page open in the editor is changed there and left unsaved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_list.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/run.h"
#include "images/store/store_host.h"
#include "platform/commctrl/list_view.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "shell/app/prefs/prefs_model.h"
#include "shell/program/testing/running_program.h"
#include "siteviews/links/site_update_dialog.h"

namespace {

std::string ReadSiteFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SiteLinkUpdatesProgramTest : public RunningProgramTest {
 protected:
  void TearDown() override {
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  // The pages of the site (not the open one) that show the file.
  std::vector<std::string> PagesShowing(const std::string& name) {
    std::vector<std::string> pages;
    const std::regex picture("src=\"[^\"]*images/" + name + "\"", std::regex::icase);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PagePath("site"))) {
      if (entry.path().extension() != ".html" || entry.path().filename() == "about.html") continue;
      if (std::regex_search(ReadSiteFile(entry.path()), picture))
        pages.push_back(std::filesystem::relative(entry.path(), PagePath("site")).generic_string());
    }
    std::sort(pages.begin(), pages.end());
    return pages;
  }

  // The editor's save of the logo under a new name, reported as the store
  // reports a finished outside edit.
  void RenameLogoOutside(CorvelDoc* open, LinkUpdateMode mode) {
    GetPrefsModel().general.values().updateLinks = static_cast<int>(mode);
    std::filesystem::copy_file(PagePath("site/images/logo.gif"), PagePath("site/images/logo.png"));
    URLObjectStoreHost& store = GetURLObjectStoreHost();
    const PageAddresses page = store.AddressesOfPage(open);
    FileMove move;
    move.from = CString(pl::FromNative(PagePath("site/images/logo.gif")));
    move.to = CString(pl::FromNative(PagePath("site/images/logo.png")));
    move.pageLocalURL = page.pageLocalURL;
    move.siteRootURL = page.siteRootURL;
    store.ExecuteFileMoves({move});
    PumpUntilIdle();
  }

  void ExpectFollowed(CorvelDoc* open, const std::vector<std::string>& showing) {
    EXPECT_EQ(PagesShowing("logo\\.gif"), std::vector<std::string>{});
    EXPECT_EQ(PagesShowing("logo\\.png"), showing);
    EXPECT_NE(ReadSiteFile(PagePath("site/about.html")).find("images/logo.gif"), std::string::npos)
        << "the open page is not saved";
    ::Run* root = open->GetRootRun();
    RunRange all;
    all.Set(root, kOffsetInsideStart, root, kOffsetInsideEnd, 2);
    CString markup;
    ASSERT_TRUE(open->WriteRangeToString(all, markup, 0));
    EXPECT_NE(pl::ToUtf8(markup.View()).find("images/logo.png"), std::string::npos);
    EXPECT_TRUE(open->IsModified());
  }
};

TEST_F(SiteLinkUpdatesProgramTest, AskingFirstTheListedPagesFollowTheRenamedPicture) {
  CorvelDoc* open = OpenBakerySitePage("about.html");
  ASSERT_NE(open, nullptr);
  const std::vector<std::string> showing = PagesShowing("logo\\.gif");
  ASSERT_GE(showing.size(), 5u);
  static std::vector<std::string> listed;
  static int reports;
  listed.clear();
  reports = 0;
  pl::SetDialogAutomation([](HWND shown) {
    const HWND list = GetDlgItem(shown, SiteUpdateDialog::kFileList);
    if (!list) {
      ++reports;
      SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return;
    }
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      char16_t buffer[260] = {};
      LVITEMW item{};
      item.pszText = buffer;
      item.cchTextMax = 260;
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      listed.push_back(pl::ToUtf8(std::u16string(buffer)));
    }
    SendMessageW(shown, WM_COMMAND, MAKEWPARAM(SiteUpdateDialog::kUpdateButton, BN_CLICKED), 0);
  });
  RenameLogoOutside(open, LinkUpdateMode::kAsk);
  for (const std::string& page : showing)
    EXPECT_NE(std::find(listed.begin(), listed.end(), "/" + page), listed.end()) << page;
  EXPECT_EQ(reports, 0) << messages_;
  ExpectFollowed(open, showing);
}

TEST_F(SiteLinkUpdatesProgramTest, AlwaysUpdatingNothingAsksAndThePagesFollow) {
  CorvelDoc* open = OpenBakerySitePage("about.html");
  ASSERT_NE(open, nullptr);
  const std::vector<std::string> showing = PagesShowing("logo\\.gif");
  static int dialogs;
  dialogs = 0;
  pl::SetDialogAutomation([](HWND shown) {
    ++dialogs;
    SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  RenameLogoOutside(open, LinkUpdateMode::kAlways);
  EXPECT_EQ(dialogs, 0);
  ExpectFollowed(open, showing);
}

}  // namespace
