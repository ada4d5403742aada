// Finding spans of server markup in plain texts (addresses, attribute values,
// file names), so that callers copy them unchanged.
#pragma once

#include <string_view>

#include "platform/base/strings/cstring.h"

// Where "#expr#" expressions count. A run-tree context answers from the run's
// ancestors (inside a "bqoutput" or "bqmail" element, or an application-server
// tag itself); no scope means everywhere.
class IServerMarkupScope {
 public:
  virtual bool AllowsHashExpressions() const = 0;

 protected:
  ~IServerMarkupScope() = default;
};

// Each scanner looks at text[pos, limit) (limit -1: the whole text). When its
// kind of span begins at pos it appends the span to out and answers the
// index after it; otherwise -1 and out is unchanged.

// A registered server block: start delimiter through end delimiter, or
// through the limit when the end is missing.
int ScanRegisteredMarkupAt(std::u16string_view text, CString& out, int pos, int limit);
// A known custom tag at its "<": to its ">" (outside quotes) when its content
// is parsed; with raw content through its end tag.
int ExtractTagAt(std::u16string_view text, CString& out, int pos, int limit);
// "#expr#" (see HashExpressionEnd).
int ScanHashExpression(const IServerMarkupScope* scope, std::u16string_view text, CString& out, int pos, int limit);
// Any of the three.
int ScanServerMarkupAt(const IServerMarkupScope* scope, std::u16string_view text, CString& out, int pos, int limit);
