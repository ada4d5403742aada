/*
 * Checks which parts of a page document are its own and which it shares with other documents, and
 * how it behaves at the ends of its life. The first test compares addresses, so it proves identity
 * and not just equal contents. The others take one document each through a name request, an open
 * and save on a real file, and destruction without any page.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/document/core/corvel_doc_test_support.h"
#include "engine/markup/formatting/source_format_profile.h"
#include "engine/markup/tags/tag_nesting_state.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_handler.h"
#include "engine/model/tag_rules/html_tag_rules.h"

namespace {

class CorvelDocMembers : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse, so the services outlive the folder,
  // and both outlive the documents local to a test body.
  DocumentTestServices services_;
  ScratchFolder scratch_{"corvel_doc_members"};
};

TEST_F(CorvelDocMembers, TwoDocumentsShareOnlyTheProgramWideServices) {
  CorvelDoc first;
  CorvelDoc second;
  EXPECT_EQ(&first.GetRunFactory(), &second.GetRunFactory());
  EXPECT_EQ(&first.GetSourceFormatProfile(), &second.GetSourceFormatProfile());
  EXPECT_EQ(&first.GetSourceFormatProfile(), &ProgramSourceFormatProfile());
  EXPECT_EQ(&first.GetTagNestingState().Rules(), &WritingTagRules());
  EXPECT_EQ(&first.GetTagNestingState().Rules(), &second.GetTagNestingState().Rules());

  EXPECT_NE(&first.GetTagNestingState(), &second.GetTagNestingState());
  EXPECT_NE(&first.GetRunManager(), &second.GetRunManager());
  EXPECT_NE(&first.GetDocState(), &second.GetDocState());
  EXPECT_NE(&first.GetStyleLookupTable(), &second.GetStyleLookupTable());
  EXPECT_NE(&first.GetHistory(), &second.GetHistory());
  EXPECT_NE(&first.GetWritingEncoder(), &second.GetWritingEncoder());
  EXPECT_NE(&first.GetParsingEncoder(), &second.GetParsingEncoder());
}

TEST_F(CorvelDocMembers, TheRunManagerComesWithItsBuiltInHandlers) {
  CorvelDoc doc;
  // Without a handler for INPUT the manager would answer E_NOTIMPL.
  CString name;
  EXPECT_TRUE(SUCCEEDED(doc.GetRunManager().MakeUniqueName(TAG_INPUT, u"field", u"field", name)));
  EXPECT_EQ(name.View(), u"field");
}

TEST_F(CorvelDocMembers, ASaveAsksForValidationAgain) {
  CorvelDoc doc;
  const CString path = scratch_.Write("page.html", "<html><body><p>x</p></body></html>");
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(doc.NeedsValidation(), 1);
  // The two values run opposite ways: storing 1 makes NeedsValidation answer 0, until the save
  // turns it back to 1.
  EXPECT_EQ(doc.SetValidationWord(1), 0);
  EXPECT_EQ(doc.NeedsValidation(), 0);
  ASSERT_TRUE(doc.SaveToFile(path, TRUE));
  EXPECT_EQ(doc.NeedsValidation(), 1);
}

TEST_F(CorvelDocMembers, ADocumentThatWasNeverParsedIsDestroyedCleanly) {
  // Held by pointer so that destruction happens at the reset inside the test body.
  auto doc = std::make_unique<CorvelDoc>();
  EXPECT_EQ(doc->GetBodyRun(), nullptr);
  doc.reset();
}

}  // namespace
