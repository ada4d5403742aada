// The change-links dialog on a real site manager over the sample site: the
// targets it refuses, and a site-wide change that rewrites every page
// linking to the old target.
#include "siteviews/links/site_change_links_dialog.h"

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "SiteFTP/definitions/site_cache/site_cache_test_support.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "platform/commctrl/list_view_rows.h"
#include "platform/dlg/testing/dialog_testing.h"
#include "platform/fs/test_files.h"
#include "shell/dialogs/editors/generic_report_dialog.h"
#include "siteviews/links/site_update_dialog.h"

namespace site_change_links_dialog_test {

using namespace site_cache_testing;

// The program's answer to the site manager's change-links command.
class ChangeLinksHost : public RecordingHost {
 public:
  // The leading colons pick the free function; without them the name would find this method and
  // call itself without end.
  void RunChangeLinksDialog(SiteMgr& manager) override { ::RunChangeLinksDialog(manager); }
};

// Each test works on its own copy of the sample site, with a host that opens the real dialog when
// the manager asks for it. The manager and the former host are held from SetUp to TearDown.
class SiteChangeLinksDialogTest : public SiteCacheTest {
 protected:
  void SetUp() override {
    SiteCacheTest::SetUp();
    std::filesystem::copy(pl::SourceDir() + "/samples/site", scratch_ / "site",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    former_ = SetSiteCacheHost(&host_);
    // Without a cache file, the update-links dialog reads the site itself.
    site_->m_UseCache = false;
    manager_ = Manager();
  }
  void TearDown() override {
    // The automation goes first, so no dialog shown during the teardown is answered by a finished
    // test's callback. The former host returns only after the manager is released.
    pl::SetDialogAutomation(nullptr);
    manager_->Release();
    SetSiteCacheHost(former_);
    SiteCacheTest::TearDown();
  }
  // The site's pages whose links name the file, and how often.
  std::vector<std::string> PagesLinking(const std::string& name) {
    std::vector<std::string> pages;
    // The name is regex text, so callers escape its dot. Only dots and slashes may stand before
    // it: ../contact.html#map matches, while news/contact.html and a whole address do not.
    const std::regex link("(?:href|src)=\"(?:[./]*)" + name + "(?:[#?][^\"]*)?\"", std::regex::icase);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_ / "site")) {
      if (entry.path().extension() != ".html") continue;
      const std::string text = Read(entry.path());
      if (std::regex_search(text, link))
        pages.push_back(std::filesystem::relative(entry.path(), scratch_ / "site").generic_string());
    }
    // Directory iteration has no fixed order, so the lists are sorted to be comparable.
    std::sort(pages.begin(), pages.end());
    return pages;
  }
  // SendMessage returns only after OK is handled, including any message box or update dialog it
  // opens, so several calls in a row run one after another.
  static void Fill(HWND dialog, const char16_t* from, const char16_t* to) {
    SetDlgItemTextW(dialog, SiteChangeLinksDialog::kFromEdit, from);
    SetDlgItemTextW(dialog, SiteChangeLinksDialog::kToEdit, to);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }

  DocumentTestServices services_;
  ChangeLinksHost host_;
  SiteCacheHost* former_ = nullptr;
  SiteMgr* manager_ = nullptr;
};

TEST_F(SiteChangeLinksDialogTest, ARelativeTargetIsRefusedAndASitewideChangeRewritesEveryLinkingPage) {
  const std::vector<std::string> linking = PagesLinking("contact\\.html");
  ASSERT_GE(linking.size(), 3u);
  // Static because the automation callback captures nothing. They are cleared by hand, since they
  // would keep their contents if the test ran again in the same process.
  static std::vector<std::string> listed;
  static std::string report;
  listed.clear();
  report.clear();
  // The callback runs for each dialog shown and tells them apart by their controls: the
  // change-links dialog has the from field, the update dialog the file list, and what remains is
  // taken for the report.
  pl::SetDialogAutomation([](HWND shown) {
    if (GetDlgItem(shown, SiteChangeLinksDialog::kFromEdit)) {
      // The first target lacks the leading slash and the second is empty, so each brings one
      // message box and leaves the dialog open. The third is valid and runs the whole update,
      // after which the dialog closes itself.
      Fill(shown, u"contact.html", u"/visit.html");
      Fill(shown, u"", u"/visit.html");
      Fill(shown, u"/contact.html", u"/visit.html");
      return;
    }
    if (!GetDlgItem(shown, SiteUpdateDialog::kFileList)) {
      report = pl::ToUtf8(dlgtest::TextOf(GetDlgItem(shown, CorvelDialogGenericReport::kReportText)));
      SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return;
    }
    // The update-links dialog: its cache is read first, then the list.
    if (!IsWindowVisible(GetDlgItem(shown, SiteUpdateDialog::kFileList)))
      SendMessageW(shown, WM_COMMAND, MAKEWPARAM(SiteUpdateDialog::kUpdateButton, BN_CLICKED), 0);
    // Read after the first press has filled the list and before the second starts the rewriting.
    const HWND list = GetDlgItem(shown, SiteUpdateDialog::kFileList);
    for (const std::u16string& text : pl::ListViewRowTexts(list)) listed.push_back(pl::ToUtf8(text));
    SendMessageW(shown, WM_COMMAND, MAKEWPARAM(SiteUpdateDialog::kUpdateButton, BN_CLICKED), 0);
  });
  manager_->ShowChangeLinksDialog();

  // The boxes come in the order of the fills: the target not rooted in the site, then the empty
  // field. The valid pair adds none.
  ASSERT_EQ(boxes_->Shown().size(), 2u);
  EXPECT_EQ(boxes_->Shown()[0].text, std::u16string(LookupNumberedString(11022)));
  EXPECT_EQ(boxes_->Shown()[1].text, std::u16string(LookupNumberedString(11024)));
  std::vector<std::string> expected;
  // The update dialog lists pages from the site root, so contact.html is expected as
  // /contact.html.
  for (const std::string& page : linking) expected.push_back("/" + page);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(report, "") << "nothing failed";
  // Every page that led to the old target must now lead to the new one, and no other page may have
  // gained such a link.
  EXPECT_EQ(PagesLinking("contact\\.html"), std::vector<std::string>{});
  EXPECT_EQ(PagesLinking("visit\\.html"), linking);
}

