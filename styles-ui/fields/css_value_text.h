// Checks of texts typed into style fields against the style parser: values,
// colours and the selectors typed as style names.
#pragma once

#include "platform/base/strings/cstring.h"

class Selector;

// How CheckCSSValueText judges a text.
enum CSSValueVerdict : int {
  kCSSValueAccepted = 0,
  kCSSValueWrongForm = 1,  // a value list, but not the single number asked for
  kCSSValueInvalid = 2,    // not a value list with nothing after it
};

// Without requireNumber a value list is never kCSSValueAccepted: the
// callers use that verdict only with the flag.
int CheckCSSValueText(const CString& text, bool requireNumber);

// Three or six hex digits get a "#" and lower case in text itself; result
// is the text as the style parser reads it as one value (else the text).
void NormalizeColorText(CString& text, CString& result);

// The kinds of selector a style name may be.
enum SelectorTextKind : int {
  kSelectorClassOnly = 0,
  kSelectorTagOnly = 1,
  kSelectorAnyList = 2,
};
// Latin-1, shorter than 256 characters, and a selector list of the kind.
bool IsValidSelectorText(const CString& text, int kind);
// One simple selector with an element name and no class, id or pseudo-class.
bool IsSingleTagSelector(const Selector& selector);
// One simple selector with a class and no element name, id or pseudo-class.
bool IsSingleClassSelector(const Selector& selector);
