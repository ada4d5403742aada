/*
 * Works out the StyleSet of an element and caches it on the element's run. A query first goes
 * through EnsureSheets, which collects the sheets and fills the rule index again when something
 * they depend on has changed; MakeStyle then matches the rules and links the new set to the
 * parent's. Cached styles are read back by table id and generation, so raising the generation
 * outdates them without a visit to the runs. Changed sheets come in through InvalidateStyles, a
 * changed range through ReapplyStylesToRange. matches_ and chain_ are scratch space shared by the
 * methods: what they hold lasts until the next match or climb.
 */
#include "engine/css/matching/style_lookup_table.h"

#include <algorithm>
#include <atomic>

#include "engine/css/matching/attribute_presence.h"
#include "engine/css/matching/style_media.h"
#include "engine/css/matching/style_run_data.h"
#include "engine/css/matching/style_tree_walk.h"
#include "engine/css/rules/style_declaration.h"
#include "engine/css/rules/style_sheet.h"
#include "engine/css/sheets/style_document.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"

namespace {

// The number goes with the generation into each read and write of a run's cached style, so two
// tables must not get the same one. The atomic counter keeps that true for tables made on several
// threads.
std::uint64_t NextTableId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

// The run must not be null. For an untagged run at the top of the tree the answer is null.
Run* ElementOf(Run* run) { return run->IsTagged() ? run : GetParentElement(*run); }

// The nearest element holding both runs (either may be it), or null.
Run* CommonElement(Run* first, Run* second) {
  if (!first || !second) return nullptr;
  std::vector<Run*> above;
  // Listed from the inside out. With the first run in a P and the second in a SPAN of the same
  // DIV, above holds P, DIV and what is outside them; the second climb misses at SPAN and answers
  // DIV.
  for (Run* up = ElementOf(first); up; up = GetParentElement(*up)) above.push_back(up);
  for (Run* up = ElementOf(second); up; up = GetParentElement(*up)) {
    if (std::find(above.begin(), above.end(), up) != above.end()) return up;
  }
  return nullptr;
}

// A marker may be an internal attribute or an ordinary one, and either counts. The ordinary lookup
// is made only when MayHaveAttribute allows it.
bool HasMarker(const Run& run, int attrId) {
  return run.internalAttrs.GetValueId(attrId) != kNoValue ||
         (MayHaveAttribute(run, attrId) && run.GetAttribute(attrId, nullptr, false));
}

}  // namespace

std::size_t StyleLookupTable::ShareKeyHash::operator()(const ShareKey& key) const {
  std::size_t hash = std::hash<const void*>()(key.parent);
  // Multiplying before each step makes the order of the rules count, as it does in the comparison
  // of keys. The parent counts by address, so two sets with equal content are still different
  // parents.
  for (int rule : key.rules) hash = hash * 1000003u ^ static_cast<std::size_t>(rule);
  return hash;
}

StyleLookupTable::StyleLookupTable(IStyleDocument& document) : document_(document), id_(NextTableId()) {}

StyleLookupTable::~StyleLookupTable() = default;

// Two flags, because two calls clear them at different times: EnsureSheets the first,
// GetStyleFolder with refresh the second.
void StyleLookupTable::InvalidateStyles() {
  stylesDirty_ = true;
  folderDirty_ = true;
}

std::shared_ptr<StyleFolder> StyleLookupTable::GetStyleFolder(bool refresh) {
  // A missing folder is made whatever refresh says; an outdated one is handed out as it is unless
  // refresh is set. If ForDocument throws, the old folder and the flag stay as they were.
  if (!rootFolder_ || (refresh && folderDirty_)) {
    rootFolder_ = StyleFolder::ForDocument(document_);
    folderDirty_ = false;
  }
  return rootFolder_;
}

void StyleLookupTable::ResetRootFolder() {
  if (rootFolder_) rootFolder_->ReleaseChildren();
  rootFolder_.reset();
}

void StyleLookupTable::RemoveFolderForRun(const Run* run) {
  if (rootFolder_) rootFolder_->RemoveFolderForRun(run);
}

void StyleLookupTable::DropComputedStyles() {
  ++generation_;
  // The keys carry no generation and name rules by their number in the index. Once the index is
  // filled again, an old key could match an element whose rules are different ones with the same
  // numbers.
  shared_.clear();
}

bool StyleLookupTable::SetViewport(const MediaViewport& viewport) {
  if (viewport.width == viewport_.width && viewport.height == viewport_.height) return false;
  // The log describes the sheets of the last collection. If those are already out of date the
  // answer is false, and the next query collects with the new size in viewport_ anyway.
  const bool changes = !stylesDirty_ && sizeLog_.ChangesAt(viewport);
  viewport_ = viewport;
  if (changes) stylesDirty_ = true;
  return changes;
}

