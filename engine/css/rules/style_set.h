// StyleSet: the declaration lists that give one style, in cascade order
// (later lists win), and for a computed style the set its inherited values
// come from. Sets are reference counted: one is made with a count of 0 and
// whoever keeps it holds a reference.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_property_mask.h"
#include "engine/css/tokens/style_sheet_element.h"
#include "foundation/memory/ref_counted.h"

class Rule;
class Selector;
class StyleFolder;
class StyleSheet;

// One declaration list of a set: a rule's block (for one of its selectors)
// or a STYLE attribute's declarations.
class StyleSetEntry {
 public:
  StyleSetEntry(std::shared_ptr<DeclarationList> list, const Rule* rule, const Selector* selector)
      : list_(std::move(list)), rule_(rule), selector_(selector) {}

  DeclarationList& GetDeclarations() const { return *list_; }
  // Null for a STYLE attribute's declarations.
  const Rule* GetRule() const { return rule_; }
  const Selector* GetSelector() const { return selector_; }

  // The selector the entry was matched by (the rule's whole selector list
  // when there is none); isInline tells a STYLE attribute (empty text).
  void GetSelectorText(CString& out, bool& isInline) const;

  // Points the entry at a rule split off its rule, in the same sheet.
  void Retarget(const Rule& rule);

  // The rule or the selector was taken out of its sheet since the entry was
  // made: it still reads as it did, but no longer stands for the sheet.
  bool IsStale() const;

 private:
  // Aliases the sheet (or the run's style data) that owns the list, so the
  // set stays readable after the sheet is replaced.
  std::shared_ptr<DeclarationList> list_;
  const Rule* rule_;
  const Selector* selector_;
};

class StyleSet : public RefCounted {
 public:
  // A STYLE attribute's or a parsed text's declarations.
  explicit StyleSet(std::shared_ptr<DeclarationList> list);
  // A rule's declarations; the sheet keeps them alive.
  StyleSet(std::shared_ptr<StyleSheet> sheet, const Rule& rule);
  // A computed style: its own entries in cascade order and the set of its
  // parent element for inherited properties (null: nothing is inherited).
  // With resolveInherit an "inherit" value answers the parent's value.
  StyleSet(std::vector<StyleSetEntry> entries, StyleSet* inherited, bool resolveInherit);
  ~StyleSet() override;

  // 0 when the set does not give the property, 1 for one value, 2 for
  // several; values hold the first of them and go on with Next. A longhand
  // comes from a shorthand when that was declared later (a shorthand that
  // leaves it out sets it back: 0); "!important" declarations win over the
  // others; inherited properties not given come from the parent's set.
  // source, when asked, is the set whose entries gave the value.
  int GetPropertyValues(int propertyId, StyleValueIterator& values, const StyleSet** source = nullptr) const;
  // What GetPropertyValues answers when this set itself gives the value;
  // 0 when it comes from a parent's set (or "inherit" leaves it to one).
  int GetOwnPropertyValues(int propertyId, StyleValueIterator& values) const;
  int GetProperty(int propertyId, StyleValueRef& value) const;
  // The same query under the name the rule search uses; it changes nothing.
  int SetProperty(int propertyId, StyleValueRef& value) const { return GetProperty(propertyId, value); }
  // The values that give the property, as written; false when none does.
  bool GetPropertyText(int propertyId, CString& out) const;
  // True when one of the property's values is the keyword.
  bool HasKeyword(int propertyId, int keywordId) const;

  // No set of the chain up the inherited sets holds a declaration list:
  // every property lookup answers 0. Fixed when the set is made (its lists
  // stay its lists), so layout may ask it before any lookup.
  bool GivesNothing() const { return givesNothing_; }

  // False when no declaration of the set's own lists names one of ids.
  bool NamesAnyOf(const StylePropertyMask& ids) const {
    return MayGive(&ids, StyleSheetElement::GetStructureGeneration());
  }

  // The last declaration of exactly this property over the set's own lists,
  // with the list that holds it.
  Declaration* FindDeclaration(int propertyId, DeclarationList** list = nullptr) const;

