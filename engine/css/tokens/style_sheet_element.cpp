#include "engine/css/tokens/style_sheet_element.h"

#include "engine/css/parsing/style_grammar.h"
#include "engine/css/tokens/style_storage_pool.h"
#include "engine/css/tokens/style_text.h"

StyleSheetElement::~StyleSheetElement() = default;

void* StyleSheetElement::operator new(std::size_t bytes) { return style_storage::Allocate(bytes); }

void StyleSheetElement::operator delete(void* element, std::size_t bytes) { style_storage::Release(element, bytes); }

std::unique_ptr<StyleSheetElement> StyleElementSequence::take(std::size_t index) {
  if (index != 0) {
    const auto at = items_.begin() + static_cast<std::ptrdiff_t>(first_ + index);
    std::unique_ptr<StyleSheetElement> taken = std::move(*at);
    items_.erase(at);
    return taken;
  }
  std::unique_ptr<StyleSheetElement> taken = std::move(items_[first_++]);
  if (first_ == items_.size() || first_ * 2 > items_.size()) {
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(first_));
    first_ = 0;
  }
  return taken;
}

StyleSheetElement::RootData::RootData(std::shared_ptr<StyleTokenList> list) : tokens(std::move(list)) {}

StyleSheetElement::RootData::~RootData() = default;

bool StyleSheetElement::IsRetired() const {
  for (const StyleSheetElement* element = this; element; element = element->parent_) {
    if (element->retired_) return true;
  }
  return false;
}

void StyleSheetElement::Retire(std::unique_ptr<StyleSheetElement> element) {
  if (!element) return;
  element->retired_ = true;
  StyleSheetElement* root = this;
  while (root->parent_) root = root->parent_;
  // A tree without tokens has nothing a style set could be computed from.
  if (root->root_) root->root_->retired.push_back(std::move(element));
}

void StyleSheetElement::AdoptRoot(StyleSheetElement& element) {
  std::unique_ptr<RootData> adopted = std::move(element.root_);
  if (!adopted || adopted->retired.empty()) return;
  StyleSheetElement* root = this;
  while (root->parent_) root = root->parent_;
  if (!root->root_) return;
  auto& kept = root->root_->retired;
  for (auto& retired : adopted->retired) kept.push_back(std::move(retired));
}

void StyleSheetElement::Print(CString& out) const { out = CString(PrintText()); }

std::u16string StyleSheetElement::PrintText() const {
  const StyleTokenChain span = GetSpan();
  return StyleTokenList::PrintChain(span.first, span.last);
}

const std::shared_ptr<StyleTokenList>& StyleSheetElement::RootTokens() const {
  const StyleSheetElement* root = this;
  while (root->parent_) root = root->parent_;
  static const std::shared_ptr<StyleTokenList> none;
  return root->root_ ? root->root_->tokens : none;
}

StyleTokenList& StyleSheetElement::Tokens() const { return *RootTokens(); }

StyleToken* StyleSheetElement::AnchorForEmpty(const StyleSheetElementArray&) const { return nullptr; }

void StyleSheetElement::ReplaceTokens(StyleTokenChain old, StyleTokenChain chain) {
  StyleToken* before = old.first->Prev();
  StyleToken* after = old.last->Next();
  StyleTokenList::Unlink(old);
  StyleTokenList::LinkAfter(before, chain);
  StyleToken* newFirst = chain.first ? chain.first : after;
  StyleToken* newLast = chain.last ? chain.last : before;
  for (StyleSheetElement* element = this; element; element = element->parent_) {
    if (element->first_ == old.first) element->first_ = newFirst;
    if (element->last_ == old.last) element->last_ = newLast;
  }
}

StyleSheetElement* StyleSheetElementArray::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

int StyleSheetElementArray::IndexOf(const StyleSheetElement* element) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i] == element) return static_cast<int>(i);
  }
  return -1;
}

StyleTokenChain StyleSheetElementArray::GetSpan() const {
  if (items_.empty()) return {};
  return {items_.front()->GetSpan().first, items_.back()->GetSpan().last};
}

StyleToken* StyleSheetElementArray::AnchorWhenEmpty() const {
  return parent_ ? parent_->AnchorForEmpty(*this) : nullptr;
}

bool StyleSheetElementArray::IsSeparator(const StyleToken* token) const {
  if (separator_ == u';') return token->Type() == StyleTokenType::kSemicolon;
  if (separator_ == u',') return token->Type() == StyleTokenType::kComma;
  return false;
}

StyleToken* StyleSheetElementArray::SeparatorAfter(const StyleSheetElement& element) const {
  const StyleToken* head = Tokens().Head();
  for (StyleToken* t = element.GetSpan().last->Next(); t != head; t = t->Next()) {
    if (IsSeparator(t)) return t;
    if (!t->IsBlank()) break;
  }
  return nullptr;
}

