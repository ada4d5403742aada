// Formatting the source of a selection from a script.
#include <string>
#include <vector>

#include "engine/model/history/edit_descriptor.h"
#include "engine/model/history/edit_listener.h"
#include "engine/model/runs/run.h"
#include "script/api/api_test_fixture.h"
#include "script/api/routines/script_reformat.h"

namespace {

using api_test::ScriptApiTest;

TEST_F(ScriptApiTest, ReformattingASelectionIsOneStepEndingOnTheSelection) {
  CorvelDoc* page = OpenPage("format.htm", "<html><body><p>one</p><p>two</p></body></html>");
  ::Run* first = page->GetBodyRun()->GetFirstChild();
  ::Run* second = first->NextRaw();
  RunRange formatted;
  formatted.SetRunSpan(first, second);
  RunRange selection;
  // One character inside the first paragraph, so that the selection's commit can be told from the
  // formatted range's.
  selection.Set(first->GetFirstChild(), 1, first->GetFirstChild(), 2, 1);
  api_test::EditRecorder edits;
  EditListenerNode* node = nullptr;
  ASSERT_EQ(page->AddListener(&edits, 0, &node), S_OK);
  // Neither 0 nor the 1 set during the call, so finding 3 afterwards shows that the caller's count
  // was put back.
  page->SetDeferredUpdateCount(3);
  ReformatScriptRange(*page, selection, formatted);
  // The recorder is a local of this test, so the page must let go of it before it ends.
  page->RemoveListener(&edits);
  EXPECT_EQ(page->GetDeferredUpdateCount(), 3);
  page->SetDeferredUpdateCount(0);
  // A single opcode, though several ranges are committed: they share one edit.
  EXPECT_EQ(edits.opcodes, std::vector<int>{91});
  // The formatted range first, the selection last.
  ASSERT_GE(edits.committed.size(), 2u);
  EXPECT_TRUE(edits.committed.front() == formatted);
  EXPECT_TRUE(edits.committed.back() == selection);
  RunRange now;
  page->GetSelection(&now);
  EXPECT_TRUE(now == selection);
}

}  // namespace
