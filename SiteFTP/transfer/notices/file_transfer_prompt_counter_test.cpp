/*
 * Drives the shared count up and down: two raises and three lowers end at 0, so the next raise
 * gives 1 and not 0.
 */
#include "SiteFTP/transfer/notices/file_transfer_prompt_counter.h"

#include <gtest/gtest.h>

TEST(FileTransferPromptCounter, NestsAndAStrayLowerCannotTakeItBelowZero) {
  FileTransferPromptCounter::Raise();
  FileTransferPromptCounter::Raise();
  EXPECT_EQ(FileTransferPromptCounter::Count(), 2);
  for (int i = 0; i < 3; ++i) FileTransferPromptCounter::Lower();
  EXPECT_EQ(FileTransferPromptCounter::Count(), 0);
  FileTransferPromptCounter::Raise();
  EXPECT_EQ(FileTransferPromptCounter::Count(), 1);
  // The count outlives the test, so it is brought back to zero.
  FileTransferPromptCounter::Lower();
}
