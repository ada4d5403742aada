// What the parse of a page's new source reports to the replacement.
#pragma once

#include "engine/markup/parser/parse_error_list.h"

struct SourceParseReport {
  ParseErrorList errors;
  bool sawCharset = false;  // the markup declares its encoding
  int encoding = 0;         // the encoding the parser settled on
};