void StyleLookupTable::EnsureSheets() {
  // The sheets are shared with the style folders, which edit them: an edit
  // that removed a rule would leave the index pointing at it.
  if (!stylesDirty_ && mediaGeneration_ == GetProgramMediaGeneration() &&
      structureGeneration_ == StyleSheetElement::GetStructureGeneration()) {
    return;
  }
  NestedWalkModeScope mode(1);
  mediaGeneration_ = GetProgramMediaGeneration();
  // Collect and FillIndex get the log through media. Conditions left from the sheets before would
  // make SetViewport answer for rules no longer in use.
  sizeLog_.Clear();
  const MediaContext media{GetProgramMediaType().View(), viewport_, &sizeLog_};
  quirks_ = document_.IsQuirksMode();
  sheets_.Collect(document_, media);
  index_.Clear();
  sheets_.FillIndex(index_, media);
  DropComputedStyles();
  stylesDirty_ = false;
  // Read after the collection, so that a count moved by the collection itself does not make the
  // next query start over.
  structureGeneration_ = StyleSheetElement::GetStructureGeneration();
}

const DocumentStyleSheets& StyleLookupTable::GetStyleSheets() {
  EnsureSheets();
  return sheets_;
}

bool StyleLookupTable::HasStyles() {
  EnsureSheets();
  return sheets_.HasStyles();
}

bool StyleLookupTable::HoldsInlineStyle(const RunRange& range) {
  NestedWalkModeScope mode(1);
  bool found = false;
  ForEachRunInRange(range, [&](Run* run) {
    // Each run overwrites found, so the walk has to end at the first hit: a plain run after it
    // would set the answer back to false.
    found = run->IsTagged() && run->GetAttribute(ATTR_STYLE, nullptr, false);
    return !found;
  });
  if (found) sheets_.NoteInlineStyle();
  return found;
}

bool StyleLookupTable::StopsInheritance(const Run& element) const {
  // quirks_ is read when the sheets are collected, so a change of the document's mode shows here
  // only after the next collection.
  return quirks_ && GetMatchingTag(element) == TAG_TABLE;
}

void StyleLookupTable::AddOwnEntries(Run& element, const std::vector<int>& rules,
                                     std::vector<StyleSetEntry>& entries) const {
  entries.reserve(rules.size() + 1);
  for (int index : rules) {
    const IndexedRule& rule = index_.GetRule(index);
    // The pointer addresses the declarations but shares ownership of the sheet, so a style still
    // held keeps its sheet alive after the index has let it go.
    entries.emplace_back(std::shared_ptr<DeclarationList>(index_.GetSheet(rule.sheet), rule.rule->GetDeclarations()),
                         rule.rule, rule.source);
  }
  if (std::shared_ptr<DeclarationList> inlineList = GetInlineStyleDeclarationsShared(element))
    entries.emplace_back(std::move(inlineList), nullptr, nullptr);
}

SmartPointer<StyleSet> StyleLookupTable::MakeStyle(Run& element, StyleSet* parent, const StyleAncestorFilter& ancestors,
                                                   bool own, bool resolveInherit, bool share) {
  std::vector<StyleSetEntry> entries;
  // Without own the set gets no entries, and what it can answer comes from the parent.
  if (own) {
    index_.Match(element, quirks_, ancestors, matches_);
    // Elements with the same rules under the same parent style share one
    // set, unless a STYLE attribute makes theirs their own.
    const bool shareable = share && !element.GetAttribute(ATTR_STYLE, nullptr, false);
    if (shareable) {
      // The key leaves out resolveInherit. That holds as long as LayoutStyleOf, the one caller
      // that shares, passes true for it.
      ShareKey key{parent, matches_};
      if (auto found = shared_.find(key); found != shared_.end()) {
        ++stats_.shared;
        return found->second;
      }
      AddOwnEntries(element, matches_, entries);
      SmartPointer<StyleSet> set(new StyleSet(std::move(entries), parent, resolveInherit));
      ++stats_.computed;
      shared_.emplace(std::move(key), set);
      return set;
    }
    AddOwnEntries(element, matches_, entries);
  }
  ++stats_.computed;
  return SmartPointer<StyleSet>(new StyleSet(std::move(entries), parent, resolveInherit));
}

