/*
 * Compiles a pseudo-class name and its argument into a kind with numbers, then tests elements
 * against the result. Compiling searches the fixed names, then the nth names, then tries "lang"
 * and "not". Matching reduces the child-indexed kinds to a 1-based position, counted afresh on
 * each test by walking the sibling runs, and the nth kinds check that position against a*n+b. The
 * selector inside :not() is left to the caller.
 */
#include "engine/css/matching/style_pseudo_class.h"

#include "engine/css/matching/attribute_presence.h"
#include "engine/css/matching/style_selector_match.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/ascii_case.h"

namespace {

struct NthKind {
  std::u16string_view name;
  PseudoClassKind kind;
};

// The fixed positions: ":first-child" is ":nth-child(1)".
struct FixedKind {
  std::u16string_view name;
  PseudoClassKind kind;
  int b;
};

constexpr NthKind kNthKinds[] = {
    {u"nth-child", PseudoClassKind::kNthChild},
    {u"nth-last-child", PseudoClassKind::kNthLastChild},
    {u"nth-of-type", PseudoClassKind::kNthOfType},
    {u"nth-last-of-type", PseudoClassKind::kNthLastOfType},
};

constexpr FixedKind kFixedKinds[] = {
    {u"link", PseudoClassKind::kLink, 0},
    {u"root", PseudoClassKind::kRoot, 0},
    {u"first-child", PseudoClassKind::kNthChild, 1},
    {u"last-child", PseudoClassKind::kNthLastChild, 1},
    {u"first-of-type", PseudoClassKind::kNthOfType, 1},
    {u"last-of-type", PseudoClassKind::kNthLastOfType, 1},
    {u"only-child", PseudoClassKind::kOnlyChild, 0},
    {u"only-of-type", PseudoClassKind::kOnlyOfType, 0},
    {u"empty", PseudoClassKind::kEmpty, 0},
};

// Digits as an int, capped so that no position arithmetic overflows.
bool ReadNumber(std::u16string_view text, int& out) {
  if (text.empty()) return false;
  long long value = 0;
  for (char16_t c : text) {
    // Signs fail here too, so "+-3" is refused once ReadSigned has taken off its single sign.
    if (c < u'0' || c > u'9') return false;
    value = value * 10 + (c - u'0');
    // Clamping inside the loop keeps value near ten billion at most, however many digits follow.
    // 99999999999 comes out as 1000000000, which still fits an int after ReadSigned negates it.
    if (value > 1000000000) value = 1000000000;
  }
  out = static_cast<int>(value);
  return true;
}

// Accepts at most one sign and needs at least one digit after it. On failure out keeps its old
// value.
bool ReadSigned(std::u16string_view text, int& out) {
  int sign = 1;
  if (!text.empty() && (text[0] == u'+' || text[0] == u'-')) {
    sign = text[0] == u'-' ? -1 : 1;
    text.remove_prefix(1);
  }
  if (!ReadNumber(text, out)) return false;
  out *= sign;
  return true;
}

// The element's place among its siblings, counting those the kind counts,
// from the front or the back, 1-based.
int PositionAmongSiblings(const Run& element, bool fromEnd, bool sameType) {
  const int tag = GetMatchingTag(element);
  int position = 1;
  for (const Run* sibling = fromEnd ? GetNextElementSibling(element) : GetPreviousElementSibling(element); sibling;
       sibling = fromEnd ? GetNextElementSibling(*sibling) : GetPreviousElementSibling(*sibling)) {
    // For the last child of p, div, p, counting from the front gives 3, or 2 when only the same
    // tag counts.
    if (!sameType || GetMatchingTag(*sibling) == tag) ++position;
  }
  return position;
}

// An element that is first from both ends has no other counted sibling.
bool IsOnly(const Run& element, bool sameType) {
  return PositionAmongSiblings(element, false, sameType) == 1 && PositionAmongSiblings(element, true, sameType) == 1;
}

// No element and no text inside (comments and other directives do not count).
bool IsEmptyElement(const Run& element) {
  if (!element.IsContainer()) return true;
  for (const Run* child = element.GetFirstChild(); child; child = child->GetNextSibling()) {
    if (child->IsTagged() || child->IsContainer()) return false;
    // A text run of length zero does not stop the element from being empty.
    if (child->IsText() && child->AsText()->length > 0) return false;
  }
  return true;
}

// The nearest element going up that has a value wins, and on one element lang is tried before
// xml:lang.
const char16_t* LanguageOf(const Run& element) {
  // The id is looked up on the first call only and kept for the rest of the process.
  static const int xmlLang = AttrNameToIdAdding(u"xml:lang", false);
  for (const Run* run = &element; run; run = GetParentElement(*run)) {
    for (int id : {ATTR_LANG, xmlLang}) {
      if (!MayHaveAttribute(*run, id)) continue;
      if (const char16_t* value = run->GetAttribute(id, nullptr, false)) return value;
    }
  }
  return nullptr;
}

bool MatchesLanguage(const Run& element, std::u16string_view wanted) {
  const char16_t* language = LanguageOf(element);
  if (!language) return false;
  const std::u16string_view value(language);
  // The wanted text must be the whole value or stop at a hyphen: "en" matches "en" and "EN-us" but
  // not "eng". The prefix test has to come first, as it ensures the value is long enough to be
  // indexed.
  return StartsWithAsciiNoCase(value, wanted) && (value.size() == wanted.size() || value[wanted.size()] == u'-');
}

}  // namespace

