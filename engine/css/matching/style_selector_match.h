// Selector matching against runs: type, class, id and attribute conditions,
// descendant, child and sibling combinators, and the pseudo-classes of
// style_pseudo_class.h. Dynamic pseudo-classes and pseudo-elements never
// match an element while laying out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/css/matching/style_pseudo_class.h"
#include "platform/base/strings/ascii_case.h"

class Selector;
class SimpleSelector;
struct Run;

struct CompiledAttribute {
  int attrId = 0;      // the name's id, letter case ignored
  int caseKeptId = 0;  // the name as written, where a case-keeping parse gives it its own id; else 0
  char16_t match = 0;  // 0 (present), = ~ | ^ $ *
  std::u16string_view value;
};

struct CompiledSimpleSelector {
  int tagId = 0;                // 0: any element
  std::u16string_view tagName;  // a name the tag table does not know
  std::u16string_view id;
  std::vector<std::u16string_view> classes;
  std::vector<CompiledAttribute> attributes;
  std::vector<CompiledPseudoClass> pseudoClasses;
  std::vector<CompiledSimpleSelector> negations;  // of :not()
  char16_t combinator = 0;                        // before this simple selector
  bool never = false;                             // a condition no element meets for layout
  // The pseudo-class (or pseudo-element) text when there is exactly one.
  std::u16string_view pseudoClass;
};

// Views into the selector, which must outlive it.
struct CompiledSelector {
  std::vector<CompiledSimpleSelector> simples;
  int specificity = 0;
  bool never = false;
  // What an element's match depends on beyond itself and its ancestors: its
  // siblings (sibling combinators, structural pseudo-classes), and with
  // :empty, its children.
  bool seesSiblings = false;
  bool seesChildren = false;
  // Names the subject's ancestors must have (StyleAncestorFilter hashes).
  std::uint32_t ancestorHashes[4] = {};
  int ancestorHashCount = 0;

  const CompiledSimpleSelector& Subject() const { return simples.back(); }
};

// ids count 10000, classes, attribute conditions and pseudo-classes 100,
// element names and pseudo-elements 1 (each count capped at 99).
int GetSelectorSpecificity(const Selector& selector);
// False for an empty selector.
bool CompileSelector(const Selector& selector, CompiledSelector& out);

// The tag a selector sees: layer pseudo-tags are the DIV or SPAN they stand for.
int GetMatchingTag(const Run& element);
// The nearest element (tagged run) above a run, following the nested walk
// mode.
Run* GetParentElement(const Run& run);

// Class and id names are compared exactly, or without regard to ASCII case
// in the compatible (quirks) mode.
bool MatchesSimpleSelector(const CompiledSimpleSelector& simple, const Run& element, bool ignoreCase);
bool MatchesSelector(const CompiledSelector& selector, const Run& element, bool ignoreCase);

// The class attribute's text (CLASS, or "class" from a case-keeping parse),
// or null; and its blank-separated names.
const char16_t* GetElementClassText(const Run& element);
const char16_t* GetElementIdText(const Run& element);
template <typename Callback>
void ForEachClassName(std::u16string_view text, Callback callback) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() &&
           (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\f'))
      ++i;
    const std::size_t start = i;
    while (i < text.size() &&
           !(text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r' || text[i] == u'\f'))
      ++i;
    if (i > start && !callback(text.substr(start, i - start))) return;
  }
}

std::u16string ToAsciiLower(std::u16string_view text);
