/*
 * Lets callers mix whole pieces and single characters over one text, since both share pending_ and
 * next_.
 */
#include "foundation/markup_lexing/markup_chunk_source.h"

bool MarkupChunkSource::ReadChunk(std::u16string& out) {
  if (next_ < pending_.size()) {
    // With "abc" pending and next_ at 1, out gains "bc".
    out.append(pending_, next_);
    pending_.clear();
    next_ = 0;
    return true;
  }
  return ReadNext(out);
}

bool MarkupChunkSource::Read(void* source, char16_t& ch) {
  auto* self = static_cast<MarkupChunkSource*>(source);
  if (self->next_ == self->pending_.size()) {
    self->pending_.clear();
    self->next_ = 0;
    if (!self->ReadNext(self->pending_)) return false;
  }
  ch = self->pending_[self->next_++];
  return true;
}
