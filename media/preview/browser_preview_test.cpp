// Previews in a stand-in browser that records the arguments it was started
// with: paths, site addresses and file URLs, the temporary copies of a slot,
// and pages whose paths hold quotes and blanks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/file_url_paths.h"
#include "foundation/neighbours/app_neighbours.h"
#include "media/preview/browser_list.h"
#include "media/preview/browser_process.h"
#include "media/preview/testing/recording_browser.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/native_path.h"
#include "platform/fs/scratch_folder.h"
#include "platform/win/system/message_box.h"

namespace {

using preview_testing::RecordingBrowser;

// The hooks are plain function pointers and cannot capture the fixture, so this points to the
// running test's deleted_.
std::vector<CString>* g_deletedCopies = nullptr;
CString g_siteRoot;

CString FileURLOf(const CString& path) {
  CString url;
  PathToFileURL(path.GetString(), url);
  return url;
}

class BrowserPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_deletedCopies = &deleted_;
    // Records the path and also removes the file, so tests can check both the calls and the disk.
    GetBrowserListHooks().deleteTemporaryFile = [](const CString& path) {
      g_deletedCopies->push_back(path);
      std::filesystem::remove(Native(path));
    };
    // Ends in a backslash, so tests can append a relative path to it directly.
    g_siteRoot = Windows(scratch_ / "site") + u"\\";
    GetAppNeighbours().findSiteRootForURL = [](const CString& url) {
      const CString root = FileURLOf(g_siteRoot);
      // An empty result is how MakeSiteURL learns that a folder lies in no site.
      return url.Left(root.GetLength()).CompareNoCase(root) == 0 ? g_siteRoot : CString();
    };
  }
  void TearDown() override {
    GetBrowserListHooks() = BrowserListHooks();
    // Shared by the whole process and reading g_siteRoot, so it is taken out after each test.
    GetAppNeighbours().findSiteRootForURL = nullptr;
    g_deletedCopies = nullptr;
  }

  static CString Windows(const std::string& native) { return CString(pl::FromNative(native).c_str()); }
  static std::string Native(const CString& path) {
    std::string native;
    // Not the lookup for existing files, as the tests also convert the paths of copies already
    // deleted.
    pl::ToNative(std::u16string_view(path.GetString()), pl::PathLookup::kLexical, native);
    return native;
  }
  CString Page(const std::string& relative) { return Windows(scratch_.Write(relative, "<html></html>")); }

  // Declared before lumen_, which is built from its path: members are initialized in the order of
  // declaration.
  pl::ScratchFolder scratch_{"browser-preview"};
  RecordingBrowser lumen_{scratch_.path(), "lumen"};
  std::vector<CString> deleted_;
};

TEST_F(BrowserPreviewTest, AFileIsPassedAsItsPathOrAsItsAddress) {
  BrowserList list;
  list.Append(u"Lumen", lumen_.Path(), kBrowserRolePrimary);
  PreviewJob& job = *list.GetPreviewJob(0, 0);
  const CString outside = Page("elsewhere/notes.htm");
  const CString inside = Page("site/sub/page one.htm");

  // With navigate false and a browser of kind 0, both the slot's address and its path are the
  // plain path.
  list.PreviewInBrowser(job, outside, u"Notes", false);
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{Native(outside)});
  EXPECT_EQ(lumen_.LastFolder(), scratch_.path()) << "the browser starts in its own folder";
  EXPECT_EQ(job.lastTitle, u"Notes");

  // The site root is cut from the address, its last slash stays, and the blank is escaped.
  list.PreviewInBrowser(job, inside, u"Page", true);
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{"http://localhost/sub/page%20one.htm"})
      << "a file inside a site by its address below the site root";
  EXPECT_TRUE(list.navigateByURL);

  // MakeSiteURL finds no site and returns the path itself, so navigating by address still passes
  // the plain path.
  list.PreviewInBrowser(job, outside, u"Notes", true);
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{Native(outside)}) << "outside any site the path stays";

  // ShowURL hands over the address unchanged; its form for this system is made when the process is
  // started.
  list.ShowURL(job, FileURLOf(outside), u"Notes");
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{"file://" + Native(outside)})
      << "a file URL names the file where this system has it";
  EXPECT_TRUE(job.filePath.IsEmpty());
  list.ShowURL(job, u"http://example.test/a%20b.htm", u"");
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{"http://example.test/a%20b.htm"});
}

