// The readers of the two task files. Each runs the markup tokenizer over
// the text of its file in a scratch document that serves the tokenizer
// only; element and attribute names count whatever their case.
#pragma once

#include "platform/base/strings/cstring.h"

struct TaskHelpInfo;

// "tasks.xml": the categories, their tasks and the list's id.
void ReadTaskList(const CString& text, TaskHelpInfo& info);
// "taskslayout.xml": the six templates and the category images.
void ReadTaskLayout(const CString& text, TaskHelpInfo& info);
