/*
 * Compiles parsed selectors into a form that is quick to test, and matches them against runs from
 * right to left. CompileSelector fills one compiled part per simple selector and notes the
 * specificity, whether siblings or children matter, and a few hashes of names the ancestors must
 * have. MatchesSelector tests the subject, the last part, and then follows the combinators
 * leftwards, with MatchesAncestors calling itself for each further part. A part that cannot match
 * is marked at compile time, which lets matching give up at once.
 */
#include "engine/css/matching/style_selector_match.h"

#include <algorithm>

#include "engine/css/matching/attribute_presence.h"
#include "engine/css/matching/style_ancestor_filter.h"
#include "engine/css/rules/style_selector.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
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
  // Returning false ends the walk at the first hit; going on would let a later name overwrite
  // found.
  ForEachClassName(classText, [&](std::u16string_view candidate) {
    found = SameName(candidate, name, ignoreCase);
    return !found;
  });
  return found;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

bool HasWord(std::u16string_view text, std::u16string_view word) {
  // The candidates are single words, so an empty word or one with a blank inside is refused before
  // the walk.
  if (word.empty() || std::any_of(word.begin(), word.end(), IsBlank)) return false;
  bool found = false;
  ForEachClassName(text, [&](std::u16string_view candidate) {
    found = candidate == word;
    return !found;
  });
  return found;
}

const char16_t* AttributeValue(const CompiledAttribute& attribute, const Run& element) {
  // The id found ignoring case is tried first, then the one for the exact spelling; 0 stands for
  // no second id. A null value moves on to the next id.
  for (int id : {attribute.attrId, attribute.caseKeptId}) {
    if (!id || !MayHaveAttribute(element, id)) continue;
    if (const char16_t* value = element.GetAttribute(id, nullptr, false)) return value;
  }
  return nullptr;
}

bool MatchesAttribute(const CompiledAttribute& attribute, const Run& element) {
  const char16_t* found = AttributeValue(attribute, element);
  if (!found) return false;
  const std::u16string_view value(found);
  const std::u16string_view wanted = attribute.value;
  switch (attribute.match) {
    case 0: return true;
    case u'=': return value == wanted;
    case u'~': return HasWord(value, wanted);
    case u'|':
      // Wanted "en" matches "en" and "en-US" but not "english", where the character at index 2 is
      // "g". The size test keeps that index within the value.
      return value == wanted ||
             (value.size() > wanted.size() && value.starts_with(wanted) && value[wanted.size()] == u'-');
    // Every string starts with, ends with and contains the empty string, so without the guard in
    // these three cases an empty value would match wherever the attribute is present.
    case u'^': return !wanted.empty() && value.starts_with(wanted);
    case u'$': return !wanted.empty() && value.ends_with(wanted);
    case u'*': return !wanted.empty() && value.find(wanted) != std::u16string_view::npos;
    default: return false;
  }
}

// The element has already matched the part at index; this checks what stands to its left. The
// combinator is stored on the right-hand part of a pair, so it is read from index and the
// candidates are tested against index - 1.
bool MatchesAncestors(const CompiledSelector& selector, int index, const Run& element, bool ignoreCase) {
  if (index == 0) return true;
  const CompiledSimpleSelector& simple = selector.simples[static_cast<std::size_t>(index)];
  const CompiledSimpleSelector& previous = selector.simples[static_cast<std::size_t>(index - 1)];
  const auto matchesFrom = [&](const Run* candidate) {
    return MatchesSimpleSelector(previous, *candidate, ignoreCase) &&
           MatchesAncestors(selector, index - 1, *candidate, ignoreCase);
  };
  switch (simple.combinator) {
    case u'>': {
      const Run* parent = GetParentElement(element);
      return parent && matchesFrom(parent);
    }
    case u' ':
      for (const Run* ancestor = GetParentElement(element); ancestor; ancestor = GetParentElement(*ancestor)) {
        if (matchesFrom(ancestor)) return true;
      }
      return false;
    case u'+': {
      const Run* sibling = GetPreviousElementSibling(element);
      return sibling && matchesFrom(sibling);
    }
    case u'~':
      for (const Run* sibling = GetPreviousElementSibling(element); sibling;
           sibling = GetPreviousElementSibling(*sibling)) {
        if (matchesFrom(sibling)) return true;
      }
      return false;
    default: return false;
  }
}

