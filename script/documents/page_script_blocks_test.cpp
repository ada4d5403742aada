/*
 * Opens small pages, edits their script blocks and compares the page source written afterwards,
 * using undo to show that a change is a single step. Locked pages are imitated by a region guard
 * that reports every range as locked. Message boxes are caught by a service hook and counted,
 * which separates refusals that are told from silent ones.
 */
#include "script/documents/page_script_blocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/document/regions/doc_region_guard.h"
#include "engine/model/names/tag_ids.h"
#include "platform/win/system/message_box.h"
#include "script/documents/page_test_fixture.h"
#include "script/runtime/script_host.h"

namespace script_test {
namespace {

// Every range meets a locked region, as in a template instance whose head
// the template holds.
class AllLocked final : public LockedRegionQueries {
 public:
  int ClipRangeToEditable(RunRange*, int, int, int, int) override { return 3; }
  bool ExtendRangeOverLockedObjects(RunRange*) override { return false; }
  // Answers true without filling the list: the caller learns that the range is locked but gets no
  // runs for it.
  bool CollectIntersecting(const RunRange&, std::vector<::Run*>*) const override { return true; }
};

class AllLockedGuard final : public DocRegionGuard {
 public:
  void Rebuild(::Run*) override {}
  bool HasLockedRegions() const override { return true; }
  void NoteRangeChange(const RunRange&, int, int) override {}
  void CheckChanges(const RunRange&, LockedChangeFlags*) override {}
  LockedRegionQueries* Regions() override { return &regions_; }

 private:
  // Owned by the guard, so the pointer Regions hands out is good for as long as the guard lives.
  AllLocked regions_;
};

// Points to the running test's messages_, because the hook is a lambda without captures and can't
// reach the fixture.
std::vector<CString>* g_messages = nullptr;

class PageScriptBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_messages = &messages_;
    GetScriptHostServices().messageBox = [](const CString& text, UINT) {
      g_messages->push_back(text);
      return IDOK;
    };
  }
  void TearDown() override {
    // Resetting the services removes the hook before its pointer becomes null; a later message
    // would otherwise be pushed through null.
    GetScriptHostServices() = ScriptHostServices();
    g_messages = nullptr;
  }
  // Locks the document that is open now, so the tests call it again after opening another page.
  void LockEverything() { page_.Doc()->SetRegionGuard(std::make_unique<AllLockedGuard>()); }
  static bool Holds(const std::string& source, const std::string& part) {
    return source.find(part) != std::string::npos;
  }

  OpenedPage page_{"page_script_blocks"};
  std::vector<CString> messages_;
};

// The first function's string holds an escaped quote and a "}", which would end the function too
// early if quotes weren't followed. The second name begins with the first, so a search by prefix
// would confuse the two.
constexpr char kTwoFunctions[] =
    "<html><head><title>t</title><script language=\"JavaScript\">\n<!--\n"
    "function QV_a() { var s = 'it\\'s }'; return s; }\n\n\nfunction QV_ab() { return 2; }\n//-->\n"
    "</script></head><body><p>x</p></body></html>";

TEST_F(PageScriptBlocksTest, RemovingTheOnlyFunctionRemovesTheBlockAsOneStep) {
  const std::string page = "<html><head><title>t</title><script>function QV_a() {}</script></head><body></body></html>";
  CorvelDoc* doc = page_.Open(page);
  const std::string before = page_.Source();
  RemoveFunctionFromDocument(doc, u"QV_a");
  EXPECT_FALSE(Holds(page_.Source(), "<script")) << page_.Source();
  EXPECT_TRUE(doc->IsModified());
  // One undo has to bring back the whole block, though the removal also set the modified flag and
  // opened a range edit of its own.
  ASSERT_EQ(page_.UndoOnce(), S_OK);
  EXPECT_EQ(page_.Source(), before);
}

TEST_F(PageScriptBlocksTest, RemovingOneOfTwoKeepsTheOtherBetweenSingleLineBreaks) {
  CorvelDoc* doc = page_.Open(kTwoFunctions);
  RemoveFunctionFromDocument(doc, u"QV_a");
  // One break stood before the removed function and three after it; one of these four is left. The
  // other break after "<!--" is the one ReplaceContent's new wrapper brings.
  EXPECT_TRUE(Holds(page_.Source(),
                    "<script language=\"JavaScript\">\n<!--\n\nfunction QV_ab() { return 2; }\n//-->\n"
                    "</script>"))
      << page_.Source();
  // A name that only begins with the wanted one is not it.
  const std::string after = page_.Source();
  RemoveFunctionFromDocument(doc, u"QV_");
  EXPECT_EQ(page_.Source(), after);
}

TEST_F(PageScriptBlocksTest, ABlockWithASourceFileKeepsItsTags) {
  CorvelDoc* doc =
      page_.Open("<html><head><script src=\"a.js\">function QV_a() {}</script></head><body></body></html>");
  RemoveFunctionFromDocument(doc, u"QV_a");
  // The inline text is gone while the tags and their SRC stay, since the file is still wanted.
  EXPECT_TRUE(Holds(page_.Source(), "<script src=\"a.js\"></script>")) << page_.Source();
}

