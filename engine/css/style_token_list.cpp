#include "engine/css/style_token_list.h"

#include <algorithm>
#include <limits>

#include "engine/css/style_storage_pool.h"

namespace {

// Blocks hold a power of two of tokens, from enough for a short edit to the
// most a block takes.
constexpr std::size_t kFewestTokensPerBlock = 8;
constexpr std::size_t kMostTokensPerBlock = 512;

}  // namespace

void StyleTokenizerBuffers::Free() { style_storage::ReleaseUnusedChunks(); }

// Token nodes and the texts they point into. Texts are never moved once
// stored, so token text pointers stay valid for the store's life.
class StyleTokenStore {
 public:
  StyleTokenStore() = default;
  StyleTokenStore(const StyleTokenStore&) = delete;
  StyleTokenStore& operator=(const StyleTokenStore&) = delete;
  ~StyleTokenStore() {
    for (const Block& block : blocks_) style_storage::Release(block.tokens, block.capacity * sizeof(StyleToken));
  }

  // Uninitialised: the caller sets every field. atMost bounds the tokens
  // still to come from the text being read (one a character), so that a
  // short text does not take a large block.
  StyleToken* NewToken(std::size_t atMost) {
    if (blocks_.empty() || used_ == blocks_.back().capacity) {
      std::size_t capacity = kFewestTokensPerBlock;
      while (capacity < atMost && capacity < kMostTokensPerBlock) capacity *= 2;
      if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 4);
      blocks_.push_back({static_cast<StyleToken*>(style_storage::Allocate(capacity * sizeof(StyleToken))), capacity});
      used_ = 0;
    }
    return &blocks_.back().tokens[used_++];
  }

  const char16_t* KeepText(std::u16string text) {
    texts_.push_back(std::make_unique<std::u16string>(std::move(text)));
    return texts_.back()->data();
  }

 private:
  struct Block {
    StyleToken* tokens;
    std::size_t capacity;
  };
  std::vector<Block> blocks_;
  std::size_t used_ = 0;
  std::vector<std::unique_ptr<std::u16string>> texts_;
};

StyleTokenList::StyleTokenList(std::u16string text) {
  head_.prev = head_.next = &head_;
  head_.text = u"";
  head_.type = StyleTokenType::kDelim;  // with no text: never blank, never a separator
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) text.resize(std::numeric_limits<std::uint32_t>::max());
  stores_.push_back(std::make_shared<StyleTokenStore>());
  if (text.empty()) return;
  const std::size_t size = text.size();
  const char16_t* base = stores_.front()->KeepText(std::move(text));
  LinkAfter(&head_, ChainOf(base, size));
}

StyleTokenList::~StyleTokenList() = default;

StyleTokenChain StyleTokenList::MakeChain(std::u16string_view view) {
  if (view.empty()) return {};
  return ChainOf(stores_.front()->KeepText(std::u16string(view)), view.size());
}

StyleTokenChain StyleTokenList::ChainOf(const char16_t* base, std::size_t size) {
  StyleTokenChain chain;
  StyleTokenStore& store = *stores_.front();
  StyleTokenizer tokenizer(std::u16string_view(base, size));
  StyleTokenSpan span;
  while (tokenizer.Next(span)) {
    StyleToken* token = store.NewToken(size - span.start);
    token->type = span.type;
    token->text = base + span.start;
    token->length = span.length;
    token->next = nullptr;
    token->prev = chain.last;
    if (chain.last) {
      chain.last->next = token;
    } else {
      chain.first = token;
    }
    chain.last = token;
  }
  return chain;
}

void StyleTokenList::ExtendToken(StyleToken* token, std::u16string_view more) {
  std::u16string text(token->Text());
  text += more;
  token->length = static_cast<std::uint32_t>(text.size());
  token->text = stores_.front()->KeepText(std::move(text));
}

void StyleTokenList::LinkAfter(StyleToken* pos, StyleTokenChain chain) {
  if (chain.Empty()) return;
  StyleToken* after = pos->next;
  chain.first->prev = pos;
  chain.last->next = after;
  pos->next = chain.first;
  after->prev = chain.last;
}

void StyleTokenList::Unlink(StyleTokenChain chain) {
  if (chain.Empty()) return;
  chain.first->prev->next = chain.last->next;
  chain.last->next->prev = chain.first->prev;
  chain.first->prev = nullptr;
  chain.last->next = nullptr;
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
  for (const StyleToken* t = first;; t = t->next) {
    size += t->length;
    if (t == last) break;
  }
  out.reserve(size);
  for (const StyleToken* t = first;; t = t->next) {
    out.append(t->text, t->length);
    if (t == last) break;
  }
  return out;
}
