/*
 * Splices one or two replacement strings into the caller's text in place. Apply leaves the stored
 * spans as they are, so one pair can be applied again.
 */
#include "engine/document/commands/text_edit_pair.h"

#include <algorithm>
#include <utility>

namespace {

// Positions past the text are clamped so a stale pair never throws.
void ReplaceTextSpan(std::u16string& text, int start, int end, const std::u16string& replacement) {
  // Raised to 0 before the cast, since -5 as a size_t would be huge and land at the text's end.
  const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(std::max(start, 0)), text.size());
  // The end never falls below from, so a span of 5 to 2 becomes an insertion at 5.
  const std::size_t to = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(end, 0)), from, text.size());
  text.replace(from, to - from, replacement);
}

}  // namespace

TextEditPair::TextEditPair(int firstStart, int firstEnd, std::u16string firstText, int secondStart, int secondEnd,
                           std::u16string secondText)
    : firstStart_(firstStart),
      firstEnd_(firstEnd),
      firstText_(std::move(firstText)),
      secondStart_(secondStart),
      secondEnd_(secondEnd),
      secondText_(std::move(secondText)) {}

void TextEditPair::Apply(std::u16string& text) const {
  ReplaceTextSpan(text, firstStart_, firstEnd_, firstText_);
  if (secondStart_ >= 0) ReplaceTextSpan(text, secondStart_, secondEnd_, secondText_);
}
