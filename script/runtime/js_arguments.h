// A command's argument text split into its arguments at top-level commas (a
// comma inside quotes, parentheses, braces or comments does not split).
#pragma once

#include "platform/base/collections/carray.h"
#include "platform/base/strings/cstring.h"

struct JSArgumentInfo {
  CString text;  // as written, not trimmed
  int offset;    // in the text it was taken from; negative when unknown
  int length;
};

class JSArgumentArray : public CArray<JSArgumentInfo, JSArgumentInfo&> {
 public:
  // offset is the position of the text in its source, -1 when unknown.
  JSArgumentArray(const CString& text, int offset);

  const CString& WholeText() const { return whole_; }
  // The arguments joined by ",".
  CString JoinArguments() const;

 private:
  CString whole_;
};
