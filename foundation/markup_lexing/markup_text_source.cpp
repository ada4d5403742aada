#include "foundation/markup_lexing/markup_text_source.h"

#include "platform/base/large_pages.h"

char16_t MarkupTextSource::Read(void* source) {
  auto* self = static_cast<MarkupTextSource*>(source);
  if (self->pos_ >= self->text_.size()) return 0xFFFF;
  const char16_t ch = self->text_[self->pos_++];
  return ch == 0xFFFF ? 0xFFFD : ch;
}

void MarkupTextSource::DiscardBefore(size_t pos) {
  if (!discardFrom_ || pos > text_.size()) return;
  discardFrom_ = static_cast<const char16_t*>(pl::DiscardWholePages(discardFrom_, text_.data() + pos));
}
