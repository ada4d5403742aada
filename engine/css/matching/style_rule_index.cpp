/*
 * Narrows down which rules need a full test against an element. AddSheet files each compiled
 * selector in one bucket, by the id, a class or the tag of its subject, or else in the universal
 * one. Match collects the buckets the element can hit, tests those candidates and sorts the hits
 * by cascade. Sheets must be added in cascade order, because equal specificity is settled by
 * index. Match and its helpers write to scratch members although they are const, so calls on one
 * index must not overlap.
 */
#include "engine/css/matching/style_rule_index.h"

#include <algorithm>

#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

StyleRuleIndex::StyleRuleIndex() : byTag_(kBuiltInTagCount) {}

StyleRuleIndex::~StyleRuleIndex() = default;

void StyleRuleIndex::Clear() {
  sheets_.clear();
  rules_.clear();
  byId_.clear();
  byClass_.clear();
  // Empties the buckets one by one so that byTag_ keeps its size, since AddRule and Match index it
  // without growing it.
  for (auto& bucket : byTag_) bucket.clear();
  universal_.clear();
  consultsAncestors_ = false;
  seesSiblings_ = false;
  seesChildren_ = false;
  declaredProperties_.clear();
}

// The table reaches only as far as the highest property declared so far, so an id past its end
// counts as not set.
bool StyleRuleIndex::SetsProperty(int propertyId) const {
  return propertyId >= 0 && static_cast<std::size_t>(propertyId) < declaredProperties_.size() &&
         declaredProperties_[static_cast<std::size_t>(propertyId)];
}

void StyleRuleIndex::AddSheet(std::shared_ptr<StyleSheet> sheet, const MediaContext& context) {
  const int sheetIndex = static_cast<int>(sheets_.size());
  // Keeps the sheet alive, because rules_ stores plain pointers to its rules and selectors.
  sheets_.push_back(sheet);
  for (int i = 0; i < sheet->GetRuleCount(); ++i) {
    Rule* rule = sheet->GetRule(i);
    if (rule->GetKind() == StyleElementKind::kMediaRule) {
      const MediaRule& media = static_cast<const MediaRule&>(*rule);
      // The media test happens once, while indexing. After a change of media the index has to be
      // cleared and filled again. A media rule without a list applies to any medium.
      if (media.GetMediaList() && !media.GetMediaList()->Matches(context)) continue;
      for (int j = 0; j < media.GetRuleCount(); ++j) AddRule(*media.GetRule(j), sheetIndex);
    } else {
      AddRule(*rule, sheetIndex);
    }
  }
}

void StyleRuleIndex::AddRule(Rule& rule, int sheet) {
  // Only plain rules pass, so a media rule nested inside another is dropped here.
  if (rule.GetKind() != StyleElementKind::kRule || !rule.GetSelectors() || !rule.GetDeclarations()) return;
  const DeclarationList& declarations = *rule.GetDeclarations();
  // Properties are noted before the selectors are compiled, so SetsProperty can say yes for a rule
  // that ends up with no entry.
  for (int i = 0; i < declarations.GetCount(); ++i) {
    const int property = declarations.GetDeclaration(i)->GetPropertyId();
    if (property < 0) continue;
    if (static_cast<std::size_t>(property) >= declaredProperties_.size())
      declaredProperties_.resize(static_cast<std::size_t>(property) + 1);
    declaredProperties_[static_cast<std::size_t>(property)] = true;
  }
  const SelectorList& selectors = *rule.GetSelectors();
  for (int i = 0; i < selectors.GetCount(); ++i) {
    // Each selector of a list gets its own entry: "h1, h2" makes two, both pointing to the same
    // rule but each with its own specificity.
    IndexedRule indexed{{}, &rule, selectors.GetSelector(i), sheet};
    if (!CompileSelector(*indexed.source, indexed.selector)) continue;
    const int index = static_cast<int>(rules_.size());
    const CompiledSimpleSelector& subject = indexed.selector.Subject();
    consultsAncestors_ = consultsAncestors_ || indexed.selector.ancestorHashCount > 0;
    // Selectors marked never leave both flags alone, while one that sees children raises both.
    if (!indexed.selector.never) {
      seesSiblings_ = seesSiblings_ || indexed.selector.seesSiblings || indexed.selector.seesChildren;
      seesChildren_ = seesChildren_ || indexed.selector.seesChildren;
    }
    rules_.push_back(std::move(indexed));
    if (!subject.id.empty()) {
      // Filed in lower case because FindBucket folds the name it looks up. Whether case matters is
      // decided later by MatchesSelector.
      byId_[ToAsciiLower(subject.id)].push_back(index);
    } else if (!subject.classes.empty()) {
      // Of several classes, the one with the fewest rules so far keeps
      // buckets short.
      std::vector<int>* shortest = nullptr;
      for (std::u16string_view name : subject.classes) {
        // For ".note.big" with three rules under "note" and one under "big", the rule goes to
        // "big". An element must have both classes to match, so one bucket is enough to find it.
        std::vector<int>& bucket = byClass_[ToAsciiLower(name)];
        if (!shortest || bucket.size() < shortest->size()) shortest = &bucket;
      }
      shortest->push_back(index);
    } else if (subject.tagId > 0 && subject.tagId < kBuiltInTagCount) {
      byTag_[static_cast<std::size_t>(subject.tagId)].push_back(index);
    } else {
      // Subjects with no id, class or built-in tag end up here and are candidates for every
      // element.
      universal_.push_back(index);
    }
  }
}