TEST_F(BrowserPreviewTest, AddressesOfFilesAsEachKindOfBrowserTakesThem) {
  BrowserList list;
  // The reference outlives the next Append because entries are allocated one by one. Neither
  // program has to exist, as nothing is started here.
  BrowserMenuItem& other = list.Append(u"Lumen", u"C:\\b\\lumen.exe", 0);
  BrowserMenuItem& explorer = list.Append(u"Explorer", u"C:\\b\\iexplore.exe", 0);
  const CString inside = g_siteRoot + u"a\\b c.htm";
  const struct {
    BrowserMenuItem* item;
    bool site;
    CString path;
    CString url;
  } cases[] = {
      {&other, true, inside, u"http://localhost/a/b%20c.htm"},
      {&explorer, true, inside, u"http://localhost/a/b%20c.htm"},
      {&other, true, u"C:\\pages\\x.htm", u"C:\\pages\\x.htm"},
      {&explorer, true, u"C:\\pages\\x.htm", u"C:\\pages\\x.htm"},
      {&explorer, true, u"\\\\server\\share\\x y.htm", u"File:////server/share/x%20y.htm"},
      {&other, false, u"C:\\pages\\x.htm", u"C:\\pages\\x.htm"},
      {&explorer, false, u"C:\\pages\\x.htm", u"file:///C|/pages/x.htm"},
      {&explorer, false, u"\\\\server\\share\\x.htm", u"File://///server/share/x.htm"},
  };
  for (const auto& c : cases) {
    CString url;
    if (c.site)
      c.item->MakeSiteURL(c.path, url);
    else
      c.item->MakeFileURL(c.path, url, false);
    EXPECT_EQ(pl::ToUtf8(url.GetString()), pl::ToUtf8(c.url.GetString()))
        << pl::ToUtf8(c.item->name.GetString()) << " " << pl::ToUtf8(c.path.GetString());
  }
  CString schemed;
  // fileScheme gives even a browser of kind 0 an escaped address, with the drive's colon written
  // as "|".
  other.MakeFileURL(u"C:\\pages\\x y.htm", schemed, true);
  EXPECT_EQ(pl::ToUtf8(schemed.GetString()), "File://C|/pages/x%20y.htm");
}

TEST_F(BrowserPreviewTest, ASecondPreviewDeletesTheFirstCopyUnlessItIsPendingAgain) {
  BrowserList list;
  list.Append(u"Lumen", lumen_.Path(), kBrowserRolePrimary);
  PreviewJob& job = *list.GetPreviewJob(0, 0);
  const CString first = Page("site/qv1.htm");
  const CString second = Page("site/qv2.htm");

  // Has to come before the preview, since Launch promotes what is pending at that moment.
  job.AddPendingFile(first);
  list.PreviewInBrowser(job, first, u"", false);
  EXPECT_EQ(lumen_.NextArgs().size(), 1u);
  // The slot had no earlier copies, so Cleanup found nothing to delete, and the first copy was
  // promoted afterwards.
  EXPECT_TRUE(deleted_.empty());
  EXPECT_EQ(job.temporaryFiles, std::vector<CString>{first});

  job.AddPendingFile(second);
  list.PreviewInBrowser(job, second, u"", false);
  EXPECT_EQ(lumen_.NextArgs().size(), 1u);
  // The first copy was in temporaryFiles and not pending again, so this launch deleted it.
  EXPECT_EQ(deleted_, std::vector<CString>{first});
  EXPECT_FALSE(std::filesystem::exists(Native(first)));

  // Now the same file is both temporary and pending. Cleanup skips it but empties the list, and
  // the promotion adds it back, so it is listed once.
  job.AddPendingFile(second);
  list.PreviewInBrowser(job, second, u"", false);
  EXPECT_EQ(lumen_.NextArgs().size(), 1u);
  EXPECT_EQ(deleted_, std::vector<CString>{first}) << "the copy shown again stays";
  EXPECT_TRUE(std::filesystem::exists(Native(second)));
  EXPECT_EQ(job.temporaryFiles, std::vector<CString>{second});
  EXPECT_TRUE(job.pendingFiles.empty());
}

TEST_F(BrowserPreviewTest, APagePathWithQuotesAndBlanksArrivesAsOneArgument) {
  BrowserList list;
  list.Append(u"Lumen", lumen_.Path(), 0);
  PreviewJob& job = *list.GetPreviewJob(0, 0);
  // The blanks and the "-x" between quotes would break into several arguments, one of them an
  // option, if the path were put into a command line and split again.
  const std::string native = scratch_.Write("odd \"name\" here/a \" -x \"b.htm", "<html></html>");
  list.PreviewInBrowser(job, Windows(native), u"", false);
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{native});
}

TEST_F(BrowserPreviewTest, AMissingProgramIsReportedAndNothingStarts) {
  BrowserList list;
  // No file is written at this path, so starting it must fail.
  list.Append(u"Gone", Windows(scratch_ / "gone"), kBrowserRolePrimary);
  PreviewJob& job = *list.GetPreviewJob(0, 0);
  const CString copy = Page("site/qv.htm");
  // Put straight into temporaryFiles, as if an earlier preview had left it there.
  job.temporaryFiles.push_back(copy);
  // Catches the message box, so the test can check it without anyone answering.
  pl::ScriptedMessageBoxes boxes;
  list.PreviewInBrowser(job, copy, u"", false);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
  // Launch returns before Cleanup when the start fails.
  EXPECT_TRUE(deleted_.empty()) << "nothing shown, so the earlier copy stays";
}

TEST_F(BrowserPreviewTest, ThePrimaryBrowserOpensAnAddressDirectly) {
  BrowserList list;
  RecordingBrowser vesper(scratch_.path(), "vesper");
  // Vesper is added first but holds the secondary role, so the test would notice if the first
  // entry added were opened instead of the primary.
  list.Append(u"Vesper", vesper.Path(), kBrowserRoleSecondary);
  list.Append(u"Lumen", lumen_.Path(), kBrowserRolePrimary);
  // Append leaves primaryIndex at -1. Without this call EnsurePrimaryBrowser would go looking for
  // the system's default browser.
  list.SortAndIndex();
  EXPECT_TRUE(list.PreviewInPrimaryBrowser(u"http://localhost/help/index.htm"));
  EXPECT_EQ(lumen_.NextArgs(), std::vector<std::string>{"http://localhost/help/index.htm"});
  EXPECT_TRUE(list.navigateByURL);
}

}  // namespace
