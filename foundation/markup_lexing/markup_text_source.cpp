/*
 * Hands out text_ one character per call; at its end ch stays untouched.
 */
#include "foundation/markup_lexing/markup_text_source.h"

bool MarkupTextSource::Read(void* source, char16_t& ch) {
  auto* self = static_cast<MarkupTextSource*>(source);
  if (self->pos_ >= self->text_.size()) return false;
  ch = self->text_[self->pos_++];
  return true;
}