TEST_F(PageScriptBlocksTest, AnUnfollowableTextOrALockedBlockChangesNothing) {
  // The quote before "open" is never closed, so where QV_b begins and ends can't be told and the
  // block has to stay as it is.
  const std::string unclosed =
      "<html><head><script>var s = \"open;\nfunction QV_b() {}</script></head><body></body></html>";
  CorvelDoc* doc = page_.Open(unclosed);
  std::string before = page_.Source();
  RemoveFunctionFromDocument(doc, u"QV_b");
  EXPECT_EQ(page_.Source(), before);

  doc = page_.Open(kTwoFunctions);
  LockEverything();
  before = page_.Source();
  RemoveFunctionFromDocument(doc, u"QV_a");
  EXPECT_EQ(page_.Source(), before);
  EXPECT_EQ(AddScriptToHead(doc, u"function QV_n() {}"), 0);
  EXPECT_EQ(page_.Source(), before);
  // The count covers both calls above: RemoveFunctionFromDocument refused silently and
  // AddScriptToHead showed the one message.
  EXPECT_EQ(messages_.size(), 1U) << "the refused change of a locked block is told";

  doc = page_.Open("<html><head><title>t</title></head><body></body></html>");
  LockEverything();
  before = page_.Source();
  // With no script block in the head, the locked end of the head is what refuses the text.
  // messages_ isn't emptied in between, so the count staying at 1 means no new message.
  EXPECT_EQ(AddScriptToHead(doc, u"function QV_n() {}"), 0);
  EXPECT_EQ(page_.Source(), before);
  EXPECT_EQ(messages_.size(), 1U) << "a locked insertion place is refused without a word";
}

TEST_F(PageScriptBlocksTest, AddingToTheHeadJoinsTheFirstJavaScriptBlock) {
  CorvelDoc* doc = page_.Open(
      "<html><head><script src=\"lib.js\"></script><script>\n<!--\nvar a = 1;  \n//-->\n</script>"
      "</head><body></body></html>");
  // The block with SRC comes first but is passed over. The blanks around the new text and the two
  // after "var a = 1;" are trimmed away.
  EXPECT_EQ(AddScriptToHead(doc, u"  function QV_n() {}\n"), 1);
  EXPECT_TRUE(Holds(page_.Source(), "<script>\n<!--\n\nvar a = 1;\n\nfunction QV_n() {}\n//-->\n</script>"))
      << page_.Source();
  ASSERT_EQ(page_.UndoOnce(), S_OK);
  // The two trailing blanks are back, so undo restores the old content itself and not a tidied
  // form of it.
  EXPECT_TRUE(Holds(page_.Source(), "var a = 1;  \n//-->")) << page_.Source();
}

TEST_F(PageScriptBlocksTest, AHeadWithOnlyVBScriptGetsANewJavaScriptBlockAtItsEnd) {
  CorvelDoc* doc =
      page_.Open("<html><head><title>t</title><script language=\"VBScript\">x = 1</script></head><body></body></html>");
  EXPECT_EQ(AddScriptToHead(doc, u"function QV_n() {}"), 1);
  const std::string source = page_.Source();
  const size_t added = source.find(
      "<script language=\"JavaScript\" type=\"text/JavaScript\">\n<!--\n"
      "function QV_n() {}\n//-->\n</script>");
  EXPECT_NE(added, std::string::npos) << source;
  // The two position checks place the new block after the VBScript one and still inside the head.
  EXPECT_LT(source.find("VBScript"), added);
  EXPECT_LT(added, source.find("</head>"));
}

TEST_F(PageScriptBlocksTest, EventHandlersAreAskedByTheirNameAndTheTextsCase) {
  CorvelDoc* doc = page_.Open(
      "<html><body><p title=\"QV_a()\" ONCLICK=\"QV_b(1)\">x</p><img src=\"a.gif\" onLoad=\"QV_c()\"></body></html>");
  const struct {
    // "QV_a" stands in a title and "a.gif" in a src, neither of which is a handler; "qv_b" differs
    // from the handler's text in case. The attribute names are written ONCLICK and onLoad to show
    // that their own case doesn't matter.
    const char16_t* text;
    bool used;
  } cases[] = {{u"QV_b(", true}, {u"QV_c", true}, {u"QV_a", false}, {u"qv_b", false}, {u"a.gif", false}};
  for (const auto& c : cases) EXPECT_EQ(IsTextUsedByEventHandlers(doc, c.text), c.used) << pl::ToUtf8(c.text);
}

TEST_F(PageScriptBlocksTest, ARunsSourceIsItsWrittenMarkup) {
  CorvelDoc* doc = page_.Open("<html><body><p class=\"c\">x <b>y</b></p>\n\n<p>z</p></body></html>");
  CString source;
  ::Run* paragraph = doc->GetBodyRun()->GetFirstChild();
  while (paragraph && !paragraph->IsTagged()) paragraph = paragraph->NextRaw();
  // The body may begin with text runs, so the loop above goes on to the first element.
  ASSERT_NE(paragraph, nullptr);
  GetRunSourceText(paragraph, doc, source);
  // The inner tags belong to the run's markup, but the blank line and the paragraph after it do
  // not.
  EXPECT_EQ(pl::ToUtf8(source.View()), "<p class=\"c\">x <b>y</b></p>");
}

}  // namespace
}  // namespace script_test