// Splits the text at its first n: "-n+3" gives a = -1 and b = 3, "2n" gives 2 and 0, "5" gives 0
// and 5. When it returns false, a or b may already have been written, so the caller must not use
// them.
bool ParseNthArgument(std::u16string_view text, int& a, int& b) {
  if (EqualsAsciiNoCase(text, u"odd")) {
    a = 2;
    b = 1;
    return true;
  }
  if (EqualsAsciiNoCase(text, u"even")) {
    a = 2;
    b = 0;
    return true;
  }
  const std::size_t n = text.find_first_of(u"nN");
  if (n == std::u16string_view::npos) {
    a = 0;
    return ReadSigned(text, b);
  }
  const std::u16string_view coefficient = text.substr(0, n);
  // A missing number before the n means one. ReadSigned would refuse an empty text or a bare sign,
  // so these forms are handled ahead of it.
  if (coefficient.empty() || coefficient == u"+") {
    a = 1;
  } else if (coefficient == u"-") {
    a = -1;
  } else if (!ReadSigned(coefficient, a)) {
    return false;
  }
  const std::u16string_view offset = text.substr(n + 1);
  b = 0;
  // The offset needs its own sign, so "2n1" is refused, and so is "2n+" for want of digits.
  return offset.empty() || ((offset[0] == u'+' || offset[0] == u'-') && ReadSigned(offset, b));
}

bool IsNthPosition(int position, int a, int b) {
  // Widened first, because subtracting a large negative b could overflow an int.
  const long long difference = static_cast<long long>(position) - b;
  // Must come before the remainder below, which would divide by zero.
  if (a == 0) return difference == 0;
  // The quotient is n, which may not be negative. For 2n+1, position 3 gives 2 / 2 = 1 and holds;
  // for -n+3, position 5 gives 2 / -1 = -2 and fails.
  return difference % a == 0 && difference / a >= 0;
}

// Names are compared exactly, so they must arrive in lower case. A false return can leave out
// partly filled.
bool CompilePseudoClass(std::u16string_view name, std::u16string_view argument, CompiledPseudoClass& out) {
  out = CompiledPseudoClass();
  for (const FixedKind& fixed : kFixedKinds) {
    if (name != fixed.name) continue;
    // These names take no argument, so ":first-child(2)" is refused.
    if (!argument.empty()) return false;
    out.kind = fixed.kind;
    out.b = fixed.b;
    return true;
  }
  for (const NthKind& nth : kNthKinds) {
    if (name != nth.name) continue;
    out.kind = nth.kind;
    return ParseNthArgument(argument, out.a, out.b);
  }
  if (name == u"lang" && !argument.empty()) {
    out.kind = PseudoClassKind::kLang;
    // This is a view and not a copy, so the text behind argument must outlive out.
    out.language = argument;
    return true;
  }
  if (name == u"not") {
    // The argument is not examined and negation keeps its -1; the caller has to supply the link to
    // the negated selector.
    out.kind = PseudoClassKind::kNot;
    return true;
  }
  return false;
}

bool PseudoClassSeesSiblings(PseudoClassKind kind) {
  switch (kind) {
    case PseudoClassKind::kNthChild:
    case PseudoClassKind::kNthLastChild:
    case PseudoClassKind::kNthOfType:
    case PseudoClassKind::kNthLastOfType:
    case PseudoClassKind::kOnlyChild:
    case PseudoClassKind::kOnlyOfType:
    // This one depends on children, not siblings, which is why MatchesPseudoClass exempts it from
    // the parent check.
    case PseudoClassKind::kEmpty: return true;
    default: return false;
  }
}

bool MatchesPseudoClass(const CompiledPseudoClass& pseudo, const Run& element) {
  // The child-indexed kinds hold only for an element with a parent element.
  if (PseudoClassSeesSiblings(pseudo.kind) && pseudo.kind != PseudoClassKind::kEmpty && !GetParentElement(element))
    return false;
  switch (pseudo.kind) {
    case PseudoClassKind::kLink:
      // An A element without an href is not a link.
      return GetMatchingTag(element) == TAG_A && element.GetAttribute(ATTR_HREF, nullptr, false);
    case PseudoClassKind::kRoot: return GetParentElement(element) == nullptr;
    case PseudoClassKind::kNthChild:
      return IsNthPosition(PositionAmongSiblings(element, false, false), pseudo.a, pseudo.b);
    case PseudoClassKind::kNthLastChild:
      return IsNthPosition(PositionAmongSiblings(element, true, false), pseudo.a, pseudo.b);
    case PseudoClassKind::kNthOfType:
      return IsNthPosition(PositionAmongSiblings(element, false, true), pseudo.a, pseudo.b);
    case PseudoClassKind::kNthLastOfType:
      return IsNthPosition(PositionAmongSiblings(element, true, true), pseudo.a, pseudo.b);
    case PseudoClassKind::kOnlyChild: return IsOnly(element, false);
    case PseudoClassKind::kOnlyOfType: return IsOnly(element, true);
    case PseudoClassKind::kEmpty: return IsEmptyElement(element);
    case PseudoClassKind::kLang: return MatchesLanguage(element, pseudo.language);
    // The caller must deal with this kind itself, or the false would read as a failed match.
    case PseudoClassKind::kNot: return false;
  }
  return false;
}

Run* GetPreviousElementSibling(const Run& element) {
  for (Run* sibling = element.GetPrevSibling(); sibling; sibling = sibling->GetPrevSibling()) {
    if (sibling->IsTagged()) return sibling;
  }
  return nullptr;
}

Run* GetNextElementSibling(const Run& element) {
  for (Run* sibling = element.GetNextSibling(); sibling; sibling = sibling->GetNextSibling()) {
    if (sibling->IsTagged()) return sibling;
  }
  return nullptr;
}