StyleSet* StyleLookupTable::LayoutStyleOf(Run& element) {
  // Climb to the nearest element with a cached style, then compute down;
  // no recursion, so deep trees cannot exhaust the stack.
  chain_.clear();
  // For a P in a SPAN in a BODY whose style is cached, chain_ becomes P, SPAN and parent is BODY's
  // style; the second loop then makes SPAN's style and, from it, P's.
  StyleSet* parent = nullptr;
  StyleAncestorFilter names;
  for (Run* run = &element; run; run = GetParentElement(*run)) {
    const StyleRunRecord* record = FindStyleRunRecord(*run);
    if (StyleSet* cached = record ? record->GetCachedStyle(id_, generation_) : nullptr) {
      parent = cached;
      // The names kept with a style include the element's own, so they are just what its children
      // have to be matched against.
      names = record->GetCachedNames();
      break;
    }
    chain_.push_back(run);
  }
  // Empty only when the element itself had a cached style. A hit on an ancestor is not counted,
  // since styles still have to be made below it.
  if (chain_.empty()) {
    ++stats_.cacheHits;
    return parent;
  }
  for (auto run = chain_.rbegin(); run != chain_.rend(); ++run) {
    // A table that stops inheritance loses the parent style but not the names: selectors still see
    // the elements outside it.
    SmartPointer<StyleSet> set = MakeStyle(**run, StopsInheritance(**run) ? nullptr : parent, names, true, true, true);
    // Names kept while no selector asks for them are never read: a new index
    // comes with a new generation of styles.
    if (index_.ConsultsAncestorNames()) names.AddElement(**run);
    GetStyleRunRecord(**run).SetCachedStyle(set.Get(), names, id_, generation_);
    // The local reference ends with this turn, so the bare pointer relies on the one kept with the
    // run's record.
    parent = set.Get();
  }
  return parent;
}

SmartPointer<StyleSet> StyleLookupTable::GetComputedStyle(Run* run, int flags) {
  if (!run) {
    DropComputedStyles();
    return SmartPointer<StyleSet>();
  }
  NestedWalkModeScope mode(1);
  EnsureSheets();
  Run* element = ElementOf(run);
  if (!element) return SmartPointer<StyleSet>();
  ++stats_.queries;
  // The test is for exactly 3. Any further flag, such as kStyleNoCache (3 | 4 = 7), leads to the
  // uncached way below.
  if (flags == kStyleLayout) return SmartPointer<StyleSet>(LayoutStyleOf(*element));
  StyleSet* parent = nullptr;
  if ((flags & kStyleInherit) && !StopsInheritance(*element)) {
    // The parent's style is cached even when the caller asked for an uncached one of the element
    // itself.
    if (Run* parentElement = GetParentElement(*element)) parent = LayoutStyleOf(*parentElement);
  }
  // Without inheritance an "inherit" value cannot be resolved: it is given as written.
  const bool resolveInherit = (flags & kStyleInherit) && !(flags & kStyleSpecified);
  // The names are looked up after the parent's style was made, so with inheritance they usually
  // come from its record and not from a walk.
  return MakeStyle(*element, parent, AncestorNamesOf(*element), (flags & kStyleOwnRules) != 0, resolveInherit, false);
}

StyleAncestorFilter StyleLookupTable::AncestorNamesOf(const Run& element) const {
  // Asked of every element in turn (the layer pass), the walk up would
  // cost the depth of the tree each time.
  Run* parent = GetParentElement(element);
  const StyleRunRecord* record = parent ? FindStyleRunRecord(*parent) : nullptr;
  if (record && record->GetCachedStyle(id_, generation_)) return record->GetCachedNames();
  StyleAncestorFilter names;
  for (Run* up = parent; up; up = GetParentElement(*up)) names.AddElement(*up);
  return names;
}

SmartPointer<StyleSet> StyleLookupTable::GetStyleForTag(int tagId, const CString& pseudoClass) {
  EnsureSheets();
  index_.FindTagRules(tagId, pseudoClass.View(), matches_);
  if (matches_.empty()) return SmartPointer<StyleSet>();
  std::vector<StyleSetEntry> entries;
  for (int index : matches_) {
    const IndexedRule& rule = index_.GetRule(index);
    entries.emplace_back(std::shared_ptr<DeclarationList>(index_.GetSheet(rule.sheet), rule.rule->GetDeclarations()),
                         rule.rule, rule.source);
  }
  return SmartPointer<StyleSet>(new StyleSet(std::move(entries), nullptr, true));
}

void StyleLookupTable::RebuildStyles(const RunRange& range) {
  // Set first, so that EnsureSheets collects even when neither generation has moved.
  stylesDirty_ = true;
  EnsureSheets();
  NestedWalkModeScope mode(1);
  ForEachRunInRange(range, [](Run* run) {
    if (StyleRunRecord* record = FindStyleRunRecord(*run)) record->MarkForRefresh();
    return true;
  });
  rebuildPending_ = false;
}

