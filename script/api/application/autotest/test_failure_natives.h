// The hook an automated test script calls to record a failure: the record
// goes to the test run's results and the program ends at once, as a failed
// run.
#pragma once

#include <span>

#include "platform/base/strings/cstring.h"
#include "script/runtime/js_api.h"

std::span<const JSFunctionSpec> ApplicationTestFailureFunctions();

// The failure record appended to "results.xml": code and text as given,
// each already written with references.
CString TestFailureRecord(const CString& code, const CString& text);
