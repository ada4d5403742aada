#include "engine/css/matching/style_selector_match.h"

#include <algorithm>

#include "engine/css/matching/style_ancestor_filter.h"
#include "engine/css/rules/style_selector.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/ascii_case.h"

namespace {

bool SameName(std::u16string_view a, std::u16string_view b, bool ignoreCase) {
  return ignoreCase ? EqualsAsciiNoCase(a, b) : a == b;
}

bool HasClass(const char16_t* classText, std::u16string_view name, bool ignoreCase) {
  if (!classText) return false;
  bool found = false;
  ForEachClassName(classText, [&](std::u16string_view candidate) {
    found = SameName(candidate, name, ignoreCase);
    return !found;
  });
  return found;
}

bool MatchesAncestors(const CompiledSelector& selector, int index, const Run& element, bool ignoreCase) {
  if (index == 0) return true;
  const CompiledSimpleSelector& simple = selector.simples[static_cast<std::size_t>(index)];
  const CompiledSimpleSelector& previous = selector.simples[static_cast<std::size_t>(index - 1)];
  if (simple.combinator == u'>') {
    const Run* parent = GetParentElement(element);
    return parent && MatchesSimpleSelector(previous, *parent, ignoreCase) &&
           MatchesAncestors(selector, index - 1, *parent, ignoreCase);
  }
  if (simple.combinator != u' ') return false;
  for (const Run* ancestor = GetParentElement(element); ancestor; ancestor = GetParentElement(*ancestor)) {
    if (MatchesSimpleSelector(previous, *ancestor, ignoreCase) &&
        MatchesAncestors(selector, index - 1, *ancestor, ignoreCase))
      return true;
  }
  return false;
}

}  // namespace

std::u16string ToAsciiLower(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower) c = FoldAscii(c);
  return lower;
}

int GetSelectorSpecificity(const Selector& selector) {
  int ids = 0;
  int classes = 0;
  int elements = 0;
  for (int i = 0; i < selector.GetCount(); ++i) {
    const SimpleSelector& simple = *selector.GetAt(i);
    if (!simple.GetId().empty()) ++ids;
    classes += static_cast<int>(simple.GetClasses().size()) + simple.GetAttributeConditionCount();
    for (const std::u16string& pseudo : simple.GetPseudoClasses()) {
      const bool element =
          pseudo == u"first-line" || pseudo == u"first-letter" || pseudo == u"before" || pseudo == u"after";
      ++(element ? elements : classes);
    }
    if (simple.HasElementName()) ++elements;
  }
  return std::min(ids, 99) * 10000 + std::min(classes, 99) * 100 + std::min(elements, 99);
}

bool CompileSelector(const Selector& selector, CompiledSelector& out) {
  out = CompiledSelector();
  if (selector.GetCount() == 0) return false;
  out.specificity = GetSelectorSpecificity(selector);
  for (int i = 0; i < selector.GetCount(); ++i) {
    const SimpleSelector& simple = *selector.GetAt(i);
    CompiledSimpleSelector& compiled = out.simples.emplace_back();
    compiled.combinator = i == 0 ? 0 : simple.GetCombinator();
    if (simple.HasElementName()) {
      const std::u16string& name = simple.GetElementName();
      if (IsKnownTagName(name.c_str())) {
        compiled.tagId = TagNameToId(name.c_str(), false);
      } else {
        compiled.tagName = name;
      }
    }
    compiled.id = simple.GetId();
    for (const std::u16string& name : simple.GetClasses()) compiled.classes.push_back(name);
    for (const std::u16string& pseudo : simple.GetPseudoClasses()) {
      if (pseudo == u"link") {
        compiled.link = true;
      } else {
        compiled.never = true;
      }
    }
    if (simple.GetPseudoClasses().size() == 1) compiled.pseudoClass = simple.GetPseudoClasses().front();
    if (simple.GetAttributeConditionCount() > 0) compiled.never = true;
    if (compiled.combinator != 0 && compiled.combinator != u' ' && compiled.combinator != u'>') compiled.never = true;
    if (compiled.never) out.never = true;
  }
  const int last = static_cast<int>(out.simples.size()) - 1;
  auto require = [&out](std::uint32_t hash) {
    if (out.ancestorHashCount < 4) out.ancestorHashes[out.ancestorHashCount++] = hash;
  };
  for (int i = last - 1; i >= 0; --i) {
    const CompiledSimpleSelector& ancestor = out.simples[static_cast<std::size_t>(i)];
    if (!ancestor.id.empty()) require(StyleAncestorFilter::IdHash(ancestor.id));
    for (std::u16string_view name : ancestor.classes) require(StyleAncestorFilter::ClassHash(name));
    if (ancestor.tagId) require(StyleAncestorFilter::TagHash(ancestor.tagId));
  }
  return true;
}

int GetMatchingTag(const Run& element) {
  switch (element.tag) {
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERDIVREL: return TAG_DIV;
    case TAG_PSEUDO_XLAYERSPAN:
    case TAG_PSEUDO_XLAYERSPANREL: return TAG_SPAN;
    default: return element.tag;
  }
}

Run* GetParentElement(const Run& run) {
  for (Run* up = run.GetParent(); up; up = up->GetParent()) {
    if (up->IsTagged()) return up;
  }
  return nullptr;
}

const char16_t* GetElementClassText(const Run& element) {
  const char16_t* text = element.GetAttribute(ATTR_CLASS, nullptr, false);
  return text ? text : element.GetAttribute(ATTR_CLASS_LOWER, nullptr, false);
}

const char16_t* GetElementIdText(const Run& element) { return element.GetAttribute(ATTR_ID, nullptr, false); }

bool MatchesSimpleSelector(const CompiledSimpleSelector& simple, const Run& element, bool ignoreCase) {
  if (simple.never) return false;
  const int tag = GetMatchingTag(element);
  if (simple.tagId != 0 && simple.tagId != tag) return false;
  if (!simple.tagName.empty()) {
    const char16_t* name = tag >= kFirstRunTimeTagId ? TagIdToName(tag) : nullptr;
    if (!name || !EqualsAsciiNoCase(name, simple.tagName)) return false;
  }
  if (!simple.id.empty()) {
    const char16_t* id = GetElementIdText(element);
    if (!id || !SameName(id, simple.id, ignoreCase)) return false;
  }
  if (!simple.classes.empty()) {
    const char16_t* classText = GetElementClassText(element);
    for (std::u16string_view name : simple.classes) {
      if (!HasClass(classText, name, ignoreCase)) return false;
    }
  }
  if (simple.link && (tag != TAG_A || !element.GetAttribute(ATTR_HREF, nullptr, false))) return false;
  return true;
}

bool MatchesSelector(const CompiledSelector& selector, const Run& element, bool ignoreCase) {
  if (selector.never || selector.simples.empty()) return false;
  const int last = static_cast<int>(selector.simples.size()) - 1;
  return MatchesSimpleSelector(selector.simples.back(), element, ignoreCase) &&
         MatchesAncestors(selector, last, element, ignoreCase);
}
