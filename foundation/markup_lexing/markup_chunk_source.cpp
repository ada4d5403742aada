#include "foundation/markup_lexing/markup_chunk_source.h"

namespace {

// Written without branches so that long pieces go a vector at a time.
void ReplaceEndMarks(char16_t* chars, size_t count) {
  for (size_t i = 0; i < count; ++i) chars[i] = chars[i] == 0xFFFF ? 0xFFFD : chars[i];
}

}  // namespace

bool MarkupChunkSource::ReadChunk(std::u16string& out) {
  if (next_ < pending_.size()) {
    out.append(pending_, next_);
    pending_.clear();
    next_ = 0;
    return true;
  }
  const size_t start = out.size();
  if (!ReadNext(out)) return false;
  ReplaceEndMarks(out.data() + start, out.size() - start);
  return true;
}

char16_t MarkupChunkSource::Read(void* source) {
  auto* self = static_cast<MarkupChunkSource*>(source);
  if (self->next_ == self->pending_.size()) {
    self->pending_.clear();
    self->next_ = 0;
    if (!self->ReadNext(self->pending_)) return 0xFFFF;
  }
  const char16_t ch = self->pending_[self->next_++];
  return ch == 0xFFFF ? 0xFFFD : ch;
}