// Fills a compiled simple selector from the parsed one; false when the
// selector can never match an element for layout. Notes what its matches
// depend on in the selector.
bool CompileSimpleSelector(const SimpleSelector& simple, CompiledSimpleSelector& compiled, CompiledSelector& owner) {
  if (simple.HasElementName()) {
    const std::u16string& name = simple.GetElementName();
    // A known name is compared by id. Another name is kept as text and compared later with the
    // names of tags registered at run time.
    if (IsKnownTagName(name.c_str())) {
      compiled.tagId = TagNameToId(name.c_str(), false);
    } else {
      compiled.tagName = name;
    }
  }
  compiled.id = simple.GetId();
  for (const std::u16string& name : simple.GetClasses()) compiled.classes.push_back(name);
  bool possible = true;
  for (const SelectorAttribute& attribute : simple.GetAttributes()) {
    // An impossible condition does not end the loop: the rest is still compiled, so the owner's
    // flags cover the whole selector.
    if (!attribute.valid) possible = false;
    const int attrId = AttrNameToIdIgnoringCase(attribute.name.c_str(), true);
    const int caseKeptId = AttrNameToId(attribute.name.c_str(), true, false);
    // Stores 0 when both lookups give the same id, which spares AttributeValue a second look.
    compiled.attributes.push_back({attrId, caseKeptId != attrId ? caseKeptId : 0, attribute.match, attribute.value});
  }
  const std::vector<std::u16string>& pseudoClasses = simple.GetPseudoClasses();
  for (int i = 0; i < static_cast<int>(pseudoClasses.size()); ++i) {
    CompiledPseudoClass pseudo;
    if (!CompilePseudoClass(pseudoClasses[static_cast<std::size_t>(i)], simple.GetPseudoArgument(i), pseudo)) {
      possible = false;
      continue;
    }
    if (pseudo.kind == PseudoClassKind::kNot) {
      const SimpleSelector* negated = simple.GetNegation(i);
      CompiledSimpleSelector inner;
      // What can never match is always negated: ":not(:hover)" holds for
      // every element.
      if (!negated) {
        possible = false;
        continue;
      }
      if (!CompileSimpleSelector(*negated, inner, owner)) continue;
      // An index stays right when the vector grows or the compiled selector is moved; a pointer
      // would not.
      pseudo.negation = static_cast<int>(compiled.negations.size());
      compiled.negations.push_back(std::move(inner));
    }
    // The flags belong to the whole selector, and negated parts are compiled with the same owner,
    // so ":not(:empty)" sets seesChildren too.
    owner.seesSiblings = owner.seesSiblings || PseudoClassSeesSiblings(pseudo.kind);
    owner.seesChildren = owner.seesChildren || pseudo.kind == PseudoClassKind::kEmpty;
    compiled.pseudoClasses.push_back(pseudo);
  }
  if (pseudoClasses.size() == 1) compiled.pseudoClass = pseudoClasses.front();
  compiled.never = !possible;
  return possible;
}

}  // namespace

// Folds ASCII letters alone; other characters and the length stay as they are.
std::u16string ToAsciiLower(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower) c = FoldAscii(c);
  return lower;
}

namespace {

void CountSpecificity(const SimpleSelector& simple, int& ids, int& classes, int& elements) {
  if (!simple.GetId().empty()) ++ids;
  classes += static_cast<int>(simple.GetClasses().size()) + simple.GetAttributeConditionCount();
  const std::vector<std::u16string>& pseudoClasses = simple.GetPseudoClasses();
  for (int i = 0; i < static_cast<int>(pseudoClasses.size()); ++i) {
    const std::u16string& pseudo = pseudoClasses[static_cast<std::size_t>(i)];
    // A negation counts as what it negates.
    if (pseudo == u"not") {
      if (const SimpleSelector* negated = simple.GetNegation(i)) CountSpecificity(*negated, ids, classes, elements);
      continue;
    }
    // These four name parts of an element and weigh like a tag name; other pseudo-classes weigh
    // like a class.
    const bool element =
        pseudo == u"first-line" || pseudo == u"first-letter" || pseudo == u"before" || pseudo == u"after";
    ++(element ? elements : classes);
  }
  if (simple.HasElementName()) ++elements;
}

}  // namespace

int GetSelectorSpecificity(const Selector& selector) {
  int ids = 0;
  int classes = 0;
  int elements = 0;
  for (int i = 0; i < selector.GetCount(); ++i) CountSpecificity(*selector.GetAt(i), ids, classes, elements);
  // "div#a .b:not(.c)" has one id, two classes and one element: 10000 + 200 + 1 = 10201. The caps
  // keep the ranks apart, since 100 classes would otherwise weigh as much as one id.
  return std::min(ids, 99) * 10000 + std::min(classes, 99) * 100 + std::min(elements, 99);
}

