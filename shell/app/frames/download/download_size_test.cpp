// The download estimate over real files: the size and time texts, pages
// that share files, anchors, sums past 32 bits, and the cache's view of
// files that change.
#include "shell/app/frames/download/download_size.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/view/frame/corvel_frame.h"
#include "foundation/config/config_test_fixture.h"
#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "shell/app/frames/download/file_size_cache.h"

namespace {

class DownloadSizeTest : public ConfigurationTest {
 protected:
  void SetUp() override {
    ConfigurationTest::SetUp();
    UseResourceLibrary();
    // Modes 1 and 2 build their text from numbered strings, so the tables are loaded before a test
    // formats anything.
    LoadStringTables();
  }
  void TearDown() override {
    // The slots are static and outlive the test, so they are emptied to keep its callbacks from
    // reaching the next one.
    GetDownloadSizeNeighbours() = DownloadSizeNeighbours{};
    ConfigurationTest::TearDown();
  }

  // A page of the site folder naming the given files.
  DownloadPage Page(int64_t markup, std::vector<CString> urls) const {
    DownloadPage page;
    page.markupBytes = markup;
    // Relative names start from pages/, so they need ../ to reach images/. Names with a leading
    // slash start from the site root below.
    page.baseURL = CString(pl::PathToFileURL(pl::FromNative(site_.path() + "/pages/")));
    page.siteRootURL = CString(pl::PathToFileURL(pl::FromNative(site_.path() + "/")));
    page.dependentURLs = std::move(urls);
    return page;
  }
  void WriteSized(const std::string& name, size_t bytes) const { site_.Write(name, std::string(bytes, 'x')); }

  pl::ScratchFolder site_{"download-site"};
  FileSizeCache cache_;
};

TEST_F(DownloadSizeTest, SizeAndTimeTexts) {
  // The last case passes 32 bits: 6442450944 / 1024 + 1 is 6291457, and 6442450944 * 8 / 57344 + 1
  // is 898780.
  const struct {
    int64_t bytes;
    int mode;
    const char16_t* text;
  } cases[] = {
      {0, 0, u"1K"},
      {1023, 0, u"1K"},
      {1024, 0, u"2K"},
      {7168, 1, u"2 sec"},
      {7167, 1, u"1 sec"},
      {7168, 2, u"8K / 2 sec"},
      {int64_t{6} << 30, 2, u"6291457K / 898780 sec"},
  };
  for (const auto& c : cases) {
    CString text = u"kept";
    FormatDownloadEstimate(text, c.bytes, c.mode, 57344);
    EXPECT_EQ(text, c.text) << c.bytes << " mode " << c.mode;
  }
  CString text = u"kept";
  FormatDownloadEstimate(text, 5000, 3, 57344);
  EXPECT_EQ(text, u"kept") << "an unknown mode";
  EXPECT_EQ(ConnectionSpeed(), 57344) << "the default speed";
}

TEST_F(DownloadSizeTest, PagesCountTheirFilesEachTimeTheCacheReadsOnce) {
  WriteSized("images/shared.gif", 1000);
  WriteSized("images/own.png", 24);
  // A folder has a readable status, so only its directory attribute keeps it out of the total.
  std::filesystem::create_directories(site_ / "images/folder");
  // The first page gains only shared.gif from its five names. The second gains shared.gif again
  // through the site root and own.png through its escaped name, while the http URL adds nothing.
  const std::vector<DownloadPage> frameset = {
      Page(100, {u"../images/shared.gif", u"#top", u"", u"../images/missing.jpg", u"../images/folder"}),
      Page(200, {u"/images/shared.gif", u"../images/own%2Epng", u"http://elsewhere.example/x.gif"}),
  };
  EXPECT_EQ(TotalDownloadBytes(frameset, cache_), 100 + 200 + 1000 + 1000 + 24);
  // The missing file and the folder return before the counter is raised, so only the two real
  // images are counted.
  EXPECT_EQ(cache_.Measurements(), 2) << "the shared image is read once";
  EXPECT_EQ(TotalDownloadBytes(frameset, cache_), 2324);
  EXPECT_EQ(cache_.Measurements(), 2) << "a second count comes from the cache";

  // The failed lookup left no entry behind, so the new file's 50 bytes raise 2324 to 2374.
  WriteSized("images/missing.jpg", 50);
  EXPECT_EQ(TotalDownloadBytes(frameset, cache_), 2374) << "a missing file is asked again";
  // The size changes from 24 to 4024, so the old entry fails even if both writes carry the same
  // modification time. The total grows by 4000.
  WriteSized("images/own.png", 4024);
  EXPECT_EQ(TotalDownloadBytes(frameset, cache_), 6374) << "a rewritten file is measured anew";
}

TEST_F(DownloadSizeTest, SumsPastFourGigabytesStayRight) {
  // Each file of 3221225472 bytes is past the signed 32-bit range, and the two together are past
  // the unsigned one.
  for (const char* name : {"big1.bin", "big2.bin"}) {
    site_.Write(name, "");
    std::filesystem::resize_file(site_ / name, uint64_t{3} << 30);  // sparse: no disk used
  }
  const int64_t total = TotalDownloadBytes({Page(0, {u"../big1.bin", u"../big2.bin"})}, cache_);
  EXPECT_EQ(total, int64_t{6} << 30);
  CString text;
  FormatDownloadEstimate(text, total, 2, 57344);
  EXPECT_EQ(text, u"6291457K / 898780 sec");
}

TEST_F(DownloadSizeTest, TheActiveFrameGetsTheTextUnlessAWalkStops) {
  CorvelFrame frame;
  // The slots are plain function pointers, so their lambdas cannot capture and reach these
  // variables only because they are static.
  static CorvelFrame* active;
  static std::vector<DownloadPage> pages;
  static bool stop;
  // Statics keep their values when the test is repeated in one process, so each is set again here.
  active = nullptr;
  pages = {Page(1023, {})};
  stop = false;
  DownloadSizeNeighbours& neighbours = GetDownloadSizeNeighbours();
  neighbours.activeFrame = [] { return active; };
  neighbours.framePages = [](CorvelFrame*, std::vector<DownloadPage>& out) {
    out = pages;
    return !stop;
  };
  UpdateDownloadSize();
  EXPECT_TRUE(frame.downloadSizeText.IsEmpty()) << "no active frame";
  active = &frame;
  UpdateDownloadSize();
  EXPECT_EQ(frame.downloadSizeText, u"1K / 1 sec");
  // These bytes would read "8K / 2 sec", so the unchanged text below shows that the filled list
  // was ignored.
  pages = {Page(7168, {})};
  stop = true;
  UpdateDownloadSize();
  EXPECT_EQ(frame.downloadSizeText, u"1K / 1 sec") << "a stopped walk keeps the text";
}

}  // namespace