StyleToken* StyleSheetElementArray::SeparatorBefore(const StyleSheetElement& element,
                                                    const StyleSheetElement* previous) const {
  const StyleToken* stop = previous ? previous->GetSpan().last : Tokens().Head();
  for (StyleToken* t = element.GetSpan().first->Prev(); t != stop; t = t->Prev()) {
    if (IsSeparator(t)) return t;
    if (!t->IsBlank()) break;
  }
  return nullptr;
}

bool StyleSheetElementArray::RemoveAt(int index) {
  StyleSheetElement* item = GetAt(index);
  if (!item || IsRetired()) return false;
  StyleTokenChain span = item->GetSpan();
  if (index == 0 && ImportFollows(*item)) {
    // The first rule keeps a misplaced @import after it without effect; an
    // empty rule that the parser drops does so in its place.
    const StyleTokenChain stand = Tokens().MakeChain(u"{}");
    StyleTokenList::LinkAfter(span.first->Prev(), stand);
    for (StyleSheetElement* e = this; e; e = e->parent_) {
      if (e->first_ == span.first) e->first_ = stand.first;
    }
  } else if (separator_) {
    if (items_.size() < 2) {
      if (StyleToken* sep = SeparatorAfter(*item)) span.last = sep;
    } else if (index > 0) {
      if (StyleToken* sep = SeparatorBefore(*item, items_[static_cast<std::size_t>(index) - 1])) span.first = sep;
    } else if (StyleToken* sep = SeparatorAfter(*item)) {
      span.last = sep;
      if (sep->Next()->Type() == StyleTokenType::kWhitespace) span.last = sep->Next();
    }
  } else if (span.last->Next()->Type() == StyleTokenType::kWhitespace && span.last->Next() != Tokens().Head()) {
    // A self-ended element takes the line break after it along.
    span.last = span.last->Next();
  }
  StyleTokenList::Unlink(span);
  Retire(items_.take(static_cast<std::size_t>(index)));
  StructureChanged();
  return true;
}

bool StyleSheetElementArray::ImportFollows(const StyleSheetElement& first) const {
  if (itemKind_ != StyleElementKind::kRule || !parent_ || parent_->GetKind() != StyleElementKind::kSheet) return false;
  const StyleToken* stop = items_.size() > 1 ? items_[1]->GetSpan().first : Tokens().Head();
  for (const StyleToken* t = first.GetSpan().last->Next(); t != stop; t = t->Next()) {
    if (t->Type() == StyleTokenType::kAtKeyword && EqualsStyleNameNoCase(DecodeStyleEscapes(t->Text()), u"@import"))
      return true;
  }
  return false;
}

bool StyleSheetElementArray::AcceptsItem(const StyleSheetElement& element) const {
  if (element.parent_ || !element.root_ || !element.first_) return false;
  if (element.GetKind() == itemKind_) return true;
  // @media blocks go into a sheet's rules only: the model nests one level.
  return itemKind_ == StyleElementKind::kRule && element.GetKind() == StyleElementKind::kMediaRule && parent_ &&
         parent_->GetKind() == StyleElementKind::kSheet;
}

StyleToken* StyleSheetElementArray::AppendText(StyleToken* after, std::u16string_view text) {
  const StyleTokenChain chain = Tokens().MakeChain(text);
  StyleTokenList::LinkAfter(after, chain);
  return chain.Empty() ? after : chain.last;
}

