// A file of the sample site renamed in the file browser of a site window the
// test makes inside the running program: the program asks to update the
// links, reads the site's cache first, lists the pages that show the file,
// and Update rewrites them on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_info.h"
#include "SiteFTP/definitions/site_list.h"
#include "foundation/strings/string_tables.h"
#include "platform/afx/frame_wnd.h"
#include "platform/commctrl/list_view_rows.h"
#include "platform/dlg/dialog_manager.h"
#include "platform/fs/native_path.h"
#include "shell/app/prefs/store/prefs_model.h"
#include "shell/controls/edits/edit_inline_tree.h"
#include "siteviews/files/file_browser_keys.h"
#include "siteviews/files/file_view.h"
#include "siteviews/links/site_update_dialog.h"
#include "testing/running_program.h"

// Named: the program tests share unity batches.
namespace file_view_link_updates_program_test {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, so two readings can be compared exactly. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadPage(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the update-links dialog listed before its Update was pressed.
std::vector<std::string> theListedFiles;
// Counts the dialogs that came up without the file list. Like the list above, it outlives a single
// test, so a test clears both before it installs the handler below.
int theOtherDialogs = 0;

// Called with each dialog shown while the automation is set. It tells the update dialog from the
// others by the presence of the file list control, not by title or class.
void PressUpdateAfterReadingTheList(HWND shown) {
  const HWND list = GetDlgItem(shown, SiteUpdateDialog::kFileList);
  if (!list) {
    ++theOtherDialogs;
    SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return;
  }
  // The rows are read before the button is pressed, because the press may close the dialog and
  // take the list with it.
  for (const std::u16string& text : pl::ListViewRowTexts(list)) theListedFiles.push_back(pl::ToUtf8(text));
  SendMessageW(shown, WM_COMMAND, MAKEWPARAM(SiteUpdateDialog::kUpdateButton, BN_CLICKED), 0);
}

class FileViewLinkUpdatesProgramTest : public RunningProgramTest {
 protected:
  void SetUp() override {
    RunningProgramTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be asked
    // about here before scratch_ is used.
    if (HasFatalFailure()) return;
    fs::create_directories(scratch_ / "drive");
    // A recursive copy makes the site folder itself but not the folder above it, so "drive" is
    // created first.
    fs::copy(fs::path(pl::SourceDir()) / "samples/site", Site(), fs::copy_options::recursive);
    pl::MapDrive(u'Q', scratch_ / "drive");
    CSiteInfo site;
    site.m_SiteName = u"Bakery";
    site.m_LocalDirectory = u"Q:\\site\\";
    CSites::Get().Add(std::move(site));
    window_ = new CFrameWnd;
    ASSERT_TRUE(window_->Create(nullptr, u"Site", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 800, 600}));
    view_ = new CFileView;
    ASSERT_TRUE(
        view_->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 800, 580}, window_, AFX_IDW_PANE_FIRST));
    window_->SetActiveView(view_);
    PumpUntilIdle();
  }

  void TearDown() override {
    // SetUp may have stopped before the frame was made, or the window may already be gone, hence
    // both tests.
    if (window_ && ::IsWindow(window_->m_hWnd)) window_->DestroyWindow();
    pl::MapDrive(u'Q', "");
    CSites::Get().RemoveAll();
    RunningProgramTest::TearDown();
  }

  fs::path Site() const { return scratch_ / "drive/site"; }

  // The site's pages that show the picture.
  std::vector<std::string> PagesShowing(const std::string& name) {
    std::vector<std::string> pages;
    // The name goes into the pattern as a regular expression, so callers escape the dot. "images/"
    // must stand directly before it: logo\.gif matches src="../images/logo.gif" but not
    // src="images/bakery-logo.gif", which is what lets the old and new names be told apart.
    const std::regex picture("src=\"[^\"]*images/" + name + "\"", std::regex::icase);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Site())) {
      if (entry.path().extension() != ".html") continue;
      if (std::regex_search(ReadPage(entry.path()), picture))
        pages.push_back(fs::relative(entry.path(), Site()).generic_string());
    }
    // Directory iteration has no fixed order; sorting lets two results be compared as whole
    // vectors.
    std::sort(pages.begin(), pages.end());
    return pages;
  }

  // Searches from the first row; a negative result means that no row has the key.
  int Row(const CString& key) { return view_->FindItemByKey(0, key); }

  // The rows down to the site's images folder opened as the user opens them.
  bool OpenImagesFolder() {
    view_->FillTree(1);
    // The keys run from the top down, and each row is looked up only after the one above it was
    // toggled, since a listing inserts its rows when the folder opens.
    for (const CString& key : {FileBrowserRootKey(kComputerMarker), CString(u"::FB::Q:"), CString(u"::FB::Q:\\site"),
                               CString(u"::FB::Q:\\site\\images")}) {
      const int row = Row(key);
      if (row < 0 || view_->ToggleExpand(row, 0, 0) != 0) return false;
    }
    return true;
  }

  // The name typed into the row's in-place editor, and Enter.
  void Rename(const CString& key, const char16_t* name) {
    view_->BeginInPlaceEdit(Row(key), view_->ColumnIndexes().name);
    // This ends only Rename when no editor appeared; the calling test goes on to its own checks.
    ASSERT_NE(view_->Editor(), nullptr);
    view_->Editor()->SetWindowText(name);
    // The key press is handed straight to the view instead of being queued, so the result shows
    // whether the view took Enter for the editor.
    MSG enter{view_->Editor()->m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(VK_RETURN), 0, 0, {}};
    EXPECT_TRUE(view_->PreTranslateMessage(&enter));
    PumpUntilIdle();
  }

  CFrameWnd* window_ = nullptr;
  CFileView* view_ = nullptr;
};

