/*
 * Cuts a command's argument text at the ends FindArgumentEnd gives and can join the pieces again.
 */
#include "script/runtime/js_arguments.h"

#include "foundation/strings/text_utils.h"

JSArgumentArray::JSArgumentArray(const CString& text, int offset) : whole_(text) {
  const int length = text.GetLength();
  int position = 0;
  while (position < length) {
    const int end = position + FindArgumentEnd(text.GetString() + position);
    JSArgumentInfo info{text.Mid(position, end - position), offset < 0 ? offset : offset + position, end - position};
    Add(info);
    // Steps over the comma: "a," ends at position 2, with no empty last argument.
    position = end + 1;
  }
}

CString JSArgumentArray::JoinArguments() const {
  CString joined;
  for (INT_PTR i = 0; i < GetSize(); ++i) {
    if (i > 0) joined += u',';
    joined += GetAt(i).text;
  }
  return joined;
}
