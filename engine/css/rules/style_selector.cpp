/*
 * Answers questions about parsed selectors: the simple selector at an index, the name that stands
 * for the whole, and the span of tokens from the first simple selector to the last.
 */
#include "engine/css/rules/style_selector.h"

const SimpleSelector* Selector::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? simples_[static_cast<std::size_t>(index)].get() : nullptr;
}

// Within one simple selector a class goes before the id: "#a.b" gives "b", while ".a #b" gives "b"
// as an id.
bool Selector::GetSelectorName(CString& name, bool& isId) const {
  for (auto it = simples_.rbegin(); it != simples_.rend(); ++it) {
    const SimpleSelector& simple = **it;
    if (!simple.GetClasses().empty()) {
      name = CString(simple.GetClasses().back());
      isId = false;
      return true;
    }
    if (!simple.GetId().empty()) {
      name = CString(simple.GetId());
      isId = true;
      return true;
    }
  }
  return false;
}

StyleTokenChain Selector::GetSpan() const {
  if (simples_.empty()) return {};
  return {simples_.front()->GetSpan().first, simples_.back()->GetSpan().last};
}

bool IsAutoCreatedClassName(std::u16string_view text, std::u16string_view prefix) {
  // The length test comes first: it makes sure that text[0] exists and that a suffix is left.
  if (text.size() <= prefix.size() + 1 || text[0] != u'.' || text.substr(1, prefix.size()) != prefix) return false;
  for (char16_t c : text.substr(prefix.size() + 1)) {
    if (c == u'.' || c == u'#' || c == u' ' || c == u'\t') return false;
  }
  return true;
}
