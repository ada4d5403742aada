/*
 * Looks up property values in a list of declaration lists, later entries winning, and goes on to
 * the inherited set where the property or an "inherit" value asks for it. GetPropertyValues drives
 * the walk over the sets: a mask of declared ids first rules out sets that cannot give the
 * property, then FindOwn picks the winning declaration within one set. Declarations that use
 * variables are replaced on the way by copies with the values put in, which the set keeps. The
 * shorthand states at the end look only at which declarations are present.
 */
#include "engine/css/rules/style_set.h"

#include "engine/css/parsing/style_grammar.h"
#include "engine/css/rules/style_property_info.h"
#include "engine/css/rules/style_rule.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/css/rules/style_shorthand.h"
#include "engine/css/rules/style_value_validity.h"
#include "engine/css/rules/style_variables.h"
#include "engine/css/tokens/style_sheet_element.h"

void StyleSetEntry::GetSelectorText(CString& out, bool& isInline) const {
  isInline = rule_ == nullptr;
  if (selector_) {
    selector_->Print(out);
  } else if (rule_) {
    rule_->GetSelectorText(out);
  } else {
    out.Empty();
  }
}

bool StyleSetEntry::IsStale() const { return (rule_ && rule_->IsRetired()) || (selector_ && selector_->IsRetired()); }

StyleSet::StyleSet(std::shared_ptr<DeclarationList> list) { entries_.emplace_back(std::move(list), nullptr, nullptr); }

// The shared pointer points at the rule's declarations but shares ownership of the sheet, so the
// entry keeps the whole sheet alive. A rule without declarations leaves the set with no entry, and
// lookups then end at once.
StyleSet::StyleSet(std::shared_ptr<StyleSheet> sheet, const Rule& rule) {
  if (rule.GetDeclarations())
    entries_.emplace_back(std::shared_ptr<DeclarationList>(std::move(sheet), rule.GetDeclarations()), &rule, nullptr);
  givesNothing_ = entries_.empty();
}

// givesNothing_ has to read the member entries_, as the parameter has been moved from by then. It
// is true only if the inherited set gives nothing either.
StyleSet::StyleSet(std::vector<StyleSetEntry> entries, StyleSet* inherited, bool resolveInherit)
    : entries_(std::move(entries)),
      inherited_(inherited),
      resolveInherit_(resolveInherit),
      givesNothing_(entries_.empty() && (!inherited || inherited->givesNothing_)) {}

StyleSet::~StyleSet() = default;

bool StyleSet::HasStaleEntry() const {
  for (const StyleSetEntry& entry : entries_) {
    if (entry.IsStale()) return true;
  }
  return false;
}

bool StyleSet::IsStale() const {
  for (const StyleSet* set = this; set; set = set->inherited_.Get()) {
    if (set->HasStaleEntry()) return true;
  }
  return false;
}

const StyleSetEntry* StyleSet::GetItem(int index) const {
  return index >= 0 && index < GetCount() ? &entries_[static_cast<std::size_t>(index)] : nullptr;
}

// Ids go in whether or not their values are valid, so the mask can only rule a property out, not
// promise it. The generation is stored to tell which state of the sheets the mask belongs to.
void StyleSet::CollectDeclaredIds(std::uint64_t generation) const {
  declared_ = StylePropertyMask();
  for (const StyleSetEntry& entry : entries_) {
    const DeclarationList& list = entry.GetDeclarations();
    for (int i = 0; i < list.GetCount(); ++i) declared_.Add(list.GetDeclaration(i)->GetPropertyId());
  }
  declaredGeneration_ = generation;
}

namespace {

// Whether the list of shorthands (ended by 0) holds the property.
bool NamesShorthand(const int* shorthands, int id) {
  for (; *shorthands; ++shorthands)
    if (*shorthands == id) return true;
  return false;
}

}  // namespace

// On kGiven, match holds the declaration and the range of its values from first up to, not
// including, end. On kReset it carries no declaration, so callers must look at the result first.
StyleSet::Found StyleSet::FindOwn(int propertyId, const int* shorthands, Match& match) const {
  // One walk: the first important declaration decides at once; otherwise
  // the first declaration of any weight does.
  Found normal = Found::kAbsent;
  // Both loops run backwards, so the first hit is the one written last. With "color: red
  // !important; color: blue", blue is noted as normal, then red is reached and returned.
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    const DeclarationList& list = entry->GetDeclarations();
    for (int i = list.GetCount() - 1; i >= 0; --i) {
      const Declaration* declaration = list.GetDeclaration(i);
      const bool important = declaration->IsImportant();
      // Once a normal winner is known only an important declaration can displace it, so the others
      // are skipped before the costlier checks.
      if (!important && normal != Found::kAbsent) continue;
      const int id = declaration->GetPropertyId();
      if (id != propertyId && !NamesShorthand(shorthands, id)) continue;
      // Only a declaration that gives the property is read with its
      // variables put in.
      if (declaration->RefersToVariables() && !(declaration = WithVariables(*declaration))) continue;
      Found found = Found::kAbsent;
      Match here;
      if (id == propertyId) {
        // A value the property cannot take leaves it to earlier declarations.
        if (declaration->GetValueCount() == 0 || !DeclaresValidValue(id, *declaration)) continue;
        here = {declaration, 0, declaration->GetValueCount()};
        found = Found::kGiven;
      } else {
        for (const int* shorthand = shorthands; *shorthand; ++shorthand) {
          if (*shorthand != id) continue;
          int first = 0;
          int end = 0;
          switch (FindShorthandPart(*declaration, propertyId, first, end)) {
            case ShorthandPart::kGiven:
              here = {declaration, first, end};
              found = Found::kGiven;
              break;
            case ShorthandPart::kReset: found = Found::kReset; break;
            // found stays kAbsent, so a shorthand that does not parse for this property leaves it
            // to earlier declarations.
            case ShorthandPart::kInvalid: break;
          }
          // The breaks inside the switch leave only the switch; this one ends the search of the
          // list, as the matching shorthand has been dealt with.
          break;
        }
      }
      if (found == Found::kAbsent) continue;
      if (important) {
        match = here;
        return found;
      }
      normal = found;
      match = here;
    }
  }
  return normal;
}

