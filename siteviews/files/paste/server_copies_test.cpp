// Copies on one server in a test-made file browser on a loopback FTP
// server: files through a temporary file closed to others, folders made
// anew and filled, design notes copied beside their files and fetched into
// the site's local folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "SiteFTP/transfer/facts/remote_file_info.h"
#include "siteviews/files/paste/paste_test_support.h"

namespace {

using namespace paste_testing;

// Looks into the temporary folder whenever a transfer tells its progress,
// that is while the copy's temporary file is there: whatever lies in the
// folder is closed to others itself or lies in a folder that is. Keeps the
// texts shown.
class TempFolderLook : public SiteStatusReporter {
 public:
  explicit TempFolderLook(std::string folder) : folder_(std::move(folder)), former_(SetSiteStatusDialog(this)) {}
  ~TempFolderLook() override { SetSiteStatusDialog(former_); }
  TempFolderLook(const TempFolderLook&) = delete;
  TempFolderLook& operator=(const TempFolderLook&) = delete;
  void BeginOperation(UINT, CWnd*, const char16_t*) override {}
  void EndOperation(bool) override {}
  bool IsCancelled() override { return false; }
  void SetFileName(const CString& text) override { texts.push_back(text); }
  void SetProgress(int64_t, int64_t) override { Look(); }
  void ShowIfDue() override { Look(); }
  bool HasWindow() const override { return false; }
  CString GetCaption() const override { return {}; }
  void SetCaption(const CString&) override {}
  CString GetFileName() const override { return {}; }
  void ShowMessage(const CString&, const CString&) override {}
  void RestoreMessage() override {}

  std::vector<CString> texts;
  int seen = 0;
  int open = 0;

 private:
  void Look() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
      struct stat info {};
      if (stat(entry.path().c_str(), &info) != 0) continue;
      ++seen;
      if (info.st_mode & 077) ++open;
    }
  }

  std::string folder_;
  SiteStatusReporter* former_;
};

TEST_F(PasteAndDropTest, CopiedServerItemsAreCopiedOnTheServerThroughAPrivateTemporaryFile) {
  AddServer(u"Files", false);
  pl::ScratchFolder temp("ql-paste-temp");
  const char* former = getenv("TMPDIR");
  const std::string formerTemp = former ? former : "";
  setenv("TMPDIR", temp.path().c_str(), 1);
  PasteWriteFile(ServerPath("big.bin"), std::string(24 << 20, 'x'));
  PasteWriteFile(ServerPath("folder/inner.html"), "inner");
  fs::create_directories(ServerPath("to"));
  ShowServer(u"Files");
  TempFolderLook look(temp.path());
  SelectOnly({PasteServerKey(u"Files", u"big.bin"), PasteServerKey(u"Files", u"folder")});
  Command(57634);
  SelectOnly({PasteServerKey(u"Files", u"to")});
  Command(57637);
  EXPECT_EQ(fs::file_size(ServerPath("to/big.bin")), 24u << 20);
  EXPECT_EQ(PasteReadFile(ServerPath("to/folder/inner.html")), "inner");
  EXPECT_TRUE(fs::exists(ServerPath("big.bin"))) << "a copy keeps its source";
  EXPECT_GE(RowOf(PasteServerKey(u"Files", u"to\\big.bin")), 0);
  EXPECT_GE(look.seen, 4) << "the temporary file was looked at in each get and put of both files";
  EXPECT_EQ(look.open, 0);
  EXPECT_TRUE(fs::is_empty(temp.path())) << "gone after success";

  // A failed upload (OK) and a cancelled one leave no temporary file.
  for (bool cancel : {false, true}) {
    cancelBoxes_ = cancel;
    CSiteInfo* site = CSites::Get().FindSiteByName(u"Files");
    const int result = view_->CopyServerFile(u"www/missing.html", u"www/to/missing.html", -1, site);
    EXPECT_NE(result, 0);
    EXPECT_EQ(result == -1, cancel);
    EXPECT_TRUE(fs::is_empty(temp.path()));
  }
  if (former)
    setenv("TMPDIR", formerTemp.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST_F(PasteAndDropTest, ACopiedFileTakesItsDesignNoteAlongAndIntoTheSitesFolder) {
  CSiteInfo* site = AddServer(u"Files", false);
  site->m_UseMetafile = true;
  PasteWriteFile(ServerPath("page.html"), "page");
  PasteWriteFile(ServerPath("_notes/page.html.qno"), "note");
  PasteWriteFile(ServerPath("folder/inner.html"), "inner");
  fs::create_directories(ServerPath("to"));
  ShowServer(u"Files");
  pl::ScratchFolder temp("ql-paste-texts");
  TempFolderLook look(temp.path());
  SelectOnly({PasteServerKey(u"Files", u"page.html"), PasteServerKey(u"Files", u"folder")});
  Command(57634);
  SelectOnly({PasteServerKey(u"Files", u"to")});
  Command(57637);
  EXPECT_EQ(PasteReadFile(ServerPath("to/_notes/page.html.qno")), "note");
  EXPECT_EQ(PasteReadFile(local_.path() + "/site/to/_notes/page.html.qno"), "note") << "fetched beside the site's copy";
  const int copy = RowOf(PasteServerKey(u"Files", u"to\\page.html"));
  ASSERT_GE(copy, 0);
  EXPECT_EQ(view_->ItemOf(copy)->localPath, site->m_LocalDirectory + u"to\\page.html")
      << "the row's notes are read anew";
  CString folderDone;
  FormatNumberedString(folderDone, 7284, RemoteRootOf(*site) + u"to/folder");
  EXPECT_EQ(std::count(look.texts.begin(), look.texts.end(), folderDone), 1) << "told once the folder is copied";

  // Into its own folder the note takes the copy's name.
  SelectOnly({PasteServerKey(u"Files", u"page.html")});
  Command(57634);
  Command(57637);
  EXPECT_EQ(PasteReadFile(ServerPath("Copy of page.html")), "page");
  EXPECT_EQ(PasteReadFile(ServerPath("_notes/Copy of page.html.qno")), "note");
  EXPECT_EQ(PasteReadFile(local_.path() + "/site/_notes/Copy of page.html.qno"), "note");
  EXPECT_GE(RowOf(PasteServerKey(u"Files", u"Copy of page.html")), 0) << "a row under the server's own row";

  // Without design notes on the site nothing is told of the folder.
  site->m_UseMetafile = false;
  look.texts.clear();
  EXPECT_EQ(view_->CopyServerFolder(RemoteRootOf(*site) + u"folder", RemoteRootOf(*site) + u"again", site), 0);
  EXPECT_EQ(PasteReadFile(ServerPath("again/inner.html")), "inner");
  FormatNumberedString(folderDone, 7284, RemoteRootOf(*site) + u"again");
  EXPECT_EQ(std::count(look.texts.begin(), look.texts.end(), folderDone), 0);
}

}  // namespace
