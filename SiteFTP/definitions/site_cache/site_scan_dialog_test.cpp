/*
 * Runs the scan dialog on a small site folder written for each test and checks the cache
 * afterwards. The cases cover a full scan, a missing local root, a cancel during counting and the
 * shortening of long paths. The recording host's suspend and resume counts show whether a scan was
 * begun and closed.
 */
#include <string>

#include "SiteFTP/definitions/site_cache/site_cache_test_support.h"
#include "SiteFTP/definitions/site_cache/site_scan_dialog.h"
#include "platform/win/messages/commands.h"
#include "platform/win/windows/window.h"

namespace {

using site_cache_testing::HeldManager;
using site_cache_testing::SiteCacheTest;
using site_cache_testing::Utf8;

class SiteScan : public SiteCacheTest {
 protected:
  // The two pages link to each other and the index also shows the picture, so two of the three
  // files have outgoing links.
  void WritePages() {
    WriteSite("index.htm", "<a href=\"sub/a.htm\">a</a><img src=\"pic.gif\">");
    WriteSite("sub/a.htm", "<a href=\"../index.htm\">home</a>");
    WriteSite("pic.gif", "GIF89a");
  }
  // Counts files with at least one outgoing link, not the links themselves, which shows how many
  // pages were really read.
  size_t LinkedNodes(SiteMgr& manager) const {
    size_t linked = 0;
    for (const SiteFile* node : manager.GetFilesInOrder()) linked += node->Outgoing().empty() ? 0 : 1;
    return linked;
  }
};

TEST_F(SiteScan, ReadsEveryPageOfTheSiteFolder) {
  WritePages();
  HeldManager manager(Manager());
  SiteScanDialog dialog(manager.get(), nullptr);
  ASSERT_TRUE(dialog.Create());
  EXPECT_TRUE(dialog.RunScan());
  EXPECT_TRUE(manager->IsComplete());
  EXPECT_EQ(LinkedNodes(*manager.get()), 2u);
  EXPECT_EQ(manager->FindFile(u"sub/a.htm")->Incoming().size(), 1u);
  EXPECT_EQ(host_.suspended, 1);
  EXPECT_EQ(host_.resumed, 1);
  dialog.DestroyWindow();
}

TEST_F(SiteScan, AnEmptyLocalRootIsReportedAndScansNothing) {
  WritePages();
  site_->m_LocalDirectory.Empty();
  HeldManager manager(Manager());
  SiteScanDialog dialog(manager.get(), nullptr);
  ASSERT_TRUE(dialog.Create());
  EXPECT_FALSE(dialog.RunScan());
  EXPECT_EQ(BoxesWith(u"no local root"), 1);
  // The refusal comes before the scan begins, so the host is never suspended.
  EXPECT_EQ(host_.suspended, 0);
  EXPECT_EQ(manager->GetFileCount(), 0u);
  dialog.DestroyWindow();
}

TEST_F(SiteScan, CancellingWhileCountingSkipsReadingAndStillEndsTheScan) {
  WritePages();
  HeldManager manager(Manager());
  SiteScanDialog dialog(manager.get(), nullptr);
  ASSERT_TRUE(dialog.Create());
  ::PostMessageW(dialog.GetSafeHwnd(), WM_COMMAND, IDCANCEL, 0);
  // The Cancel was posted, not sent, so it waits in the queue until the first pump. Sent directly,
  // it would set the flag before RunScan clears it, and the scan would run on.
  EXPECT_FALSE(dialog.RunScan());
  EXPECT_TRUE(dialog.IsCancelled());
  EXPECT_FALSE(manager->IsComplete());
  EXPECT_EQ(LinkedNodes(*manager.get()), 0u);
  // Compares the two counts with each other, as the point is that they balance.
  EXPECT_EQ(host_.resumed, host_.suspended);
  dialog.DestroyWindow();
}

TEST_F(SiteScan, ALongPathKeepsItsEndBehindAnEllipsis) {
  HeldManager manager(Manager());
  SiteScanDialog dialog(manager.get(), nullptr);
  ASSERT_TRUE(dialog.Create());
  std::u16string longPath;
  // Forty folders of 8 characters make 320, and the file name adds 15, which is far wider than the
  // line. The letter starts again at "a" after 26 folders.
  for (int i = 0; i < 40; ++i) longPath += u"folder" + std::u16string(1, char16_t(u'a' + i % 26)) + u"/";
  longPath += u"last%20page.htm";
  dialog.ShowFilePath(CString(longPath));
  CString shown;
  dialog.GetDlgItemText(SiteScanDialog::kLineTwoId, shown);
  EXPECT_LT(shown.GetLength(), static_cast<int>(longPath.size()));
  EXPECT_EQ(Utf8(shown.Left(3)), "...");
  // The 13 characters of "last page.htm" also show that "%20" was unescaped before the path was
  // shortened.
  EXPECT_EQ(Utf8(shown.Right(13)), "last page.htm");
  dialog.ShowFilePath(u"short.htm");
  dialog.GetDlgItemText(SiteScanDialog::kLineTwoId, shown);
  EXPECT_EQ(Utf8(shown), "/short.htm");
  dialog.DestroyWindow();
}

}  // namespace
