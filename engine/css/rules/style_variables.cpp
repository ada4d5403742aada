/*
 * Replaces var() references in a value's text by what the caller's lookup gives or by the
 * reference's fallback. Substitute copies the text piece by piece and calls itself on each value
 * found and each fallback it needs; one reference that resolves to nothing makes the whole text
 * fail. Nothing is kept between calls.
 */
#include "engine/css/rules/style_variables.h"

#include <cstddef>

#include "engine/css/tokens/style_text.h"
#include "engine/css/tokens/style_tokenizer.h"

namespace {

// Deeper than any sheet nests its custom properties: a longer chain is a
// loop.
constexpr int kMaxDepth = 16;

// Where the next "var(" starts at or after from, not inside a longer name;
// npos when there is none.
std::size_t FindReference(std::u16string_view text, std::size_t from) {
  for (std::size_t i = from; i + 4 <= text.size(); ++i) {
    if (!EqualsStyleNameNoCase(text.substr(i, 4), u"var(")) continue;
    if (i > 0 && IsStyleNameChar(text[i - 1])) continue;
    return i;
  }
  return std::u16string_view::npos;
}

std::optional<std::u16string> Substitute(std::u16string_view text, const CustomPropertyLookup& lookup, int depth) {
  // A loop is not recognised as such, only cut off: the caller's text is depth 0, depths up to 16
  // are read and depth 17 fails.
  if (depth > kMaxDepth) return std::nullopt;
  std::u16string out;
  std::size_t done = 0;
  for (std::size_t at = FindReference(text, 0); at != std::u16string_view::npos; at = FindReference(text, done)) {
    // The reference's closing bracket, past brackets and strings inside.
    std::size_t close = at + 4;
    int open = 1;
    char16_t quote = 0;
    std::size_t comma = std::u16string_view::npos;
    for (; close < text.size() && open > 0; ++close) {
      const char16_t c = text[close];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == u'"' || c == u'\'') {
        quote = c;
      } else if (c == u'(') {
        ++open;
      } else if (c == u')') {
        --open;
      } else if (c == u',' && open == 1 && comma == std::u16string_view::npos) {
        // Only the first comma at the reference's own level parts name from fallback, so
        // var(--none, rgb(1, 2, 3)) keeps the commas of its fallback.
        comma = close;
      }
    }
    if (open > 0) return std::nullopt;
    const std::size_t end = close - 1;  // the ")"
    const std::u16string_view name =
        TrimStyleBlanks(text.substr(at + 4, (comma == std::u16string_view::npos ? end : comma) - at - 4));
    if (name.size() < 3 || name[0] != u'-' || name[1] != u'-') return std::nullopt;
    std::optional<std::u16string> value = lookup(name);
    // A value that does not resolve itself becomes none here, which gives the fallback its turn.
    if (value) value = Substitute(*value, lookup, depth + 1);
    if (!value && comma != std::u16string_view::npos)
      value = Substitute(TrimStyleBlanks(text.substr(comma + 1, end - comma - 1)), lookup, depth + 1);
    if (!value) return std::nullopt;
    out.append(text.substr(done, at - done));
    out.append(TrimStyleBlanks(*value));
    // Goes on behind the bracket in the source text, so that text just put in is not scanned
    // again.
    done = close;
  }
  out.append(text.substr(done));
  return out;
}

}  // namespace

std::optional<std::u16string> SubstituteVariables(std::u16string_view text, const CustomPropertyLookup& lookup) {
  return Substitute(text, lookup, 0);
}