RunRange StyleLookupTable::RestyleScope(const RunRange& range) const {
  if (!index_.SeesSiblings() || !range.start.run || !range.end.run) return range;
  NestedWalkModeScope mode(1);
  Run* holder = CommonElement(range.start.GetContainer(), range.end.GetContainer());
  // An edit in an LI widens to the inside of its UL, and with SeesChildren to the inside of the
  // UL's parent. If that climb leaves the tree, the top container is taken.
  if (holder && index_.SeesChildren()) holder = GetParentElement(*holder);
  if (!holder) holder = range.start.run->GetTopContainer();
  if (!holder) return range;
  RunRange inside(2);
  inside.Set(holder, kOffsetInsideStart, holder, kOffsetInsideEnd, 2);
  return inside;
}

void StyleLookupTable::ReapplyStylesToRange(const RunRange& changed) {
  NestedWalkModeScope mode(1);
  const RunRange range = RestyleScope(changed);
  // The styles inside an element follow its own, so its whole subtree goes.
  ForEachRunInRange(range, [](Run* run) {
    return ForEachRunInSubtree(run, [](Run* inner) {
      if (StyleRunRecord* record = FindStyleRunRecord(*inner)) record->MarkForRefresh();
      return true;
    });
  });
  // The generation stands, so runs outside the range keep the styles cached on them.
  shared_.clear();
}

bool StyleLookupTable::ListPositionedRuns(const RunRange& range, std::vector<PositionedRunChange>& out) {
  out.clear();
  bool layers = false;
  NestedWalkModeScope mode(1);
  const int absolute = FindStyleValueKeyword(u"absolute");
  const int relative = FindStyleValueKeyword(u"relative");
  EnsureSheets();
  // Position is not inherited: an element that no rule positions and whose
  // own STYLE names no position is static, found so without working out
  // its style (the pass asks it of every element of a page at its open).
  const bool rulesPosition = index_.SetsProperty(STYLE_PROP_POSITION);
  ForEachRunInRange(range, [&](Run* run) {
    if (!run->IsTagged()) return true;
    switch (run->tag) {
      case TAG_ILAYER:
      case TAG_LAYER: layers = true; return true;
      case TAG_BODY:
      case TAG_CAPTION:
      case TAG_TD:
      case TAG_TH:
        // Never positioned here; a mark they carry from elsewhere still
        // makes them layers.
        layers = layers || run->internalAttrs.GetValueId(ATTR_ABSOLUTELY_POSITIONED) != kNoValue ||
                 run->internalAttrs.GetValueId(ATTR_RELATIVELY_POSITIONED) != kNoValue;
        return true;
      default: break;
    }
    int position = 0;
    const DeclarationList* own = rulesPosition ? nullptr : GetInlineStyleDeclarations(run);
    const bool mayBePositioned = rulesPosition || (own && own->FindDeclaration(STYLE_PROP_POSITION));
    // The style is worked out with the parent's, so position: inherit inside a relative DIV comes
    // out as relative.
    if (SmartPointer<StyleSet> set =
            mayBePositioned ? GetComputedStyle(run, kStyleLayout | kStyleNoCache) : SmartPointer<StyleSet>()) {
      StyleValueRef value;
      if (set->GetProperty(STYLE_PROP_POSITION, value)) position = value.GetKeyword();
    }
    // A layer tag answers the DIV or SPAN it stands for. An XLAYERDIV that lost its position thus
    // gets newTag DIV, which differs from its own tag, and is listed to be turned back.
    const int layerTag = GetMatchingTag(*run);
    if (layerTag == TAG_DIV || layerTag == TAG_SPAN) {
      const bool div = layerTag == TAG_DIV;
      const int newTag = position == absolute   ? (div ? TAG_PSEUDO_XLAYERDIV : TAG_PSEUDO_XLAYERSPAN)
                         : position == relative ? (div ? TAG_PSEUDO_XLAYERDIVREL : TAG_PSEUDO_XLAYERSPANREL)
                                                : layerTag;
      if (newTag != run->tag) out.push_back({run, newTag, 0});
      layers = layers || newTag != layerTag;
      return true;
    }
    const int marker = position == absolute   ? ATTR_ABSOLUTELY_POSITIONED
                       : position == relative ? ATTR_RELATIVELY_POSITIONED
                                              : 0;
    const bool hasAbsolute = HasMarker(*run, ATTR_ABSOLUTELY_POSITIONED);
    const bool hasRelative = HasMarker(*run, ATTR_RELATIVELY_POSITIONED);
    // Both markers are compared, so an image going from absolute to relative is listed with the
    // new marker, and one that became static with marker 0. One that already carries the right
    // marker is left out.
    if (hasAbsolute != (marker == ATTR_ABSOLUTELY_POSITIONED) || hasRelative != (marker == ATTR_RELATIVELY_POSITIONED))
      out.push_back({run, run->tag, marker});
    layers = layers || marker;
    return true;
  });
  return layers;
}
