// What the style parser could not use. Parsing never fails on content: the
// text concerned stays in the sheet and prints back, but is not modelled.
#pragma once

enum class StyleParseErrorCode {
  kInvalidSelector,     // a rule whose selector does not parse
  kInvalidDeclaration,  // a declaration without name, colon or valid value
  kInvalidImport,       // an @import without address, or with a block
  kMisplacedImport,     // an @import after other rules
  kInvalidMediaRule,    // an @media without block
  kStrayToken,          // a "}" or text without block at the top level
  kUnclosedBlock,       // a block still open at the end of the text
};

struct StyleParseError {
  StyleParseErrorCode code;
  int offset;  // in the parsed text; -1 for text added by an edit
};