const std::vector<int>* StyleRuleIndex::FindBucket(const NameBuckets& buckets, std::u16string_view name) const {
  if (buckets.empty()) return nullptr;
  // The folded name goes into a member whose storage is reused between lookups; the next call
  // overwrites it.
  lowerName_.assign(name);
  for (char16_t& c : lowerName_) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
  const auto found = buckets.find(std::u16string_view(lowerName_));
  return found == buckets.end() ? nullptr : &found->second;
}

void StyleRuleIndex::Candidates(const std::vector<int>* bucket, std::vector<int>& out) const {
  // Each rule is in one bucket: taking every bucket once gives each
  // candidate once.
  if (!bucket || bucket->empty() ||
      std::find(bucketsTaken_.begin(), bucketsTaken_.end(), bucket) != bucketsTaken_.end())
    return;
  // Remembered because a class attribute such as "note Note" leads to the same bucket twice.
  bucketsTaken_.push_back(bucket);
  out.insert(out.end(), bucket->begin(), bucket->end());
}

void StyleRuleIndex::SortByCascade(std::vector<int>& rules) const {
  std::sort(rules.begin(), rules.end(), [this](int a, int b) {
    const int sa = rules_[static_cast<std::size_t>(a)].selector.specificity;
    const int sb = rules_[static_cast<std::size_t>(b)].selector.specificity;
    // Weaker rules come first, so a later entry overrides an earlier one. The index breaks ties
    // because std::sort does not keep equal items in order.
    return sa != sb ? sa < sb : a < b;
  });
}

void StyleRuleIndex::Match(const Run& element, bool ignoreCase, const StyleAncestorFilter& ancestors,
                           std::vector<int>& out) const {
  out.clear();
  if (rules_.empty()) return;
  std::vector<int>& candidates = candidates_;
  candidates.clear();
  bucketsTaken_.clear();
  if (const char16_t* id = GetElementIdText(element)) Candidates(FindBucket(byId_, id), candidates);
  if (const char16_t* classText = GetElementClassText(element)) {
    ForEachClassName(classText, [&](std::u16string_view name) {
      Candidates(FindBucket(byClass_, name), candidates);
      return true;
    });
  }
  const int tag = GetMatchingTag(element);
  if (tag > 0 && tag < kBuiltInTagCount) Candidates(&byTag_[static_cast<std::size_t>(tag)], candidates);
  Candidates(&universal_, candidates);
  for (int index : candidates) {
    const CompiledSelector& selector = rules_[static_cast<std::size_t>(index)].selector;
    // The ancestor filter can only rule a selector out, so a selector that passes it still needs
    // the full match.
    if (ancestors.MayContainAll(selector.ancestorHashes, selector.ancestorHashCount) &&
        MatchesSelector(selector, element, ignoreCase))
      out.push_back(index);
  }
  SortByCascade(out);
}

// Scans all entries for selectors made of the tag alone, plus the given pseudo-class if there is
// one. Asked for the A tag and "link", it finds "a:link" but not "a.note:link" or "p a:link".
void StyleRuleIndex::FindTagRules(int tagId, std::u16string_view pseudoClass, std::vector<int>& out) const {
  out.clear();
  for (int index = 0; index < GetRuleCount(); ++index) {
    const CompiledSelector& selector = rules_[static_cast<std::size_t>(index)].selector;
    if (selector.simples.size() != 1) continue;
    const CompiledSimpleSelector& simple = selector.simples.front();
    // Counted on the source selector, so that a second pseudo-class also disqualifies the entry.
    const std::size_t pseudoCount = rules_[static_cast<std::size_t>(index)].source->GetAt(0)->GetPseudoClasses().size();
    const bool pseudoMatches =
        pseudoClass.empty() ? pseudoCount == 0 : pseudoCount == 1 && EqualsAsciiNoCase(simple.pseudoClass, pseudoClass);
    if (simple.tagId == tagId && simple.tagName.empty() && simple.id.empty() && simple.classes.empty() &&
        rules_[static_cast<std::size_t>(index)].source->GetAt(0)->GetAttributeConditionCount() == 0 && pseudoMatches)
      out.push_back(index);
  }
  SortByCascade(out);
}
