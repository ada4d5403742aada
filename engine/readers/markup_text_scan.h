// Questions about markup text asked with the run it belongs to: where
// "#expr#" expressions of the application server count, whether a text holds
// server markup, and which spaces a writer may collapse.
#pragma once

#include <string_view>

#include "foundation/markup_lexing/server_markup_scan.h"
#include "platform/base/strings/cstring.h"

struct Run;

// "#expr#" counts inside a "bqoutput" or "bqmail" element among the run's
// ancestors, or on an element or empty tag of an application-server tag.
class RunServerMarkupScope final : public IServerMarkupScope {
 public:
  explicit RunServerMarkupScope(const Run* run) : run_(run) {}
  bool AllowsHashExpressions() const override;

 private:
  const Run* run_;
};

// ScanHashExpression with the scope of a run; a null run allows expressions
// everywhere.
int ScanHashExpression(const Run* run, std::u16string_view text, CString& out, int start, int end);

// Whether a span of server markup begins anywhere in the text (scope null:
// expressions count everywhere).
bool ContainsServerMarkup(const IServerMarkupScope* scope, const CString& text);

// A white-space character of the C library up to 255, unless the run is the
// entity text run of "&nbsp;".
bool IsCollapsibleSpace(char16_t c, const Run* run);
