// The validation step of the style pages' data exchange for value fields,
// and the check of a colour field that repaints its swatch.
#pragma once

#include "platform/base/strings/cstring.h"

class CColorButton;
class CDataExchange;
class CWnd;

// What a value field of each kind accepts (DDV_CSSValue's kind).
enum CSSFieldKind : int {
  kCSSFieldAnyValue = 0,
  kCSSFieldKeyword = 1,          // an entry of the field's own list
  kCSSFieldKeywordOrNumber = 2,  // a listed entry or a bare number (the unit is chosen apart)
  kCSSFieldURL = 3,              // an address, checked as url(...)
  kCSSFieldNumber = 4,           // a bare number
};

// 0 when the field is missing or lists the text (a "(...)" placeholder never
// counts); otherwise CheckCSSValueText with a number required for kind 2.
int CheckKeywordOrValue(const CString& text, int kind, const CWnd* field);
// Reports a rejected text (only while the exchange reads the controls back)
// and fails the exchange, which keeps the dialog open on the field. A value
// combo of a translated interface checks the display form of the text.
void DDV_CSSValue(CDataExchange* exchange, const CString& text, int kind, CWnd* field);
// Takes the field's text as a colour into the swatch, value and lastGood;
// a rejected colour (only when report) puts lastGood back into the field,
// says so and answers false.
bool ValidateColorField(CWnd* field, CColorButton* swatch, CString& value, CString& lastGood, bool report);
