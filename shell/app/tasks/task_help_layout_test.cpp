/*
 * Checks that clearing a layout empties each of its texts, by filling them all through a list of
 * pointers first.
 */
#include "shell/app/tasks/task_help_layout.h"

#include <gtest/gtest.h>

namespace {

TEST(TaskHelpLayoutTest, ClearEmptiesAllTwelveTexts) {
  TaskHelpLayout layout;
  CString* texts[] = {
      &layout.main,           &layout.categorySection, &layout.category,        &layout.categorySeparator,
      &layout.task,           &layout.taskSeparator,   &layout.expandedPicture, &layout.collapsedPicture,
      &layout.collapsedWidth, &layout.collapsedHeight, &layout.expandedWidth,   &layout.expandedHeight};
  for (CString* text : texts) *text = u"<p>filled</p>";
  layout.Clear();
  for (CString* text : texts) EXPECT_TRUE(text->IsEmpty());
  // Ties the list to the struct: a thirteenth CString would make the sizes differ and stop the
  // build until the list and the count are updated.
  static_assert(sizeof(TaskHelpLayout) == 12 * sizeof(CString), "every text is in the list above");
}

}  // namespace