  // An entry of the set or of the sets it inherits from is stale: the
  // sheets changed, and the style must be asked for again.
  bool IsStale() const;

  int GetCount() const { return static_cast<int>(entries_.size()); }
  const StyleSetEntry* GetItem(int index) const;
  StyleSet* GetInheritedSet() const { return inherited_.Get(); }

  // 1 when the shorthand is declared, 2 when only longhands of its family
  // are, else 0.
  int GetFontShorthandState() const;
  int GetBackgroundShorthandState() const;
  int GetListStyleShorthandState() const;

  // Edits the rules behind the set (see style_set_edit.cpp); each answers
  // whether a sheet changed, and the set is stale afterwards. A set with a
  // stale entry of its own changes nothing.
  bool SetDeclaration(int propertyId, const CString& text, StyleFolder& folder);
  // font from its parts: style, weight and variant, then size with "/" and
  // the line height when given, then the family; its longhands go.
  bool WriteFontShorthand(const CString& style, const CString& weight, const CString& variant, const CString& size,
                          const CString& lineHeight, const CString& family, StyleFolder& folder);
  // background from the non-empty parts in this order (none removes it).
  bool WriteBackgroundShorthand(const CString& color, const CString& image, const CString& repeat,
                                const CString& attachment, const CString& position, StyleFolder& folder);
  // list-style: the type and image unless "none", "none" once when either
  // is, then the position.
  bool WriteListStyleShorthand(const CString& type, const CString& image, const CString& position, StyleFolder& folder);

 private:
  enum class Found { kAbsent, kGiven, kReset };
  bool HasStaleEntry() const;
  struct Match {
    const Declaration* declaration = nullptr;
    int first = 0;
    int end = 0;
  };
  // The cascade over this set's own entries; shorthands are the property's
  // (asked once by callers that walk the inherited sets).
  Found FindOwn(int propertyId, const int* shorthands, Match& match) const;
  // False when no declaration of the set's own lists names one of givers
  // (null: the property cannot be ruled out): most sets name few properties,
  // and an inherited one is asked of every set up to the page's. generation
  // is the structure generation now.
  bool MayGive(const StylePropertyMask* givers, std::uint64_t generation) const {
    if (!givers) return true;
    if (declaredGeneration_ != generation) CollectDeclaredIds(generation);
    return declared_.Intersects(*givers);
  }
  void CollectDeclaredIds(std::uint64_t generation) const;
  // The match is a lone "inherit" that the parent's set answers.
  bool DefersToParent(const Match& match) const;
  // A declaration that refers to custom properties read with their values
  // put in: parsed from the substituted text and kept while the set lives
  // and the text stays the same; null when a reference has no value and no
  // fallback.
  const Declaration* WithVariables(const Declaration& declaration) const;
  // The value text the set gives the custom property, its own declarations
  // first and then those it inherits.
  std::optional<std::u16string> CustomPropertyValue(std::u16string_view name) const;
  // The matched values into values: 1 for one value, 2 for several.
  static int Answer(const Match& match, StyleValueIterator& values);
  int ShorthandState(int shorthandId, std::initializer_list<int> longhands) const;
  bool WriteShorthand(int shorthandId, std::initializer_list<int> longhands, const CString& text, StyleFolder& folder);

  std::vector<StyleSetEntry> entries_;
  SmartPointer<StyleSet> inherited_;
  bool resolveInherit_ = true;
  bool givesNothing_ = false;
  // The ids the own lists name, worked out on first need and again once
  // declarations came or went (the structure generation moved on) or an
  // entry was pointed at another rule. Value edits leave the ids as they are.
  static constexpr std::uint64_t kIdsUnknown = ~std::uint64_t{0};
  mutable StylePropertyMask declared_;
  mutable std::uint64_t declaredGeneration_ = kIdsUnknown;
  // The declarations WithVariables made, with the declaration they stand
  // for and the text they were parsed from.
  struct Substituted {
    const Declaration* original = nullptr;
    std::u16string text;
    std::unique_ptr<Declaration> made;
  };
  mutable std::vector<Substituted> substituted_;
};
