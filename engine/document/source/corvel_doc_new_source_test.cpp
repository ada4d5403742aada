/*
 * Opens a small page from a scratch file, replaces its whole source through
 * ReplaceContentFromNewSource and checks the text written back. The fixture loads a fresh
 * three-paragraph page before each test, so run pointers, undo count and modified flag can be
 * compared across the call. The table test opens a document of its own for each case and looks at
 * the line breaks the replacement adds.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/utf.h"

namespace {

class CorvelDocNewSource : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", kPage))); }

  std::string Source() { return SourceOf(doc_); }

  ::Run* Paragraph(int index) {
    // Only TAG_P children are counted, since seen++ runs after the tag has matched: for index 2
    // the first two paragraphs raise seen to 2 and the third is returned.
    int seen = 0;
    for (::Run* run = doc_.GetBodyRun()->FirstChildRaw(); run; run = run->NextRaw()) {
      if (run->tag == TAG_P && seen++ == index) return run;
    }
    return nullptr;
  }

  static constexpr const char* kPage = "<html><body><p>one</p><p>two</p><p>three</p></body></html>";
  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_new_source"};
  CorvelDoc doc_;
};

TEST_F(CorvelDocNewSource, ChangedPartIsReplacedAsOneUndoableStep) {
  ::Run* first = Paragraph(0);
  ::Run* last = Paragraph(2);
  const int steps = doc_.GetHistory().UndoCount();

  ASSERT_TRUE(doc_.ReplaceContentFromNewSource(u"<html><body><p>one</p><p>2</p><p>three</p></body></html>"));

  EXPECT_EQ(Source(), "<html><body><p>one</p><p>2</p><p>three</p></body></html>");
  EXPECT_EQ(Paragraph(0), first) << "unchanged runs keep their identity";
  EXPECT_EQ(Paragraph(2), last);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), steps + 1);
  EXPECT_TRUE(doc_.IsModified());
  // One Undo must bring back the whole text, so the differ's own edit has to nest inside the one
  // ReplaceContentFromSource opens.
  ASSERT_EQ(doc_.Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(Source(), kPage);
}

// Unchanged markup still answers true, because only kSourceParseFailed counts as failure; the call
// returns before it opens an edit or sets the modified flag.
TEST_F(CorvelDocNewSource, SameMarkupChangesNothing) {
  const int steps = doc_.GetHistory().UndoCount();
  ASSERT_TRUE(doc_.ReplaceContentFromNewSource(kPage));
  EXPECT_EQ(Source(), kPage);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), steps);
  EXPECT_FALSE(doc_.IsModified());
}

// A region that changes the markup only in form (a PHP block replaced by a
// PHP block) commits without reformatting, on both sides of the change; a
// region that changes the markup in substance has its new runs laid out as
// the source format says.
TEST_F(CorvelDocNewSource, OnlyRegionsThatChangeTheMarkupAreReformatted) {
  struct Case {
    const char* name;
    const char* page;
    const char* replacement;
    // Expected text afterwards; for the new paragraph and table it differs from the replacement by
    // the line breaks and indents around the new runs.
    const char* source;
  };
  const Case cases[] = {
      {"a PHP block for a PHP block", "<html><body><p>a</p><?php echo 1; ?><p>b</p></body></html>",
       "<html><body><p>a</p><?php echo 2; ?><p>b</p></body></html>",
       "<html><body><p>a</p><?php echo 2; ?><p>b</p></body></html>"},
      {"a new paragraph", "<html><body><p>a</p><p>b</p></body></html>",
       "<html><body><p>a</p><p>new</p><p>b</p></body></html>",
       "<html><body><p>a</p>\n<p>new</p>\n<p>b</p></body></html>"},
      {"a new table", "<html><body><p>a</p><p>b</p></body></html>",
       "<html><body><p>a</p><table><tr><td>x</td></tr></table><p>b</p></body></html>",
       "<html><body><p>a</p>\n<table>\n  <tr>\n    <td>x</td>\n  </tr>\n</table>\n<p>b</p></body></html>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CorvelDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(scratch_.Write("case.html", c.page)));
    ASSERT_TRUE(doc.ReplaceContentFromNewSource(CString(pl::FromUtf8(c.replacement).c_str())));
    EXPECT_EQ(SourceOf(doc), c.source);
  }
}

}  // namespace
