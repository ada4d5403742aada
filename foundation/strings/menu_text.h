// Texts of menus and narrow labels: shortcut columns, mnemonics and texts
// shortened with "..." to fit a width.
#pragma once

#include <string_view>

#include "platform/base/strings/cstring.h"

// Measures texts in the font of the place they are drawn (a device
// context's text extent).
class ITextMeasure {
 public:
  virtual int TextWidth(std::u16string_view text) const = 0;

 protected:
  ~ITextMeasure() = default;
};

// Appends a tab and the two numbered texts of the resource library.
void AppendMenuShortcutText(CString& text, UINT firstTextId, UINT secondTextId);

// Under the Japanese interface a text holding "(&" is cut before it (the
// mnemonic is a bracketed letter there); otherwise each "&" is dropped and
// the character after it kept. White space is then trimmed at both ends.
void StripMnemonic(CString& text);

// Leaves a text that fits; otherwise the longest beginning that fits with
// "..." after it (keepEnd: "..." and the longest end), or the empty text
// when not even "..." fits.
void EllipsizeTextToWidth(const ITextMeasure& measure, CString& text, int width, bool keepEnd);
