// The problems a parse reports: each names the operation that found it, the
// message (a numbered UI text or a named UI string key) and the message's
// arguments, with the line and offset where it stands, so that the error log
// can word it in the user's language.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct ParseError {
  CString operation;   // e.g. "InsertInvalidMarkupRun"
  int messageId = 0;   // numbered UI text, 0 when messageKey names it
  CString messageKey;  // UI string key, empty when messageId names it
  // With neither id nor key, arguments[0] is the message as its reporter
  // worded it.
  std::vector<CString> arguments;
  int errorCode = -1;    // the verbatim run's code, -1 for other problems
  int line = 0;          // from 1; 0 when unknown
  int offset = -1;       // characters from the start of the text
  bool rewrite = false;  // a fix-up changed the markup here
};

class ParseErrorList {
 public:
  void Add(ParseError error) { errors_.push_back(std::move(error)); }
  void Clear() { errors_.clear(); }
  int GetCount() const { return static_cast<int>(errors_.size()); }
  bool IsEmpty() const { return errors_.empty(); }
  const ParseError& GetAt(int index) const { return errors_[static_cast<size_t>(index)]; }
  const std::vector<ParseError>& Errors() const { return errors_; }

 private:
  std::vector<ParseError> errors_;
};
