// What the program writes for an automated test run: text files in the
// "RUV_output" folder of the per-user configuration folder, UTF-8 and only
// ever appended to, so that a run never loses what an earlier step wrote.
#pragma once

#include "platform/base/strings/cstring.h"

// Appends the text to the file name in the output folder (in its subfolder
// when one is given). A new file starts with the UTF-8 byte-order mark;
// false when the file cannot be opened.
bool AppendTestOutput(const CString& subfolder, const CString& fileName, const CString& text);

// The test environment record appended to "testenv.xml".
bool WriteTestEnvironment();

// Whether the test run asked to quit on an assertion; only recorded in the
// test environment.
void SetQuitOnAssert(bool on);
bool GetQuitOnAssert();
