// Text as the parser holds it in names and values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends `text` with each line end (CR LF, CR or LF) as LF and NUL as
// U+FFFD, which a name or value could not hold.
inline void AppendHeldText(std::u16string_view text, std::u16string& held) {
  const size_t start = held.size();
  held.resize(start + text.size());
  char16_t* out = held.data() + start;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    if (ch == u'\r') {
      ch = u'\n';
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (ch == 0) {
      ch = u'\uFFFD';
    }
    *out++ = ch;
  }
  held.resize(static_cast<size_t>(out - held.data()));
}