TEST_F(FileViewLinkUpdatesProgramTest, ARenamedPictureIsFollowedByTheSitesPagesAfterTheUserSaysUpdate) {
  GetPrefsModel().general.values().updateLinks = static_cast<int>(LinkUpdateMode::kAsk);
  const std::vector<std::string> showing = PagesShowing("logo\\.gif");
  // Without a lower limit, an empty list would let the loop over the pages pass without checking
  // anything.
  ASSERT_GE(showing.size(), 5u);
  ASSERT_TRUE(OpenImagesFolder());
  ASSERT_GE(Row(u"::FB::Q:\\site\\images\\logo.gif"), 0);
  theListedFiles.clear();
  theOtherDialogs = 0;
  // The handler must be in place before the rename, which is what brings up the dialog.
  pl::SetDialogAutomation(&PressUpdateAfterReadingTheList);

  Rename(u"::FB::Q:\\site\\images\\logo.gif", u"bakery-logo.gif");

  EXPECT_TRUE(fs::exists(Site() / "images/bakery-logo.gif"));
  EXPECT_GE(Row(u"::FB::Q:\\site\\images\\bakery-logo.gif"), 0);
  EXPECT_NE(messages_.find(pl::ToUtf8(std::u16string(LookupNumberedString(11030)))), std::string::npos)
      << "the site's cache is asked for before the pages are listed: " << messages_;
  // The dialog lists pages from the site root with a leading slash, so index.html is looked for as
  // /index.html. Rows beyond the expected ones do not fail this check.
  for (const std::string& page : showing)
    EXPECT_NE(std::find(theListedFiles.begin(), theListedFiles.end(), "/" + page), theListedFiles.end()) << page;
  EXPECT_EQ(theOtherDialogs, 0) << "no page was left out: " << messages_;
  EXPECT_EQ(PagesShowing("logo\\.gif"), std::vector<std::string>{});
  // Together with the empty result above, this shows that the same pages now point to the new
  // name, with none lost and none added.
  EXPECT_EQ(PagesShowing("bakery-logo\\.gif"), showing);
}

TEST_F(FileViewLinkUpdatesProgramTest, WithLinkUpdatesOffARenameLeavesThePagesAsTheyWere) {
  GetPrefsModel().general.values().updateLinks = static_cast<int>(LinkUpdateMode::kNever);
  const std::string index = ReadPage(Site() / "index.html");
  ASSERT_TRUE(OpenImagesFolder());
  Rename(u"::FB::Q:\\site\\images\\logo.gif", u"bakery-logo.gif");
  EXPECT_TRUE(fs::exists(Site() / "images/bakery-logo.gif"));
  // The rename itself must succeed while the page stays the same byte for byte; otherwise a rename
  // that never happened would pass too.
  EXPECT_EQ(ReadPage(Site() / "index.html"), index);
  EXPECT_EQ(messages_, "");
}

}  // namespace file_view_link_updates_program_test
