#include <gtest/gtest.h>

#include <string>

#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

class CorvelDocNewSource : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(doc_.OnOpenDocument(scratch_.Write("page.html", kPage))); }

  std::string Source() { return SourceOf(doc_); }

  ::Run* Paragraph(int index) {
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
  ASSERT_EQ(doc_.Undo(RunRange(), 0), S_OK);
  EXPECT_EQ(Source(), kPage);
}

TEST_F(CorvelDocNewSource, SameMarkupChangesNothing) {
  const int steps = doc_.GetHistory().UndoCount();
  ASSERT_TRUE(doc_.ReplaceContentFromNewSource(kPage));
  EXPECT_EQ(Source(), kPage);
  EXPECT_EQ(doc_.GetHistory().UndoCount(), steps);
  EXPECT_FALSE(doc_.IsModified());
}

}  // namespace
