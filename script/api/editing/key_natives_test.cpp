// The editing-key rows of the Document object: moves handed to the view
// selection's key motions (recorded by a stand-in), deletion on real pages.
#include <string>
#include <vector>

#include "script/api/editing/key_natives.h"
#include "script/api/view_test_fixture.h"

namespace {

using api_test::ViewNativesTest;

// One recorded call to a slot. The defaulted equality lets whole lists of calls be compared at
// once.
struct Motion {
  std::string kind;
  UINT key;
  UINT repeat;
  bool extend;
  bool control;
  bool operator==(const Motion&) const = default;
};
// The slots are plain function pointers, which a lambda with a capture cannot become, so the
// recorders reach the running test's list through this pointer.
std::vector<Motion>* g_motions = nullptr;

// Fills the four move slots with recorders before each test, so a move adds an entry to motions_
// instead of moving a caret.
class KeyNativesTest : public ViewNativesTest {
 protected:
  void SetUp() override {
    ViewNativesTest::SetUp();
    g_motions = &motions_;
    KeyMoveNeighbours& moves = GetKeyMoveNeighbours();
    moves.arrowKey = [](CView*, UINT key, UINT repeat, bool extend, bool control) {
      g_motions->push_back({"arrow", key, repeat, extend, control});
    };
    moves.pageKey = [](CView*, UINT key, UINT repeat, bool extend, bool control) {
      g_motions->push_back({"page", key, repeat, extend, control});
    };
    // The home and end slots get no key or repeat, so 0 and 1 stand in to give the entries one
    // shape.
    moves.homeKey = [](CView*, bool extend, bool control) { g_motions->push_back({"home", 0, 1, extend, control}); };
    moves.endKey = [](CView*, bool extend, bool control) { g_motions->push_back({"end", 0, 1, extend, control}); };
  }
  void TearDown() override {
    // motions_ goes away with the fixture, so the pointer must not outlive it.
    g_motions = nullptr;
    ViewNativesTest::TearDown();
  }
  std::vector<Motion> motions_;
};

// Ties each script name to its slot, key and flags. arrowRight(3, true) must arrive as three calls
// with a repeat of 1, not one call with 3, and a count of 0 or -2 as no call.
TEST_F(KeyNativesTest, MovesAreTheKeysOfTheViewSelection) {
  CorvelDoc* page = OpenPage("moves.htm", "<html><body><p>one two</p></body></html>");
  const struct {
    const char16_t* script;
    std::vector<Motion> expected;
  } cases[] = {
      {u"document.arrowRight(3, true)",
       {{"arrow", 0x27, 1, true, false}, {"arrow", 0x27, 1, true, false}, {"arrow", 0x27, 1, true, false}}},
      {u"document.arrowLeft()", {{"arrow", 0x25, 1, false, false}}},
      {u"document.arrowUp(1)", {{"arrow", 0x26, 1, false, false}}},
      {u"document.arrowDown(2)", {{"arrow", 0x28, 1, false, false}, {"arrow", 0x28, 1, false, false}}},
      {u"document.nextWord()", {{"arrow", 0x27, 1, false, true}}},
      {u"document.previousWord(1, true)", {{"arrow", 0x25, 1, true, true}}},
      {u"document.nextParagraph()", {{"arrow", 0x28, 1, false, true}}},
      {u"document.previousParagraph()", {{"arrow", 0x26, 1, false, true}}},
      {u"document.pageUp()", {{"page", 0x21, 1, false, false}}},
      {u"document.pageDown(1, true)", {{"page", 0x22, 1, true, false}}},
      {u"document.startOfLine()", {{"home", 0, 1, false, false}}},
      {u"document.startOfDocument(true)", {{"home", 0, 1, true, true}}},
      {u"document.endOfLine(true)", {{"end", 0, 1, true, false}}},
      {u"document.endOfDocument(true)", {{"end", 0, 1, true, true}}},
      {u"document.arrowRight(0)", {}},
      {u"document.arrowRight(-2)", {}},
  };
  for (const auto& c : cases) {
    motions_.clear();
    Evaluate(page, c.script);
    EXPECT_EQ(motions_, c.expected) << api_test::Utf8(CString(c.script));
  }
  // A word where the count belongs must fail with an error that names the function.
  const std::string error = Evaluate(page, u"document.pageDown('x')", false);
  EXPECT_NE(error.find("pageDown"), std::string::npos) << error;
}

// The caret sits between the o and the n of "one": deleteKey(2) takes the n and the e, and
// backspaceKey(1) takes the o. A count of 0 leaves the text whole.
TEST_F(KeyNativesTest, DeletionForwardAndBackward) {
  const struct {
    const char16_t* script;
    const char* expected;
  } cases[] = {
      {u"document.deleteKey(2)", "<p>o two</p>"},
      {u"document.deleteKey()", "<p>oe two</p>"},
      {u"document.backspaceKey(0)", "<p>one two</p>"},
      {u"document.backspaceKey(1)", "<p>ne two</p>"},
  };
  for (const auto& c : cases) {
    // Each case opens the page afresh, or one deletion would change the text the next expects.
    CorvelDoc* page = OpenPage("delete.htm", "<html><body><p>one two</p></body></html>");
    Select(page, "ne two", "ne two");
    Evaluate(page, c.script);
    EXPECT_NE(Source(page).find(c.expected), std::string::npos) << api_test::Utf8(CString(c.script)) << Source(page);
    Close(page);
  }
}

TEST_F(KeyNativesTest, APageWithoutItsEditingViewFailsSilently) {
  CorvelDoc* page = OpenPage("frameset.htm", "<html><body><p>one two</p></body></html>");
  shown_.absent = true;
  for (const char16_t* script :
       {u"document.arrowLeft()", u"document.arrowRight(3, true)", u"document.arrowUp()", u"document.arrowDown()",
        u"document.previousWord()", u"document.nextWord()", u"document.previousParagraph()",
        u"document.nextParagraph()", u"document.pageUp()", u"document.pageDown()", u"document.startOfLine()",
        u"document.startOfDocument()", u"document.endOfLine()", u"document.endOfDocument(true)",
        u"document.deleteKey(2)", u"document.backspaceKey()"}) {
    // The text after the call becomes the result if the script gets that far, so its absence shows
    // that the native stopped the script.
    const std::string result = Evaluate(page, (CString(script) + u"; 'went on'").GetString(), false);
    EXPECT_EQ(result.find("went on"), std::string::npos) << api_test::Utf8(CString(script));
    EXPECT_EQ(result.find("3049"), std::string::npos) << result;
  }
  // The moves gave up before reaching a slot, and the deletions before touching the text.
  EXPECT_TRUE(motions_.empty());
  EXPECT_NE(Source(page).find("<p>one two</p>"), std::string::npos);
}

}  // namespace
