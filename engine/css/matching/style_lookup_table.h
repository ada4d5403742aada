// StyleLookupTable: a page's computed styles. It finds the page's sheets,
// indexes their rules, and computes and caches on each element run the
// StyleSet the cascade gives it; edits tell it what changed.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/css/matching/style_rule_index.h"
#include "engine/css/rules/media_query.h"
#include "engine/css/rules/style_set.h"
#include "engine/css/sheets/style_folder.h"
#include "engine/css/sheets/style_sheet_collection.h"
#include "engine/model/positions/run_pos.h"

class IStyleDocument;

// Flags of GetComputedStyle.
enum StyleComputeFlags : int {
  kStyleInherit = 1,    // inherited properties come from the parent element
  kStyleOwnRules = 2,   // the element's matching rules and STYLE attribute
  kStyleNoCache = 4,    // computed afresh, neither read from nor kept in the cache
  kStyleSpecified = 8,  // "inherit" answered as written (cascaded values)
  kStyleLayout = kStyleInherit | kStyleOwnRules,
};

// A DIV, SPAN or layer whose tag, or another element whose positioning
// marker, no longer fits its CSS position.
struct PositionedRunChange {
  Run* run;
  int newTag;  // the run's tag, or the DIV/SPAN/layer tag it should have
  int marker;  // ATTR_ABSOLUTELY_POSITIONED, ATTR_RELATIVELY_POSITIONED or 0
};

struct StyleLookupStats {
  long long queries = 0;    // computed-style queries for a run
  long long cacheHits = 0;  // answered from an element's cached style
  long long computed = 0;   // styles made by the cascade
  long long shared = 0;     // styles taken from an element with the same rules and parent
};

class StyleLookupTable {
 public:
  explicit StyleLookupTable(IStyleDocument& document);
  ~StyleLookupTable();
  StyleLookupTable(const StyleLookupTable&) = delete;
  StyleLookupTable& operator=(const StyleLookupTable&) = delete;

  // The style of a run's element (text and other runs answer their
  // element's) with a reference for the caller; null for a run outside any
  // element. Flags 3 (layout) are cached; a null run flushes every cached
  // style and answers null.
  SmartPointer<StyleSet> GetComputedStyle(Run* run, int flags);
  // The page has a style sheet or a STYLE attribute (the sheets are found
  // again first when they are out of date).
  bool HasStyles();
  // Whether an element of the range has a STYLE attribute; one found counts
  // for HasStyles from then on (an edit may bring the first into a page).
  bool HoldsInlineStyle(const RunRange& range);
  // The declarations of the rules whose selector is the tag alone with the
  // pseudo-class (empty: none), without inheritance; null when none.
  SmartPointer<StyleSet> GetStyleForTag(int tagId, const CString& pseudoClass);

  // The sheets may have changed: they are found again at the next query.
  void InvalidateStyles();
  // Every computed style goes, the sheets standing: after a change that may
  // have moved any element but touched no sheet.
  void DropComputedStyles();
  // The size of the view the page is shown in, which media queries ask;
  // true when the rules that apply change with it (they are found again at
  // the next query, and what was laid out with the old ones is out of date).
  bool SetViewport(const MediaViewport& viewport);
  void SetRebuildPending() { rebuildPending_ = true; }
  bool IsRebuildPending() const { return rebuildPending_; }
  // Finds the sheets again, drops every computed style and parses the STYLE
  // attributes of the range again; clears the pending flag.
  void RebuildStyles(const RunRange& range);
  // Parses the STYLE attributes of the range again and drops the computed
  // styles of its runs and of everything inside them, and of what
  // RestyleScope adds.
  void ReapplyStylesToRange(const RunRange& range);
  // The runs whose styles an edit of the range may change: the range itself,
  // or where a selector looks at siblings, the inside of the element holding
  // it (and with :empty, of that element's parent).
  RunRange RestyleScope(const RunRange& range) const;
  // The DIV, SPAN and layer runs (and other positionable elements) of the
  // range whose tag or marker differs from what their CSS position asks.
  // Answers whether a run of the range would be a layer once they take it.
  bool ListPositionedRuns(const RunRange& range, std::vector<PositionedRunChange>& out);

  const DocumentStyleSheets& GetStyleSheets();

  // The page's root style folder, made again first when asked and the
  // sheets changed since (may throw StyleFolder::Exception).
  std::shared_ptr<StyleFolder> GetStyleFolder(bool refresh);
  // Drops the root folder (child folders are released).
  void ClearRootFolder() { rootFolder_.reset(); }
  // As ClearRootFolder, and the root lets go of its children even while
  // someone still holds it, so that none of them names it as its parent.
  void ResetRootFolder();
  // Drops the root folder's child made for a STYLE or LINK run that goes
  // away; nothing when none was made for it.
  void RemoveFolderForRun(const Run* run);
  const StyleLookupStats& GetStats() const { return stats_; }
  void ResetStats() { stats_ = StyleLookupStats(); }

 private:
  struct ShareKey {
    StyleSet* parent;
    std::vector<int> rules;
    bool operator==(const ShareKey&) const = default;
  };
  struct ShareKeyHash {
    std::size_t operator()(const ShareKey& key) const;
  };

  void EnsureSheets();
  bool StopsInheritance(const Run& element) const;
  // The cached layout style of an element, computed (with its ancestors')
  // when missing.
  StyleSet* LayoutStyleOf(Run& element);
  // The names of the element's ancestors: those kept with its parent's
  // cached style, else gathered from each ancestor.
  StyleAncestorFilter AncestorNamesOf(const Run& element) const;
  // ancestors: the names of the element's ancestors.
  SmartPointer<StyleSet> MakeStyle(Run& element, StyleSet* parent, const StyleAncestorFilter& ancestors, bool own,
                                   bool resolveInherit, bool share);
  void AddOwnEntries(Run& element, const std::vector<int>& rules, std::vector<StyleSetEntry>& entries) const;

  IStyleDocument& document_;
  const std::uint64_t id_;
  std::uint64_t generation_ = 1;
  unsigned mediaGeneration_ = 0;
  MediaViewport viewport_;
  // The size conditions the sheets were matched with.
  MediaSizeLog sizeLog_;
  // The style model's structure when the index was made (see
  // StyleSheetElement::GetStructureGeneration).
  std::uint64_t structureGeneration_ = 0;
  bool stylesDirty_ = true;
  bool rebuildPending_ = false;
  bool quirks_ = false;
  DocumentStyleSheets sheets_;
  std::shared_ptr<StyleFolder> rootFolder_;
  bool folderDirty_ = false;
  StyleRuleIndex index_;
  std::unordered_map<ShareKey, SmartPointer<StyleSet>, ShareKeyHash> shared_;
  std::vector<int> matches_;
  std::vector<Run*> chain_;
  StyleLookupStats stats_;
};

inline void ReapplyStylesToRange(StyleLookupTable& table, const RunRange& range) { table.ReapplyStylesToRange(range); }