// Null when a variable cannot be resolved or the resulting text does not parse; FindOwn then
// passes over the declaration. The result belongs to substituted_ and lives until a later ask
// yields a different text for the same declaration.
const Declaration* StyleSet::WithVariables(const Declaration& declaration) const {
  CString name;
  CString value;
  declaration.GetPropertyText(name);
  declaration.GetValueText(value);
  // Variables are looked up from the set that holds the declaration, not from the one first asked:
  // an inherited value sees the variables of its own element.
  std::optional<std::u16string> text =
      SubstituteVariables(value.View(), [this](std::u16string_view custom) { return CustomPropertyValue(custom); });
  if (!text) return nullptr;
  // Worked out again on every ask, as the sheet's values may have been
  // edited since; parsed again only when the text came out otherwise.
  Substituted* kept = nullptr;
  for (Substituted& entry : substituted_)
    if (entry.original == &declaration) kept = &entry;
  // made may be null here, so a text that failed to parse is not parsed again either.
  if (kept && kept->text == *text) return kept->made.get();
  std::u16string source(name.View());
  source.append(u": ").append(*text);
  // The importance is written back, so that the copy has the same weight as the declaration it
  // replaces.
  if (declaration.IsImportant()) source.append(u" !important");
  std::unique_ptr<Declaration> made =
      StyleGrammar(std::make_shared<StyleTokenList>(std::move(source)), nullptr).ParseSingleDeclaration();
  if (!kept) kept = &substituted_.emplace_back();
  *kept = Substituted{&declaration, std::move(*text), std::move(made)};
  return kept->made.get();
}

// Within a set the order is that of FindOwn: important first, then the last written. The nearest
// set that declares the name wins, even over an important declaration further out.
std::optional<std::u16string> StyleSet::CustomPropertyValue(std::u16string_view name) const {
  CString written;
  for (const StyleSet* set = this; set; set = set->inherited_.Get()) {
    const Declaration* found = nullptr;
    for (auto entry = set->entries_.rbegin(); entry != set->entries_.rend(); ++entry) {
      const DeclarationList& list = entry->GetDeclarations();
      for (int i = list.GetCount() - 1; i >= 0; --i) {
        const Declaration* declaration = list.GetDeclaration(i);
        // Custom properties have no id of their own, so the unknown id serves as a quick filter
        // before the names are compared.
        if (declaration->GetPropertyId() != STYLE_PROP_UNKNOWN || (found && !declaration->IsImportant())) continue;
        // Custom property names are told apart by case.
        if (declaration->GetPropertyText(written).View() != name) continue;
        found = declaration;
        if (found->IsImportant()) break;
      }
      // The break above leaves only the inner loop; this one stops the walk over the entries.
      if (found && found->IsImportant()) break;
    }
    if (found) {
      CString value;
      found->GetValueText(value);
      return std::u16string(value.View());
    }
  }
  return std::nullopt;
}

// Without resolveInherit_ the "inherit" keyword is handed to the caller like other values. It has
// to stand alone in the range to count.
bool StyleSet::DefersToParent(const Match& match) const {
  return resolveInherit_ && match.end - match.first == 1 &&
         match.declaration->GetValue(match.first).GetType() == STYLE_KW_INHERIT;
}

// 1 for a single value, 2 for several; 0 is left for callers to report that there is none.
int StyleSet::Answer(const Match& match, StyleValueIterator& values) {
  values.Begin(*match.declaration, match.first, match.end);
  return match.end - match.first > 1 ? 2 : 1;
}

