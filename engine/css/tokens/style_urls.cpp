/*
 * Runs the tokenizer over the text and reports each url token to the callback, so addresses inside
 * comments and strings are passed over.
 */
#include "engine/css/tokens/style_urls.h"

#include "engine/css/tokens/style_text.h"
#include "engine/css/tokens/style_tokenizer.h"

bool FindStyleURLs(const CString& text, StyleURLCallback callback, void* user) {
  const std::u16string_view view = text.View();
  StyleTokenizer tokenizer(view);
  StyleTokenSpan token;
  while (tokenizer.Next(token)) {
    if (token.type != StyleTokenType::kUri) continue;
    const StyleUriParts parts = SplitStyleUri(view.substr(token.start, token.length));
    // The parts count from the token's start: a token at 34 with its content at 6 gives 40.
    const int start = static_cast<int>(token.start + parts.contentStart);
    const int end = static_cast<int>(token.start + parts.contentEnd);
    if (!callback(start, end,
                  CString(view.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))), user)) {
      return false;
    }
  }
  return true;
}