// False is returned for a selector without parts. One that can never match still returns true,
// with never set, so a caller must look at both.
bool CompileSelector(const Selector& selector, CompiledSelector& out) {
  out = CompiledSelector();
  if (selector.GetCount() == 0) return false;
  out.specificity = GetSelectorSpecificity(selector);
  for (int i = 0; i < selector.GetCount(); ++i) {
    const SimpleSelector& simple = *selector.GetAt(i);
    CompiledSimpleSelector& compiled = out.simples.emplace_back();
    compiled.combinator = i == 0 ? 0 : simple.GetCombinator();
    if (!CompileSimpleSelector(simple, compiled, out)) out.never = true;
    if (compiled.combinator == u'+' || compiled.combinator == u'~') out.seesSiblings = true;
  }
  const int last = static_cast<int>(out.simples.size()) - 1;
  auto require = [&out](std::uint32_t hash) {
    // Hashes beyond the fourth are dropped. Each names something an ancestor must have, so a
    // shorter list screens out fewer elements but never rejects a match. The loop below starts
    // next to the subject, whose neighbours therefore get the places first.
    if (out.ancestorHashCount < 4) out.ancestorHashes[out.ancestorHashCount++] = hash;
  };
  // Only what a descendant or child combinator joins to the right stands
  // above the subject; the rest are siblings.
  for (int i = last - 1; i >= 0; --i) {
    // In ".a > .b + .c" the joint after .b is "+", so .b is skipped as a sibling; .a is joined by
    // ">" and is required, since siblings share their parent.
    const char16_t joint = out.simples[static_cast<std::size_t>(i + 1)].combinator;
    if (joint != u' ' && joint != u'>') continue;
    const CompiledSimpleSelector& ancestor = out.simples[static_cast<std::size_t>(i)];
    if (!ancestor.id.empty()) require(StyleAncestorFilter::IdHash(ancestor.id));
    for (std::u16string_view name : ancestor.classes) require(StyleAncestorFilter::ClassHash(name));
    // A tag kept by name has no id to hash and adds no requirement.
    if (ancestor.tagId) require(StyleAncestorFilter::TagHash(ancestor.tagId));
  }
  return true;
}

// Gives the layer tags the id of DIV or SPAN, so that type selectors for those names match them as
// well.
int GetMatchingTag(const Run& element) {
  switch (element.tag) {
    case TAG_PSEUDO_XLAYERDIV:
    case TAG_PSEUDO_XLAYERDIVREL: return TAG_DIV;
    case TAG_PSEUDO_XLAYERSPAN:
    case TAG_PSEUDO_XLAYERSPANREL: return TAG_SPAN;
    default: return element.tag;
  }
}

// Untagged runs on the way up are passed over, so child and descendant combinators see tagged
// parents only.
Run* GetParentElement(const Run& run) {
  for (Run* up = run.GetParent(); up; up = up->GetParent()) {
    if (up->IsTagged()) return up;
  }
  return nullptr;
}

const char16_t* GetElementClassText(const Run& element) {
  const char16_t* text = element.GetAttribute(ATTR_CLASS, nullptr, false);
  // The fallback is for a missing attribute; an empty class text is not null and is returned as it
  // is.
  return text ? text : element.GetAttribute(ATTR_CLASS_LOWER, nullptr, false);
}

const char16_t* GetElementIdText(const Run& element) { return element.GetAttribute(ATTR_ID, nullptr, false); }

// All conditions must hold, and one the selector does not state is skipped, so a part without
// conditions matches every element.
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
      // A null class text makes HasClass fail, so an element without classes is refused here.
      if (!HasClass(classText, name, ignoreCase)) return false;
    }
  }
  for (const CompiledAttribute& attribute : simple.attributes) {
    if (!MatchesAttribute(attribute, element)) return false;
  }
  for (const CompiledPseudoClass& pseudo : simple.pseudoClasses) {
    const bool matches =
        pseudo.kind == PseudoClassKind::kNot
            ? !MatchesSimpleSelector(simple.negations[static_cast<std::size_t>(pseudo.negation)], element, ignoreCase)
            : MatchesPseudoClass(pseudo, element);
    if (!matches) return false;
  }
  return true;
}

bool MatchesSelector(const CompiledSelector& selector, const Run& element, bool ignoreCase) {
  // The empty test also protects back() below, which needs at least one part.
  if (selector.never || selector.simples.empty()) return false;
  const int last = static_cast<int>(selector.simples.size()) - 1;
  return MatchesSimpleSelector(selector.simples.back(), element, ignoreCase) &&
         MatchesAncestors(selector, last, element, ignoreCase);
}
