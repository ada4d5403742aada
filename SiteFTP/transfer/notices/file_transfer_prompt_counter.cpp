/*
 * Keeps one program-wide nesting count for open prompts; raises and lowers are expected in pairs.
 */
#include "SiteFTP/transfer/notices/file_transfer_prompt_counter.h"

namespace {
int openPrompts = 0;
}  // namespace

void FileTransferPromptCounter::Raise() { ++openPrompts; }

void FileTransferPromptCounter::Lower() {
  if (openPrompts > 0) --openPrompts;
}

int FileTransferPromptCounter::Count() { return openPrompts; }
