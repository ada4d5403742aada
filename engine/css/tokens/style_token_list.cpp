#include "engine/css/tokens/style_token_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/css/tokens/style_storage_pool.h"

namespace {

// Blocks hold a power of two of tokens, from enough for a short edit to the
// most a block takes.
constexpr std::size_t kFewestTokensPerBlock = 8;
constexpr std::size_t kMostTokensPerBlock = 512;
// Short texts (the texts of edits) share pieces of the text range this big.
constexpr std::uint32_t kTextPiece = 256;
constexpr std::size_t kLongestText = StyleToken::kOwnText - 1;

}  // namespace

void StyleTokenizerBuffers::Free() {
  style_storage::ReleaseUnusedChunks();
  style_arena::ReleaseUnused();
}

// The token blocks and texts of one or more lists: the text the first list
// was made from, and the texts of edits. Texts are never moved once stored,
// so token text indexes stay valid for the store's life.
class StyleTokenStore {
 public:
  explicit StyleTokenStore(std::u16string text) : ownText_(std::move(text)) {}
  StyleTokenStore(const StyleTokenStore&) = delete;
  StyleTokenStore& operator=(const StyleTokenStore&) = delete;
  ~StyleTokenStore() {
    for (const Piece& block : blocks_) style_arena::GiveTokens(block.first, block.size);
    for (const Piece& text : texts_) style_arena::GiveText(text.first, text.size);
  }

  // Uninitialised: the caller sets every field. atMost bounds the tokens
  // still to come from the text being read (one a character), so that a
  // short text does not take a large block.
  StyleToken* NewToken(std::size_t atMost) {
    if (blocks_.empty() || used_ == blocks_.back().size) {
      std::uint32_t capacity = kFewestTokensPerBlock;
      while (capacity < atMost && capacity < kMostTokensPerBlock) capacity *= 2;
      if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 4);
      blocks_.push_back({style_arena::TakeTokens(capacity, ownText_.data()), capacity});
      used_ = 0;
    }
    return StyleToken::At(blocks_.back().first + used_++);
  }

  const std::u16string& OwnText() const { return ownText_; }

  // The index of a copy of text in the text range.
  std::uint32_t KeepText(std::u16string_view text) {
    if (text.size() >= style_arena::kTextIndexLimit) throw std::bad_alloc();
    const auto size = static_cast<std::uint32_t>(text.size());
    std::uint32_t first;
    if (size > kTextPiece / 4) {
      first = style_arena::TakeText(size);
      texts_.push_back({first, size});
    } else {
      if (shortPiece_ == 0 || textUsed_ + size > kTextPiece) {
        shortPiece_ = style_arena::TakeText(kTextPiece);
        texts_.push_back({shortPiece_, kTextPiece});
        textUsed_ = 0;
      }
      first = shortPiece_ + textUsed_;
      textUsed_ += size;
    }
    if (size) std::memcpy(style_arena::textBase + first, text.data(), size * sizeof(char16_t));
    return first;
  }

 private:
  struct Piece {
    std::uint32_t first;
    std::uint32_t size;
  };
  const std::u16string ownText_;
  std::vector<Piece> blocks_;
  std::uint32_t used_ = 0;
  std::vector<Piece> texts_;
  std::uint32_t shortPiece_ = 0;  // the piece short texts go to
  std::uint32_t textUsed_ = 0;
};

StyleTokenList::StyleTokenList(std::u16string text) {
  if (text.size() > kLongestText) text.resize(kLongestText);
  stores_.push_back(std::make_shared<StyleTokenStore>(std::move(text)));
  head_ = stores_.front()->NewToken(1);
  head_->prevIndex = head_->nextIndex = head_->Index();
  head_->Set(StyleTokenType::kDelim, 0, 0);  // with no text: never blank, never a separator
  LinkAfter(head_, ChainOf(stores_.front()->OwnText(), StyleToken::kOwnText));
}

StyleTokenList::~StyleTokenList() = default;

std::u16string_view StyleTokenList::OwnText() const { return stores_.front()->OwnText(); }

StyleTokenChain StyleTokenList::MakeChain(std::u16string_view view) {
  if (view.empty()) return {};
  const std::uint32_t index = stores_.front()->KeepText(view);
  return ChainOf({style_arena::textBase + index, view.size()}, index);
}

StyleTokenChain StyleTokenList::ChainOf(std::u16string_view text, std::uint32_t textIndex) {
  StyleTokenChain chain;
  StyleTokenStore& store = *stores_.front();
  StyleTokenizer tokenizer(text);
  StyleTokenSpan span;
  std::uint32_t previous = 0;
  while (tokenizer.Next(span)) {
    StyleToken* token = store.NewToken(text.size() - span.start);
    token->Set(span.type, textIndex + span.start, span.length);
    token->prevIndex = previous;
    token->nextIndex = 0;
    const std::uint32_t index = token->Index();
    if (previous) {
      StyleToken::At(previous)->nextIndex = index;
    } else {
      chain.first = token;
    }
    previous = index;
    chain.last = token;
  }
  return chain;
}

void StyleTokenList::ExtendToken(StyleToken* token, std::u16string_view more) {
  std::u16string text(token->Text());
  text += more;
  token->Set(token->Type(), stores_.front()->KeepText(text), static_cast<std::uint32_t>(text.size()));
}

void StyleTokenList::LinkAfter(StyleToken* pos, StyleTokenChain chain) {
  if (chain.Empty()) return;
  StyleToken* after = pos->Next();
  chain.first->SetPrev(pos);
  chain.last->SetNext(after);
  pos->SetNext(chain.first);
  after->SetPrev(chain.last);
}

void StyleTokenList::Unlink(StyleTokenChain chain) {
  if (chain.Empty()) return;
  chain.first->Prev()->nextIndex = chain.last->nextIndex;
  chain.last->Next()->prevIndex = chain.first->prevIndex;
  chain.first->prevIndex = 0;
  chain.last->nextIndex = 0;
}

void StyleTokenList::AdoptStoresOf(const StyleTokenList& other) {
  if (&other == this) return;
  // Only the latest stores are looked through: elements taken one by one from
  // one text bring the same store again and again, while a store kept twice
  // costs no more than its entry.
  constexpr std::size_t kRecent = 8;
  for (const auto& store : other.stores_) {
    const auto recent = stores_.end() - static_cast<std::ptrdiff_t>(std::min(stores_.size(), kRecent));
    if (store != stores_.front() && std::find(recent, stores_.end(), store) == stores_.end()) {
      stores_.push_back(store);
    }
  }
}

std::u16string StyleTokenList::PrintChain(const StyleToken* first, const StyleToken* last) {
  std::u16string out;
  if (!first) return out;
  std::size_t size = 0;
  for (const StyleToken* t = first;; t = t->Next()) {
    size += t->Length();
    if (t == last) break;
  }
  out.reserve(size);
  for (const StyleToken* t = first;; t = t->Next()) {
    out.append(t->TextData(), t->Length());
    if (t == last) break;
  }
  return out;
}
