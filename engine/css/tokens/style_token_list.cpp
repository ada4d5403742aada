#include "engine/css/tokens/style_token_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/css/tokens/style_storage_pool.h"

namespace {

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

  // The index of room for count tokens in a row (uninitialised): the tokens
  // of a text follow each other, so that none but the ends of a list need
  // links kept aside.
  std::uint32_t NewTokens(std::uint32_t count) {
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 4);
    const std::uint32_t first = style_arena::TakeTokens(count);
    blocks_.push_back({first, count});
    return first;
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
  std::vector<Piece> texts_;
  std::uint32_t shortPiece_ = 0;  // the piece short texts go to
  std::uint32_t textUsed_ = 0;
};

StyleTokenList::StyleTokenList(std::u16string text) {
  if (text.size() > kLongestText) text.resize(kLongestText);
  stores_.push_back(std::make_shared<StyleTokenStore>(std::move(text)));
  StyleTokenStore& store = *stores_.front();
  // The head first, its tokens right behind it.
  const std::uint32_t first = store.NewTokens(static_cast<std::uint32_t>(store.OwnText().size()) + 1);
  head_ = StyleToken::At(first);
  style_arena::NoteOwnText(first, store.OwnText().data());
  head_->Init(StyleTokenType::kDelim, 0, 0);  // with no text: never blank, never a separator
  const std::uint32_t count = MakeTokens(store.OwnText(), StyleToken::kOwnText, first + 1, store.OwnText().data());
  // Only the ring's ends are relinked.
  head_->SetPrevIndex(first + count);
  StyleToken::At(first + count)->SetNextIndex(first);
}

StyleTokenList::~StyleTokenList() = default;

std::u16string_view StyleTokenList::OwnText() const { return stores_.front()->OwnText(); }

StyleTokenChain StyleTokenList::MakeChain(std::u16string_view view) {
  if (view.empty()) return {};
  StyleTokenStore& store = *stores_.front();
  const std::uint32_t index = store.KeepText(view);
  const std::uint32_t first = store.NewTokens(static_cast<std::uint32_t>(view.size()));
  const std::uint32_t count = MakeTokens({style_arena::textBase + index, view.size()}, index, first, nullptr);
  if (count == 0) return {};
  // The ends of a chain lead nowhere until it is linked.
  StyleTokenChain chain{StyleToken::At(first), StyleToken::At(first + count - 1)};
  chain.first->SetPrev(nullptr);
  chain.last->SetNext(nullptr);
  return chain;
}

std::uint32_t StyleTokenList::MakeTokens(std::u16string_view text, std::uint32_t textIndex, std::uint32_t first,
                                         const char16_t* ownText) {
  StyleTokenizer tokenizer(text);
  StyleTokenSpan span;
  std::uint32_t index = first;
  for (; tokenizer.Next(span); ++index) {
    if (ownText && (index == first || index % style_arena::kTokensPerText == 0))
      style_arena::NoteOwnText(index, ownText);
    StyleToken::At(index)->Init(span.type, textIndex + span.start, span.length);
  }
  return index - first;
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
  StyleToken* before = chain.first->Prev();
  StyleToken* after = chain.last->Next();
  before->SetNext(after);
  after->SetPrev(before);
  chain.first->SetPrev(nullptr);
  chain.last->SetNext(nullptr);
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