int StyleSheetElementArray::Append(std::unique_ptr<StyleSheetElement> element) {
  if (!element || !AcceptsItem(*element) || IsRetired()) return -1;
  StyleToken* anchor = items_.empty() ? AnchorWhenEmpty() : nullptr;
  if (items_.empty() && !anchor) return -1;
  if ((parent_ && !parent_->ClosingKeepsModel()) || (!items_.empty() && !items_.back()->ClosingKeepsModel())) return -1;
  if (parent_) parent_->CloseStatement();
  if (!items_.empty()) {
    items_.back()->CloseStatement();
  } else {
    anchor = AnchorWhenEmpty();  // closing the parent may have moved it
  }

  StyleTokenList& list = Tokens();
  element->CloseStatement();
  const StyleTokenChain chain = element->GetSpan();
  list.AdoptStoresOf(*element->root_->tokens);
  StyleTokenList::Unlink(chain);

  StyleToken* head = list.Head();
  StyleToken* pos = items_.empty() ? anchor : items_.back()->GetSpan().last;
  if (pos != head && pos == head->Prev()) {
    // Text that does not parse may leave a string, comment or bracket open at
    // the end; it is closed so that it cannot swallow what follows. After an
    // element (closed above) only that element's own text can be open, so
    // the scan starts there rather than at the start of the text.
    pos = StyleGrammar::AppendClosing(list, items_.empty() ? head->Next() : items_.back()->GetSpan().first, pos, u"");
    if (!separator_ && items_.empty()) pos = AppendText(pos, StyleGrammar::OpenStatementEnd(head->Next(), head));
  }
  bool trailingSeparator = false;
  if (!items_.empty()) {
    const StyleSheetElement& last = *items_.back();
    if (separator_) {
      if (StyleToken* sep = SeparatorAfter(last)) {
        pos = sep;
        trailingSeparator = true;
      } else {
        pos = AppendText(pos, std::u16string_view(&separator_, 1));
      }
    }
    const StyleToken* before = last.GetSpan().first->Prev();
    pos = AppendText(pos,
                     before != head && before->Type() == StyleTokenType::kWhitespace ? before->Text() : DefaultGap());
  } else if (!separator_ && pos != head && pos->Type() != StyleTokenType::kWhitespace) {
    pos = AppendText(pos, DefaultGap());
  }
  StyleTokenList::LinkAfter(pos, chain);
  if (trailingSeparator) AppendText(chain.last, std::u16string_view(&separator_, 1));
  if (items_.empty()) {
    // Text after the first element stays apart from it.
    StyleToken* next = chain.last->Next();
    if (!separator_ && next != head && next->Type() != StyleTokenType::kWhitespace)
      AppendText(chain.last, DefaultGap());
    while (separator_ && next != head && next->IsBlank()) next = next->Next();
    if (separator_ && next != head && next->Type() != StyleTokenType::kCloseBrace && !IsSeparator(next)) {
      AppendText(chain.last, std::u16string_view(&separator_, 1));
    }
  }

  AdoptRoot(*element);
  element->parent_ = this;
  items_.push_back(std::move(element));
  StructureChanged();
  return GetCount() - 1;
}

int StyleSheetElementArray::AppendImport(std::unique_ptr<StyleSheetElement> rule) {
  if (itemKind_ != StyleElementKind::kImportRule || !rule) return -1;
  // Closing an open string or comment at the end would keep the text, but a
  // string a line end broke cannot be closed: the rules after it would be
  // read as junk. Open texts are refused, as the setters refuse them.
  if (!StyleGrammar::IsClosedText(rule->PrintText())) return -1;
  return Append(std::move(rule));
}

int StyleSheetElementArray::Insert(int index, std::unique_ptr<StyleSheetElement> element) {
  if (index < 0 || index > GetCount() || IsRetired()) return -1;
  if (index == GetCount()) return Append(std::move(element));
  if (!element || !AcceptsItem(*element)) return -1;
  element->CloseStatement();
  const StyleTokenChain chain = element->GetSpan();
  // Unlike at the end of the text, nothing is closed after the element: text
  // that would take in the elements after it is refused.
  if (!StyleGrammar::IsClosedText(element->PrintText())) return -1;

  StyleTokenList& list = Tokens();
  list.AdoptStoresOf(*element->root_->tokens);
  StyleTokenList::Unlink(chain);
  const StyleToken* head = list.Head();
  const StyleSheetElement& next = *items_[static_cast<std::size_t>(index)];
  if (index == 0) {
    // Before the first element: the new one, its separator, and the blanks
    // that set the first one off from what comes before it.
    StyleToken* oldFirst = next.GetSpan().first;
    StyleTokenList::LinkAfter(oldFirst->Prev(), chain);
    StyleToken* pos = chain.last;
    if (separator_) pos = AppendText(pos, std::u16string_view(&separator_, 1));
    AppendText(pos, separator_ ? u" " : DefaultGap());
    for (StyleSheetElement* e = this; e; e = e->parent_) {
      if (e->first_ == oldFirst) e->first_ = chain.first;
    }
  } else {
    // After the element before: a separator of its own, then the blanks
    // that stand before that element; the separator it had now follows the
    // new one.
    const StyleSheetElement& previous = *items_[static_cast<std::size_t>(index) - 1];
    StyleToken* pos = previous.GetSpan().last;
    if (separator_) pos = AppendText(pos, std::u16string_view(&separator_, 1));
    const StyleToken* before = previous.GetSpan().first->Prev();
    pos = AppendText(pos,
                     before != head && before->Type() == StyleTokenType::kWhitespace ? before->Text() : DefaultGap());
    StyleTokenList::LinkAfter(pos, chain);
  }
  AdoptRoot(*element);
  element->parent_ = this;
  items_.insert(static_cast<std::size_t>(index), std::move(element));
  StructureChanged();
  return index;
}
