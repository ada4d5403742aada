// The download size of a real page opened from disk: its markup measured as
// saving writes it, each embedded file once per page, and the text the
// active frame gets.
#include "shell/app/frames/download/download_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/document/core/cz_corvel_doc.h"
#include "engine/view/frame/corvel_frame.h"
#include "platform/base/strings/utf.h"
#include "shell/app/frames/download/file_size_cache.h"
#include "shell/app/program_test_fixture.h"

namespace {

// Stands in for a frame whose document view shows whatever document the test assigns.
class PageShowingFrame : public CorvelFrame {
 public:
  CZCorvelDoc* DocumentViewDocument() const override { return shown; }
  CZCorvelDoc* shown = nullptr;
};

// The lambda that replaces the active frame hook captures nothing, so it reaches the test's frame
// through this pointer.
PageShowingFrame* downloadTestFrame = nullptr;

class DownloadPageTest : public ProgramServicesTest {
 protected:
  void TearDown() override {
    // The hooks are program-wide, so they are reset here; otherwise a later test would find a
    // frame that no longer exists.
    GetDownloadSizeNeighbours() = DownloadSizeNeighbours{};
    downloadTestFrame = nullptr;
    ProgramServicesTest::TearDown();
  }
  // Writes a page beside a 3000-byte picture, in binary so that the byte counts on disk are exact,
  // and returns the page's path.
  CString WritePage(const std::string& markup) {
    const std::filesystem::path site = scratch_ / "site";
    std::filesystem::create_directories(site / "images");
    std::ofstream(site / "images" / "a.gif", std::ios::binary) << std::string(3000, 'g');
    std::ofstream(site / "page.htm", std::ios::binary) << markup;
    return CString(pl::FromNative((site / "page.htm").string()));
  }
};

TEST_F(DownloadPageTest, APageCountsItsSavedMarkupAndEachEmbeddedFileOnce) {
  const std::string markup =
      "<html><head><title>t</title></head><body><img src=\"images/a.gif\"><img src=\"images/a.gif\">"
      "<a href=\"other.htm\">other</a><img src=\"images/missing.gif\"></body></html>";
  CZCorvelDoc document;
  ASSERT_TRUE(document.OnOpenDocument(WritePage(markup)));
  DownloadPage page;
  ASSERT_TRUE(CollectDownloadPage(document, page));
  // The markup names a.gif twice, but the collector lists it once, while missing.gif is listed
  // although no such file was written.
  EXPECT_EQ(page.dependentURLs, (std::vector<CString>{u"images/a.gif", u"images/missing.gif"}))
      << "embedded files once each; the anchor's page is not loaded with it";
  EXPECT_EQ(page.markupBytes, static_cast<int64_t>(markup.size())) << "the page saves as it was read";

  FileSizeCache cache;
  // Each page contributes its markup plus 3000 bytes; duplicates are dropped within a page, not
  // between pages.
  EXPECT_EQ(TotalDownloadBytes({page, page}, cache), 2 * static_cast<int64_t>(markup.size() + 3000))
      << "two pages of a frameset naming the same image count it twice; a missing file adds nothing";

  InstallDownloadSizeNeighbours();
  EXPECT_EQ(GetDownloadSizeNeighbours().activeFrame(), nullptr) << "no application frame is active";
  PageShowingFrame frame;
  frame.shown = &document;
  downloadTestFrame = &frame;
  // Only the active frame hook is replaced; the installed page hook stays, so the update still
  // measures the real document.
  GetDownloadSizeNeighbours().activeFrame = []() -> CorvelFrame* { return downloadTestFrame; };
  UpdateDownloadSize();
  CString expected;
  // One page is shown this time, so the expected total is the markup plus 3000 bytes, not twice
  // that.
  FormatDownloadEstimate(expected, static_cast<int64_t>(markup.size() + 3000), 2);
  EXPECT_EQ(frame.downloadSizeText, expected);
  document.OnCloseDocument();
}

}  // namespace
