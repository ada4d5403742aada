// The state one Delete of the file browser shares with every folder it
// empties: the last answer of the read-only question and the files gone.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"
#include "siteviews/files/commands/read_only_delete_question.h"

struct LocalDeleteRun {
  // Before the first question: ask.
  ReadOnlyDeleteAnswer readOnlyAnswer = ReadOnlyDeleteAnswer::kYes;
  bool stopped = false;
  std::vector<CString> deletedFiles;
};
