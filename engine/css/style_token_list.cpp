#include "engine/css/style_token_list.h"

#include <algorithm>
#include <limits>

#include "engine/css/style_storage_pool.h"

namespace {

constexpr std::size_t kTokensPerBlock = 512;

struct TokenBlock {
  StyleToken tokens[kTokensPerBlock];
};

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
    for (TokenBlock* block : blocks_) style_storage::Release(block, sizeof(TokenBlock));
  }

  // Uninitialised: the caller sets every field.
  StyleToken* NewToken() {
    if (blocks_.empty() || used_ == kTokensPerBlock) {
      if (blocks_.size() == blocks_.capacity()) blocks_.reserve(blocks_.size() * 2 + 4);
      blocks_.push_back(static_cast<TokenBlock*>(style_storage::Allocate(sizeof(TokenBlock))));
      used_ = 0;
    }
    return &blocks_.back()->tokens[used_++];
  }

  const char16_t* KeepText(std::u16string text) {
    texts_.push_back(std::make_unique<std::u16string>(std::move(text)));
    return texts_.back()->data();
  }

 private:
  std::vector<TokenBlock*> blocks_;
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
    StyleToken* token = store.NewToken();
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
  for (const auto& store : other.stores_) {
    if (std::find(stores_.begin(), stores_.end(), store) == stores_.end()) stores_.push_back(store);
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