TEST_F(SiteChangeLinksDialogTest, ATargetNoFileLinksToIsToldAndTheDialogStaysOpen) {
  CStringArray roots;
  roots.Add(Local(""));
  int pending = 0;
  int entries = 0;
  // The cache is read before the dialog opens. While it is unread, a move may still count as work
  // because its file might turn up, and the message that nothing links there would not come.
  manager_->BeginScan(&roots, 0, pending, entries, false);
  while (manager_->ScanStep(10, pending, entries, false)) {
  }
  while (manager_->ParseNextPending(0)) {
  }
  manager_->EndScan();
  static bool stillOpen = false;
  pl::SetDialogAutomation([](HWND shown) {
    // Returns once the message box is answered, so the next line sees whether the dialog outlived
    // it. Cancel then ends the modal loop, which would otherwise go on waiting.
    Fill(shown, u"/nowhere.html", u"http://example.test/");
    stillOpen = IsWindow(shown) && IsWindowVisible(shown);
    SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  manager_->ShowChangeLinksDialog();
  EXPECT_TRUE(stillOpen);
  CString expected;
  FormatNumberedString(expected, 11025, CString(u"/nowhere.html"));
  // Only the last box matters here, and the check that there is one keeps back() valid.
  ASSERT_FALSE(boxes_->Shown().empty());
  EXPECT_EQ(boxes_->Shown().back().text, std::u16string(expected.View()));
}

TEST_F(SiteChangeLinksDialogTest, AnOutsideAddressTargetIsWrittenAsGiven) {
  // A page links the file by the site's own address.
  site_->m_RootURL = u"http://example.test/";
  // This page spells the link as a whole address under the site's root URL, so it is found only if
  // the cache maps that address back to the local file.
  WriteSite("absolute.html", "<html><body><a href=\"http://example.test/contact.html\">c</a></body></html>");
  std::vector<std::string> linking = PagesLinking("contact\\.html");
  // Added by hand, because PagesLinking does not match whole addresses.
  linking.push_back("absolute.html");
  std::sort(linking.begin(), linking.end());
  pl::SetDialogAutomation([](HWND shown) {
    if (GetDlgItem(shown, SiteChangeLinksDialog::kFromEdit)) {
      Fill(shown, u"/contact.html", u"http://example.test/visit.html");
      return;
    }
    if (!GetDlgItem(shown, SiteUpdateDialog::kFileList)) {
      SendMessageW(shown, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return;
    }
    // With the list still hidden the first press makes the dialog read the site, and the press
    // after it starts the update. A list already shown needs only the second.
    if (!IsWindowVisible(GetDlgItem(shown, SiteUpdateDialog::kFileList)))
      SendMessageW(shown, WM_COMMAND, MAKEWPARAM(SiteUpdateDialog::kUpdateButton, BN_CLICKED), 0);
    SendMessageW(shown, WM_COMMAND, MAKEWPARAM(SiteUpdateDialog::kUpdateButton, BN_CLICKED), 0);
  });
  manager_->ShowChangeLinksDialog();

  EXPECT_EQ(PagesLinking("contact\\.html"), std::vector<std::string>{});
  std::vector<std::string> outside;
  // The new target must appear exactly as typed, as a whole address, even in pages that used a
  // relative link before.
  const std::regex link("(?:href|src)=\"http://example\\.test/visit\\.html\"", std::regex::icase);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_ / "site")) {
    if (entry.path().extension() != ".html") continue;
    if (std::regex_search(Read(entry.path()), link))
      outside.push_back(std::filesystem::relative(entry.path(), scratch_ / "site").generic_string());
  }
  std::sort(outside.begin(), outside.end());
  // Covers absolute.html too, which the check for remaining contact.html links cannot see.
  EXPECT_EQ(outside, linking);
}

}  // namespace site_change_links_dialog_test
