#include "foundation/markup_lexing/markup_text_source.h"

char16_t MarkupTextSource::Read(void* source) {
  auto* self = static_cast<MarkupTextSource*>(source);
  if (self->pos_ >= self->text_.size()) return 0xFFFF;
  const char16_t ch = self->text_[self->pos_++];
  return ch == 0xFFFF ? 0xFFFD : ch;
}
