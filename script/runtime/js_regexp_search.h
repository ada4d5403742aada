// A regular-expression search of the natives, the expression written as a
// script literal ("/pattern/flags").
#pragma once

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

struct JSRegExpRequest {
  CString text;
  CString expression;  // "/pattern/flags"
  int start = -1;      // -1 searches from the beginning
  int* matchLength = nullptr;
  CStringArray* groups = nullptr;  // replaced by the match's groups
};

// The match position, or -1 when nothing (non-empty) matched or the engine
// could not take the texts, -2 when the pattern does not compile.
int JSRegExpSearch(const JSRegExpRequest& request);
