#include "engine/document/page_text_stream.h"

#include <algorithm>

#include "foundation/encodings/utf8_text.h"

namespace {

// A piece the tokenizer takes at a time: small enough to stay in the cache
// while it is tokenized.
constexpr size_t kPieceBytes = 1 << 14;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The end of a piece of at most `most` bytes from `from` that cuts no
// sequence.
size_t PieceEnd(std::string_view bytes, size_t from, size_t most) {
  size_t end = std::min(bytes.size(), from + most);
  while (end > from && end < bytes.size() && IsContinuationByte(bytes[end])) --end;
  return end;
}

void AppendDecoded(std::string_view utf8, std::u16string& out) {
  const size_t start = out.size();
  out.resize(start + utf8.size());
  out.resize(start + WellFormedUTF8ToUTF16(utf8, out.data() + start));
}

}  // namespace

std::u16string PageTextStream::DecodeProlog(std::string_view utf8) {
  std::u16string prolog;
  AppendDecoded(utf8.substr(0, PieceEnd(utf8, 0, kPrologBytes)), prolog);
  return prolog;
}

PageTextStream::PageTextStream(std::unique_ptr<char[]> bytes, size_t start, size_t end, std::u16string prolog)
    : bytes_(std::move(bytes)), at_(start), end_(end), prolog_(std::move(prolog)) {}

bool PageTextStream::ReadNext(std::u16string& out) {
  if (at_ == end_) return false;
  const std::string_view text(bytes_.get(), end_);
  const size_t pieceEnd = PieceEnd(text, at_, kPieceBytes);
  AppendDecoded(text.substr(at_, pieceEnd - at_), out);
  at_ = pieceEnd;
  return true;
}