// For a set without color whose parent says "color: red", the first round finds nothing and goes
// on, as color inherits; the second answers 1 with source set to the parent. For margin-top the
// first round would already end with 0.
int StyleSet::GetPropertyValues(int propertyId, StyleValueIterator& values, const StyleSet** source) const {
  values = StyleValueIterator();
  if (source) *source = nullptr;
  if (givesNothing_) return 0;
  const StylePropertyFacts* facts = FindStylePropertyFacts(propertyId);
  // Null for an id the mask does not hold, which therefore cannot be ruled out by it; the
  // shorthand list is then empty.
  const StylePropertyMask* givers = facts ? &facts->givers : nullptr;
  const bool inherited = facts && facts->inherited;
  const int* shorthands = facts ? facts->shorthands : GetStyleShorthandsOf(propertyId);
  const std::uint64_t generation = StyleSheetElement::GetStructureGeneration();
  for (const StyleSet* set = this; set; set = set->inherited_.Get()) {
    Match match;
    const Found found = set->MayGive(givers, generation) ? set->FindOwn(propertyId, shorthands, match) : Found::kAbsent;
    // A reset ends the walk even for an inherited property: the shorthand has spoken for it, so
    // the parent's value must not show through.
    if (found == Found::kReset) return 0;
    if (found == Found::kAbsent) {
      if (!inherited) return 0;
      continue;
    }
    // Goes on to the parent even for a property that does not inherit. If that set has no value
    // for it, the next round returns 0.
    if (set->DefersToParent(match)) continue;
    if (source) *source = set;
    return Answer(match, values);
  }
  return 0;
}

// Looks at this set alone: a reset, or an "inherit" that is to be resolved, counts as no value.
int StyleSet::GetOwnPropertyValues(int propertyId, StyleValueIterator& values) const {
  values = StyleValueIterator();
  Match match;
  const StylePropertyFacts* facts = FindStylePropertyFacts(propertyId);
  if (!MayGive(facts ? &facts->givers : nullptr, StyleSheetElement::GetStructureGeneration()) ||
      FindOwn(propertyId, facts ? facts->shorthands : GetStyleShorthandsOf(propertyId), match) != Found::kGiven) {
    return 0;
  }
  return DefersToParent(match) ? 0 : Answer(match, values);
}

int StyleSet::GetProperty(int propertyId, StyleValueRef& value) const {
  StyleValueIterator values;
  const int result = GetPropertyValues(propertyId, values);
  value = values.Current();
  return result;
}

bool StyleSet::GetPropertyText(int propertyId, CString& out) const {
  out.Empty();
  StyleValueIterator values;
  if (!GetPropertyValues(propertyId, values)) return false;
  const StyleValue* first = values.Current().Get();
  const StyleValue* last = first;
  // Runs to the last value so that the text can be printed as one chain of tokens, with whatever
  // stands between the values.
  for (StyleValueRef value = values.Current(); value; value = values.Next()) last = value.Get();
  out = CString(StyleTokenList::PrintChain(first->GetSpan().first, last->GetSpan().last));
  return true;
}

bool StyleSet::HasKeyword(int propertyId, int keywordId) const {
  StyleValueIterator values;
  if (!GetPropertyValues(propertyId, values)) return false;
  for (StyleValueRef value = values.Current(); value; value = values.Next()) {
    if (value.GetKeyword() == keywordId) return true;
  }
  return false;
}

// Unlike FindOwn it takes the last entry that has the declaration, without comparing importance
// between entries, and leaves inherited sets and shorthands aside.
Declaration* StyleSet::FindDeclaration(int propertyId, DeclarationList** list) const {
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (Declaration* declaration = entry->GetDeclarations().FindDeclaration(propertyId)) {
      if (list) *list = &entry->GetDeclarations();
      return declaration;
    }
  }
  if (list) *list = nullptr;
  return nullptr;
}

// 1 if the shorthand itself is declared, 2 if only longhands are, 0 if neither. The shorthand is
// tested first, so "font" together with "font-size" gives 1.
int StyleSet::ShorthandState(int shorthandId, std::initializer_list<int> longhands) const {
  if (FindDeclaration(shorthandId)) return 1;
  for (int longhand : longhands) {
    if (FindDeclaration(longhand)) return 2;
  }
  return 0;
}

int StyleSet::GetFontShorthandState() const {
  return ShorthandState(STYLE_PROP_FONT, {STYLE_PROP_FONT_STYLE, STYLE_PROP_FONT_VARIANT, STYLE_PROP_FONT_WEIGHT,
                                          STYLE_PROP_FONT_SIZE, STYLE_PROP_LINE_HEIGHT, STYLE_PROP_FONT_FAMILY});
}

int StyleSet::GetBackgroundShorthandState() const {
  return ShorthandState(STYLE_PROP_BACKGROUND,
                        {STYLE_PROP_BACKGROUND_ATTACHMENT, STYLE_PROP_BACKGROUND_COLOR, STYLE_PROP_BACKGROUND_IMAGE,
                         STYLE_PROP_BACKGROUND_POSITION, STYLE_PROP_BACKGROUND_REPEAT});
}

int StyleSet::GetListStyleShorthandState() const {
  return ShorthandState(STYLE_PROP_LIST_STYLE,
                        {STYLE_PROP_LIST_STYLE_IMAGE, STYLE_PROP_LIST_STYLE_POSITION, STYLE_PROP_LIST_STYLE_TYPE});
}
