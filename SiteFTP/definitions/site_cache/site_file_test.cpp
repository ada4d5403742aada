/*
 * Drives single site file nodes through the manager that hands them out. A test writes real files
 * into a scratch site, asks the manager for a node and usually calls Update, then checks the
 * node's flags, link lists, title or anchors. In these tests a true first argument to Update
 * parses the page, while false only compares the node with the file on disk. File times are set by
 * hand relative to a base time, so staleness does not depend on how fast the test runs.
 */
#include "SiteFTP/definitions/site_cache/site_file.h"

#include <chrono>
#include <filesystem>

#include "SiteFTP/definitions/site_cache/site_cache_test_support.h"
#include "platform/win/windows/window.h"
#include "platform/win/windows/window_class.h"

namespace {

using namespace site_cache_testing;
namespace fs = std::filesystem;

// What the registered window is told, with the outgoing link count of the
// node at that moment.
std::vector<std::pair<UINT, size_t>>& Told() {
  // The window procedure and the tests share this list, and it lives as long as the process, so a
  // test clears it just before the step it measures.
  static std::vector<std::pair<UINT, size_t>> told;
  return told;
}

LRESULT CALLBACK RecordLinkMessages(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == SiteFile::kLinksChangingMessage || message == SiteFile::kLinksChangedMessage) {
    // The count is taken while the message is handled, not afterwards, which is what lets a test
    // tell links still in place from links already dropped.
    Told().emplace_back(message, reinterpret_cast<SiteFile*>(wParam)->Outgoing().size());
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

class SiteFileTest : public SiteCacheTest {
 protected:
  void SetUp() override {
    SiteCacheTest::SetUp();
    manager_ = Manager();
  }
  void TearDown() override {
    // Pairs with the Manager() call in SetUp and comes before the base teardown, so the manager is
    // let go while the fixture still stands.
    manager_->Release();
    SiteCacheTest::TearDown();
  }
  SiteFile* Page(const std::string& relative) { return manager_->GetFileForLocalPath(Local(relative), false); }
  // The file's time moved to a whole second plus the given part of one.
  void SetTime(const std::string& relative, std::chrono::seconds whole, std::chrono::milliseconds part) {
    // Counts from base_, so TouchBase has to run first in the test.
    fs::last_write_time(scratch_ / ("site/" + relative), base_ + whole + part);
  }
  void TouchBase(const std::string& relative) {
    // Rounding down leaves room for a part of a second: a file written at 12.7 gets base 12.0, and
    // 600 ms more is 12.6, still second 12. From 12.7 it would be 13.3, a newer second.
    base_ = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(scratch_ / ("site/" + relative)));
    fs::last_write_time(scratch_ / ("site/" + relative), base_);
  }

  SiteMgr* manager_ = nullptr;
  fs::file_time_type base_;
};

TEST_F(SiteFileTest, TheKindComesFromTheTextAfterTheLastDot) {
  // Indexed by the kind, so its order must follow the kind numbers; kinds 0 and 2 share an icon.
  constexpr int kSecondSetVariants[] = {6194, 6179, 6194, 6196, 6191, 6181, 6186};
  // The endings match in either case. In "old.site/readme" the last dot belongs to the folder, so
  // the name counts as having no ending and gets 6, like "README".
  const struct {
    const char16_t* name;
    int kind;
  } cases[] = {
      {u"images/logo.JPG", 3}, {u"style.CSS", 1}, {u"feed.xml", 2}, {u"README", 6},    {u"old.site/readme", 6},
      {u"index.htm", 0},       {u"intro.swf", 4}, {u"clip.dcr", 5}, {u"notes.zip", 6}, {u"schema.XSD", 2},
  };
  for (const auto& c : cases) {
    SiteFile* node = manager_->GetFile(c.name, false);
    EXPECT_EQ(node->GetLinkKind(), c.kind) << Utf8(c.name);
    EXPECT_EQ(node->GetIconId(true, false), kSecondSetVariants[c.kind]) << Utf8(c.name);
    EXPECT_EQ(node->CanHaveLinks(), c.kind == 0 || c.kind == 1 || c.kind == 4) << Utf8(c.name);
  }
}

TEST_F(SiteFileTest, AServerMarkupNameIsPresentNeverParsedNorCloaked) {
  site_->m_CloakByPattern = true;
  // The pattern fits the ending of both names below, so only the server markup can account for the
  // different answers.
  site_->m_CloakedPatterns = {CString(u".htm")};
  WriteSite("plain.htm", "<a href=\"x.htm\">x</a>");
  SiteFile* dynamic = manager_->GetFile(u"<%=folder%>/page.htm", false);
  ASSERT_TRUE(dynamic->GetFlags() & SiteFile::kServerMarkupName);
  EXPECT_TRUE(dynamic->IsExternalOrDynamic());
  EXPECT_TRUE(dynamic->Exists());
  // A parse is asked for, yet the result is 0 and the parsed flag stays clear.
  EXPECT_EQ(dynamic->Update(true, 0, false, false, false), 0);
  EXPECT_FALSE(dynamic->GetFlags() & SiteFile::kLinksParsed);
  EXPECT_FALSE(dynamic->IsCloaked());
  EXPECT_TRUE(Page("plain.htm")->IsCloaked()) << "the same ending cloaks a plain name";
  // Templates and library items are never cloaked.
  site_->m_CloakedPatterns = {CString(u".dwt")};
  EXPECT_FALSE(manager_->GetFile(u"Templates/main.dwt", false)->IsCloaked());
}

TEST_F(SiteFileTest, AVanishedFileLosesItsLinksBetweenTheTwoNotices) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = &RecordLinkMessages;
  windowClass.lpszClassName = u"SiteFileLinkObserver";
  RegisterClassW(&windowClass);
  HWND observer = CreateWindowExW(0, u"SiteFileLinkObserver", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(observer, nullptr);
  // Registered before the page is parsed, so the parse may already send messages to the window.
  SiteFile::AddLinkObserver(observer);
  WriteSite("page.htm", "<a href=\"a.htm\">a</a><img src=\"b.gif\">");
  SiteFile* page = Page("page.htm");
  EXPECT_EQ(page->Update(true, 0, false, false, false), 1);
  EXPECT_EQ(page->Outgoing().size(), 2u);
  // Drops whatever the first parse reported, leaving only the messages caused by the missing file.
  Told().clear();
  fs::remove(scratch_ / "site/page.htm");
  // No parse is requested: noticing that the file is gone is enough to empty the outgoing list.
  page->Update(false, 0, false, false, false);
  EXPECT_FALSE(page->GetFlags() & SiteFile::kPresent);
  EXPECT_EQ(page->GetSize(), 0);
  EXPECT_TRUE(page->Outgoing().empty());
  // The first notice still sees both links and the second sees none, so an observer can look at
  // the old links before they go.
  EXPECT_EQ(Told(), (std::vector<std::pair<UINT, size_t>>{{SiteFile::kLinksChangingMessage, 2},
                                                          {SiteFile::kLinksChangedMessage, 0}}));
  // Unregistered before the window is destroyed, so no later notice goes to a dead handle.
  SiteFile::RemoveLinkObserver(observer);
  DestroyWindow(observer);
}

TEST_F(SiteFileTest, OnlyANewerSecondMakesAParsedPageStale) {
  WriteSite("page.htm", "<a href=\"a.htm\">a</a>");
  TouchBase("page.htm");
  SiteFile* page = Page("page.htm");
  page->Update(true, 0, false, false, false);
  ASSERT_TRUE(page->GetFlags() & SiteFile::kLinksParsed);
  // With the base at second 100 the file moves to 100.6, 70 and 105. All cases use the same node,
  // and the stale one has to come last because the others expect the page to be still parsed.
  const struct {
    std::chrono::seconds whole;
    std::chrono::milliseconds part;
    bool stale;
  } cases[] = {{std::chrono::seconds(0), std::chrono::milliseconds(600), false},
               {std::chrono::seconds(-30), std::chrono::milliseconds(0), false},
               {std::chrono::seconds(5), std::chrono::milliseconds(0), true}};
  for (const auto& c : cases) {
    SetTime("page.htm", c.whole, c.part);
    page->Update(false, 0, false, false, false);
    EXPECT_EQ((page->GetFlags() & SiteFile::kLinksStale) != 0, c.stale) << c.whole.count();
    EXPECT_EQ((page->GetFlags() & SiteFile::kLinksParsed) != 0, !c.stale) << c.whole.count();
  }
  // The next parse takes the links of the file as it is now.
  WriteSite("page.htm", "<a href=\"c.htm\">c</a><a href=\"d.htm\">d</a>");
  // Nine seconds lies past the five of the last case, so the rewritten file is newer than anything
  // the node has seen.
  SetTime("page.htm", std::chrono::seconds(9), std::chrono::milliseconds(0));
  EXPECT_EQ(page->Update(true, 0, false, false, false), 1);
  // Two, not three: the links of the new text replace the earlier one to a.htm.
  EXPECT_EQ(page->Outgoing().size(), 2u);
  EXPECT_FALSE(page->GetFlags() & SiteFile::kLinksStale);
}

TEST_F(SiteFileTest, TheTitleIsReadOnceAndOnlyFromPages) {
  WriteSite("page.htm", "<html><head><title>  Home  </title></head><body><a name=\"top\">t</a></body></html>");
  TouchBase("page.htm");
  WriteSite("logo.gif", "GIF89a");
  SiteFile* page = Page("page.htm");
  CString title;
  // No Update came before this: asking for the title parses the page, which also fills the anchors
  // checked next. The blanks around the title are trimmed.
  EXPECT_EQ(Utf8(page->GetTitle(title)), "Home");
  ASSERT_EQ(page->GetAnchors().size(), 1u);
  EXPECT_EQ(page->GetAnchors()[0]->Text(), u"#top");
  // Rewritten within the same second: the parsed title stands.
  WriteSite("page.htm", "<html><head><title>Other</title></head></html>");
  // 300 ms past the base is the same whole second, so the node does not see the new text.
  SetTime("page.htm", std::chrono::seconds(0), std::chrono::milliseconds(300));
  EXPECT_EQ(Utf8(page->GetTitle(title)), "Home");
  SiteFile* image = Page("logo.gif");
  EXPECT_TRUE(image->GetTitle(title).IsEmpty());
  EXPECT_FALSE(image->GetFlags() & SiteFile::kLinksParsed);
}

TEST_F(SiteFileTest, ANodeReadBackFromItsArchiveHoldsWhatWasWritten) {
  WriteSite("page.htm",
            "<html><head><title>Home</title></head><body><a name=\"top\">t</a><a name=\"end\">e</a>"
            "<a href=\"other.htm#x\">o</a><img src=\"logo.gif\"></body></html>");
  WriteSite("other.htm", "<a href=\"page.htm\">back</a>");
  SiteFile* page = Page("page.htm");
  page->Update(true, 0, false, false, false);
  Page("other.htm")->Update(true, 0, false, false, false);
  page->SetScanValue(7);
  ASSERT_TRUE(manager_->SaveCache());
  // These values are copied before ClearCache, and page is not used after it; the node is looked
  // up again once the cache is loaded.
  const DWORD flags = page->GetFlags();
  const LONGLONG time = page->GetTime();
  const CString dateText = page->GetDateText();
  manager_->ClearCache();
  ASSERT_EQ(manager_->LoadCache(), 1);
  SiteFile* read = manager_->FindFile(u"page.htm");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetFlags(), flags);
  EXPECT_EQ(read->GetTime(), time);
  EXPECT_EQ(read->GetDateText(), dateText);
  EXPECT_EQ(read->GetScanValue(), 7);
  CString title;
  EXPECT_EQ(Utf8(read->GetTitle(title)), "Home");
  ASSERT_EQ(read->GetAnchors().size(), 2u);
  EXPECT_EQ(read->GetAnchors()[1]->Text(), u"#end");
  std::vector<std::string> targets;
  for (const SiteLink* link : read->Outgoing()) targets.push_back(Utf8(link->GetTarget()->GetPath()));
  // The links come back in page order, and the target of "other.htm#x" is the file without its
  // fragment.
  EXPECT_EQ(targets, (std::vector<std::string>{"other.htm", "logo.gif"}));
  // The incoming side is restored too, from the link that other.htm holds.
  ASSERT_EQ(read->Incoming().size(), 1u);
  EXPECT_EQ(Utf8(read->Incoming()[0]->GetSource()->GetPath()), "other.htm");
}

}  // namespace
