// The rules of a document's sheets, indexed by the id, class or tag of each
// selector's subject, so that matching an element looks at few rules.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/css/matching/style_ancestor_filter.h"
#include "engine/css/matching/style_selector_match.h"
#include "engine/css/rules/media_query.h"

class Rule;
class Selector;
class StyleSheet;
struct Run;

struct IndexedRule {
  CompiledSelector selector;
  Rule* rule;
  const Selector* source;
  int sheet;  // index into the index's sheets
};

class StyleRuleIndex {
 public:
  StyleRuleIndex();
  ~StyleRuleIndex();
  StyleRuleIndex(const StyleRuleIndex&) = delete;
  StyleRuleIndex& operator=(const StyleRuleIndex&) = delete;

  void Clear();
  // Adds the style rules of a sheet (and of its @media blocks for the media
  // type) after those added so far; one entry per selector.
  void AddSheet(std::shared_ptr<StyleSheet> sheet, const MediaContext& media);

  int GetRuleCount() const { return static_cast<int>(rules_.size()); }
  const IndexedRule& GetRule(int index) const { return rules_[static_cast<std::size_t>(index)]; }
  const std::shared_ptr<StyleSheet>& GetSheet(int index) const { return sheets_[static_cast<std::size_t>(index)]; }

  // The rules whose selectors match the element, in cascade order: by
  // specificity, then by their order in the sheets. The filter holds the
  // names of the element's ancestors.
  void Match(const Run& element, bool ignoreCase, const StyleAncestorFilter& ancestors, std::vector<int>& out) const;
  // Whether a selector asks the filter at all: without one, the ancestors'
  // names need not be gathered.
  bool ConsultsAncestorNames() const { return consultsAncestors_; }
  // Whether some selector looks at an element's siblings, or at its
  // children (:empty): an edit then changes the styles of elements beside it.
  bool SeesSiblings() const { return seesSiblings_; }
  bool SeesChildren() const { return seesChildren_; }
  // Whether some rule declares the property: without one, an element's own
  // STYLE attribute is the only place a property that is not inherited can
  // come from.
  bool SetsProperty(int propertyId) const;

  // The rules with a selector made of the tag's name alone (no class, id or
  // attribute) and the pseudo-class given (none when empty), in cascade
  // order.
  void FindTagRules(int tagId, std::u16string_view pseudoClass, std::vector<int>& out) const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
  };
  using NameBuckets = std::unordered_map<std::u16string, std::vector<int>, NameHash, std::equal_to<>>;

  void AddRule(Rule& rule, int sheet);
  void Candidates(const std::vector<int>* bucket, std::vector<int>& out) const;
  const std::vector<int>* FindBucket(const NameBuckets& buckets, std::u16string_view name) const;
  void SortByCascade(std::vector<int>& rules) const;

  std::vector<std::shared_ptr<StyleSheet>> sheets_;
  std::vector<IndexedRule> rules_;
  NameBuckets byId_;
  NameBuckets byClass_;
  std::vector<std::vector<int>> byTag_;
  std::vector<int> universal_;
  bool consultsAncestors_ = false;
  bool seesSiblings_ = false;
  bool seesChildren_ = false;
  std::vector<bool> declaredProperties_;
  mutable std::u16string lowerName_;
  mutable std::vector<int> candidates_;
  mutable std::vector<const std::vector<int>*> bucketsTaken_;
};
