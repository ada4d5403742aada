// The layer tree: rebuilt from the body's runs, reusing the nodes of runs
// that still exist, with siblings ordered bottom to top by ABOVE, BELOW and
// z-index, then flattened into the node list in pre-order.
#include <algorithm>
#include <unordered_map>

#include "engine/css/matching/style_lookup_table.h"
#include "engine/css/rules/style_value.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/positions/run_walker.h"
#include "engine/model/runs/run.h"
#include "engine/view/layers/layer_box.h"
#include "engine/view/layers/layer_manager.h"
#include "engine/view/layers/layer_run_order.h"
#include "engine/view/layers/layer_style_source.h"
#include "engine/view/view/corvel_view.h"

namespace {

// Keeps one node per layer run and links the nodes into sibling chains. Rebuild drives it: the
// builder notes the existing nodes by run, walks the body, and for each layer reuses or makes a
// node and hands it to Insert, with currentParent_ telling where it belongs. Flatten then writes
// the chains into nodes_, and the nodes whose runs were not met again are freed. The leftovers
// must be collected before Flatten overwrites the list and freed after it. While styleSource is
// null, styles come from the document.
LayerStyleSource styleSource = nullptr;

bool IsMarkupLayerTag(const Run* run) { return run->tag == TAG_LAYER || run->tag == TAG_ILAYER; }

// Asked of nearly every element of a page: the value's id answers it
// without the value.
bool IsMarkedPositioned(const Run* run) {
  return run->internalAttrs.GetValueId(ATTR_ABSOLUTELY_POSITIONED) != kNoValue ||
         run->internalAttrs.GetValueId(ATTR_RELATIVELY_POSITIONED) != kNoValue;
}

bool IsPseudoLayer(const Run* run) { return run->tag >= TAG_PSEUDO_XLAYERDIVREL && run->tag <= TAG_PSEUDO_XLAYERSPAN; }

// Whether any run inside the body (in the navigation mode of the caller)
// would be a layer: the plain climb through the tree costs a fraction of the
// builder's walk, and most pages hold no layer while the view rebuilds its
// tree at every open, resize and activation.
bool HoldsLayerRun(const Run* body) {
  for (const Run* run = body->GetFirstChild(); run; run = NextRunInside(run, body)) {
    // The cheap tag tests come first, and a run with no internal attributes is dismissed without a
    // lookup.
    if (run->IsTagged() &&
        (IsMarkupLayerTag(run) || IsPseudoLayer(run) || (!run->internalAttrs.IsEmpty() && IsMarkedPositioned(run))))
      return true;
  }
  return false;
}

// A case-insensitive prefix of the word, over the value's own length; an
// empty value is no prefix (it counts as not given).
bool PrefixOf(std::u16string_view value, std::u16string_view word) {
  // The word must be in lower case, as only the value is folded, and only its ASCII letters.
  // Against "hide", the value "HID" matches but "hidden" does not, being longer than the word.
  if (value.empty() || value.size() > word.size()) return false;
  for (size_t i = 0; i < value.size(); ++i) {
    char16_t c = value[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c != word[i]) return false;
  }
  return true;
}

int ParseZIndex(const char16_t* text, bool* given) {
  *given = false;
  if (!text) return 0;
  std::u16string_view t(text);
  size_t i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  bool negative = false;
  // The sign is stepped over whichever it is, but only a minus is remembered. " -12px" gives -12,
  // and text without digits gives 0 that still counts as given.
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
  long long v = 0;
  while (i < t.size() && t[i] >= u'0' && t[i] <= u'9' && v < 0x7fffffff) v = v * 10 + (t[i++] - u'0');
  *given = true;
  return static_cast<int>(negative ? -v : v);
}

}  // namespace

void SetLayerStyleSource(LayerStyleSource source) { styleSource = source; }

SmartPointer<StyleSet> LayerComputedStyle(CorvelDoc* doc, Run* run) {
  // A replaced source is asked even when there is no document. Without either the result is null,
  // which EnterStyleLayer answers by demoting the element.
  if (styleSource) return styleSource(doc, run);
  return doc ? doc->GetStyleLookupTable().GetComputedStyle(run, kStyleLayout) : SmartPointer<StyleSet>();
}

// One rebuild's walk over the body.
class LayerTreeBuilder {
 public:
  explicit LayerTreeBuilder(CorvelViewLayerManager& m) : m_(m) {
    // A node leaves this map when its run is met again, so what remains after the walk has no run
    // in the body any more.
    for (CVLMLayerNode* node : m.nodes_) old_[node->run] = node;
  }

  void Walk(Run* body) {
    RunWalker walker;
    walker.callbacks[RUN_ELEMENT] = &OnElement;
    walker.callbacks[RUN_EMPTY_TAG] = &OnEmptyTag;
    RunRange range;
    range.Set(body, kOffsetInsideStart, body, kOffsetInsideEnd, 2);
    walker.Walk(range, this);
  }

  // The nodes no run asked for again.
  std::vector<CVLMLayerNode*> Leftovers() const {
    std::vector<CVLMLayerNode*> left;
    for (CVLMLayerNode* node : m_.nodes_)
      if (old_.count(node->run) && old_.at(node->run) == node) left.push_back(node);
    return left;
  }

 private:
  static int OnElement(RunWalker* w, Run* run, int, int leaving, void*) {
    auto* self = static_cast<LayerTreeBuilder*>(w->user);
    // Markup tags are tested first, so a LAYER that is also marked as positioned is entered once
    // and left by the matching branch.
    if (IsMarkupLayerTag(run)) {
      if (leaving)
        self->Leave();
      else
        self->EnterMarkupLayer(run);
    } else if (IsMarkedPositioned(run) || IsPseudoLayer(run)) {
      if (leaving)
        self->LeaveStyleLayer(run);
      else
        self->EnterStyleLayer(run);
    }
    return kWalkContinue;
  }

  static int OnEmptyTag(RunWalker* w, Run* run, int, int, void*) {
    // An empty tag gets one call and no leaving call, so its node must not become the current
    // parent.
    if (IsMarkedPositioned(run)) static_cast<LayerTreeBuilder*>(w->user)->EnterStyleLayer(run);
    return kWalkContinue;
  }

  CVLMLayerNode* Reuse(Run* run) {
    auto it = old_.find(run);
    if (it == old_.end()) return nullptr;
    CVLMLayerNode* node = it->second;
    old_.erase(it);
    // Only the links are reset; the node's box, anchor and selection flags carry over to the new
    // tree.
    m_.Relink(node, m_.currentParent_);
    // The parent may be another one now or may have changed, so visibility taken from it is worked
    // out again. A layer that says hide or show keeps its own.
    if (node->visibilityMode == kVisibilityInherit || node->visibilityMode == kVisibilityNotGiven)
      node->visible = node->parent ? node->parent->visible : true;
    return node;
  }

  void EnterMarkupLayer(Run* run) {
    // A reused node keeps the name, z-index and visibility it was made with; the attributes are
    // read only for a new one.
    CVLMLayerNode* node = Reuse(run);
    if (!node) {
      node = m_.MakeNode(run, 0);
      // NAME takes precedence over the ID that MakeNode has stored as the name.
      if (const char16_t* name = run->GetAttribute(ATTR_NAME, nullptr, false)) node->name = name;
      bool given = false;
      const int z = ParseZIndex(run->GetAttribute(ATTR_Z_INDEX, nullptr, false), &given);
      node->zIndexSpecified = given;
      // A negative z-index in markup becomes 0 but still counts as given. Style layers below keep
      // negative values.
      node->zIndex = given ? std::max(0, z) : 0;
      node->visible = node->parent ? node->parent->visible : true;
      const char16_t* visibility = run->GetAttribute(ATTR_VISIBILITY, nullptr, false);
      const std::u16string_view v = visibility ? std::u16string_view(visibility) : std::u16string_view();
      if (PrefixOf(v, u"hide")) {
        node->visibilityMode = kVisibilityHide;
        node->visible = false;
      } else if (PrefixOf(v, u"show")) {
        node->visibilityMode = kVisibilityShow;
        node->visible = true;
      } else if (PrefixOf(v, u"inherit")) {
        node->visibilityMode = kVisibilityInherit;
      }
    }
    // The parent was set when the node was made or reused, so inserting comes before this node
    // becomes the parent of what follows.
    m_.Insert(node, run, true);
    m_.currentParent_ = node;
    // These records stand in document order, whereas nodes_ follows the stacking order of
    // siblings.
    m_.perLayer_.push_back({run, node->explicitlySelected, 0});
  }

  void EnterStyleLayer(Run* run) {
    CVLMLayerNode* node = Reuse(run);
    if (!node) {
      const SmartPointer<StyleSet> style = LayerComputedStyle(m_.view_->GetCorvelDocument(), run);
      if (!style) {
        // No node and no record are made, so the element's contents go to the parent that was
        // current before.
        Demote(run);
        return;
      }
      node = m_.MakeNode(run, 1);
      StyleValueRef v;
      // A z-index that isn't a number, such as auto, leaves the node without a given one, and
      // Insert then puts it at the end of its siblings.
      if (style->GetProperty(STYLE_PROP_Z_INDEX, v) && v && v.GetType() == STYLE_VALUE_NUMBER) {
        node->zIndex = static_cast<int>(v.GetNumber());
        node->zIndexSpecified = true;
      }
      node->visible = node->parent ? node->parent->visible : true;
      StyleValueRef vis;
      if (style->GetProperty(STYLE_PROP_VISIBILITY, vis) && vis) {
        if (vis.GetKeyword() == STYLE_KW_HIDDEN) {
          node->visibilityMode = kVisibilityHide;
          node->visible = false;
        } else if (vis.GetKeyword() == STYLE_KW_VISIBLE) {
          node->visibilityMode = kVisibilityShow;
          node->visible = true;
        } else if (vis.GetKeyword() == STYLE_KW_INHERIT) {
          node->visibilityMode = kVisibilityInherit;
        }
      }
      StyleValueRef align;
      if (style->GetProperty(STYLE_PROP_VERTICAL_ALIGN, align) && align && align.GetKeyword())
        node->verticalAlign = align.GetKeyword();
    }
    m_.Insert(node, run, false);
    // Only an element can hold other layers, and only an element has a leaving call to restore the
    // parent.
    if (run->kind == RUN_ELEMENT) m_.currentParent_ = node;
    m_.perLayer_.push_back({run, node->explicitlySelected, 0});
  }

  // An element whose style cannot be computed is shown as an ordinary one.
  static void Demote(Run* run) {
    switch (run->tag) {
      case TAG_PSEUDO_XLAYERDIVREL:
      case TAG_PSEUDO_XLAYERDIV: run->Retag(TAG_DIV); break;
      case TAG_PSEUDO_XLAYERSPANREL:
      case TAG_PSEUDO_XLAYERSPAN: run->Retag(TAG_SPAN); break;
      default:
        // One mark is erased, the relative one only if there was no absolute one. The note
        // afterwards matters because KnownToHoldNoLayer relies on marks being counted.
        if (!run->internalAttrs.Erase(ATTR_ABSOLUTELY_POSITIONED)) run->internalAttrs.Erase(ATTR_RELATIVELY_POSITIONED);
        NoteRunRemarked();
    }
  }

  void Leave() {
    if (m_.currentParent_) m_.currentParent_ = m_.currentParent_->parent;
  }

  void LeaveStyleLayer(Run* run) {
    // A demoted element made no node and was never entered as a parent.
    if (m_.currentParent_ && m_.currentParent_->run == run) Leave();
  }

  CorvelViewLayerManager& m_;
  std::unordered_map<Run*, CVLMLayerNode*> old_;
};

CorvelViewLayerManager::CorvelViewLayerManager(CorvelView* view) : view_(view), selection_(1) {}

CorvelViewLayerManager::~CorvelViewLayerManager() {
  // Out of the list first: a dying box's list calls back into ForgetList.
  CVLMLayerList doomed;
  doomed.swap(nodes_);
  for (CVLMLayerNode* node : doomed) delete node;
  // Nodes held here are in neither the list nor the tree, so they are deleted separately.
  for (CVLMLayerNode* node : droppedInChange_) delete node;
  FreeRetainedNodes();
}

CVLMLayerNode* CorvelViewLayerManager::MakeNode(Run* run, int kind) {
  dirty_ = 1;
  auto* node = new CVLMLayerNode(run);
  // The parent is set here, but the node is not in the parent's chain until Insert is called.
  node->parent = currentParent_;
  node->kind = kind;
  if (const char16_t* id = run->GetAttribute(ATTR_ID, nullptr, false)) node->name = id;
  node->locked = IsLocked(run);
  // A selected run can lose its node and get a new one, which takes its selection back from the
  // list.
  for (const SelectedLayerInfo& s : selection_) {
    if (s.run == run) {
      node->explicitlySelected = s.flag;
      node->shownSelected = true;
    }
  }
  return node;
}

bool CorvelViewLayerManager::IsLocked(Run* run) const {
  if (LibraryItemAround(run)) return true;
  CorvelDoc* doc = view_->GetCorvelDocument();
  if (!doc) return false;
  // Only the run's two ends are tested, from before it to its inside start and from its inside end
  // to after it. A locked region wholly within the contents does not lock the layer.
  RunRange head, tail;
  head.Set(run, kOffsetBefore, run, kOffsetInsideStart, 2);
  tail.Set(run, kOffsetInsideEnd, run, kOffsetAfter, 2);
  return doc->RangeMeetsLockedRegion(head) || doc->RangeMeetsLockedRegion(tail);
}

// The old links may lead to nodes about to be freed. Children link themselves in again when the
// walk reaches them.
void CorvelViewLayerManager::Relink(CVLMLayerNode* node, CVLMLayerNode* parent) {
  node->parent = parent;
  node->firstChild = nullptr;
  node->nextSibling = nullptr;
}

void CorvelViewLayerManager::Insert(CVLMLayerNode* node, Run* run, bool markup) {
  CVLMLayerNode** head = node->parent ? &node->parent->firstChild : &firstTop_;
  // Chains run from bottom to top. A null or unknown sibling puts the node at the end, which is
  // the top.
  auto insertBefore = [head, node](CVLMLayerNode* before) {
    CVLMLayerNode** link = head;
    while (*link && *link != before) link = &(*link)->nextSibling;
    node->nextSibling = *link;
    *link = node;
  };
  if (markup) {
    if (const char16_t* above = run->GetAttribute(ATTR_ABOVE, nullptr, false)) {
      CVLMLayerNode* sibling = *head;
      while (sibling && sibling->name.Compare(above) != 0) sibling = sibling->nextSibling;
      // ABOVE names the sibling that lies over this layer, so the node goes directly before it. An
      // unknown name puts it on top.
      insertBefore(sibling);
      return;
    }
    if (const char16_t* below = run->GetAttribute(ATTR_BELOW, nullptr, false)) {
      // BELOW names the sibling under this layer. The search stops at the last sibling, so an
      // unknown name also puts the node on top.
      CVLMLayerNode* sibling = *head;
      while (sibling && sibling->name.Compare(below) != 0 && sibling->nextSibling) sibling = sibling->nextSibling;
      insertBefore(sibling ? sibling->nextSibling : nullptr);
      return;
    }
  }
  if (node->zIndexSpecified) {
    CVLMLayerNode* sibling = *head;
    while (sibling && sibling->zIndex <= node->zIndex) sibling = sibling->nextSibling;
    // The first sibling with a larger z-index, or null for the end. Equal values are passed over,
    // so they keep document order: a new 2 among 1, 2, 2 and 5 goes just before the 5.
    insertBefore(sibling);
    return;
  }
  insertBefore(nullptr);
}

void CorvelViewLayerManager::Flatten() {
  nodes_.clear();
  // Pre-order without recursion: a node, its subtree, then its next sibling.
  std::vector<CVLMLayerNode*> stack;
  for (CVLMLayerNode* n = firstTop_; n;) {
    nodes_.push_back(n);
    if (n->firstChild) {
      // The next sibling waits on the stack while the subtree is listed. For A holding A1,
      // followed by B, the result is A, A1, B.
      if (n->nextSibling) stack.push_back(n->nextSibling);
      n = n->firstChild;
    } else if (n->nextSibling) {
      n = n->nextSibling;
    } else if (!stack.empty()) {
      n = stack.back();
      stack.pop_back();
    } else {
      n = nullptr;
    }
  }
}

void CorvelViewLayerManager::Rebuild() {
  NestedWalkModeScope walk(1);
  CorvelDoc* doc = view_->GetCorvelDocument();
  Run* body = doc ? doc->GetBodyRun() : nullptr;
  firstTop_ = nullptr;
  currentParent_ = nullptr;
  perLayer_.clear();
  if (!body) return;
  std::vector<CVLMLayerNode*> leftovers;
  // The walk may be skipped only when there are no old nodes, since these have to be either reused
  // or freed.
  if (!nodes_.empty() || !KnownToHoldNoLayer(body)) {
    LayerTreeBuilder builder(*this);
    builder.Walk(body);
    leftovers = builder.Leftovers();
  }
  Flatten();
  // By now nodes_ no longer holds these nodes, so a dying box that calls back into ForgetList
  // doesn't meet them there.
  for (CVLMLayerNode* left : leftovers) FreeNode(left);
  // If the primary layer's run is gone the whole selection is dropped, not just that record.
  if (selection_.front().run && IndexOfRun(selection_.front().run) < 0) ResetSelection();
  // Nested layers may have new nodes or new parents, so the mark of an explicitly selected layer
  // is spread again.
  for (const SelectedLayerInfo& s : selection_)
    if (s.run && s.flag && !s.reResolve) MarkDescendantsSelected(s.run, 1);
  dirty_ = 0;
}

// A page is opened, sized, shown and activated with the same tree: the
// answer of the last look, here or by the document's pass over the whole
// tree, holds until a run is linked, unlinked or re-marked anywhere.
bool CorvelViewLayerManager::KnownToHoldNoLayer(Run* body) {
  const unsigned long long epoch = RunTreeMarkEpoch();
  if (layerlessBody_ == body && layerlessEpoch_ == epoch) return true;
  // Forgotten before looking, so that a page found to hold a layer leaves no old answer behind.
  layerlessBody_ = nullptr;
  CorvelDoc* doc = view_->GetCorvelDocument();
  // The document's own answer comes first, and the tree is climbed only when it has none.
  if (!(doc && doc->IsKnownToHoldNoLayer()) && HoldsLayerRun(body)) return false;
  layerlessBody_ = body;
  layerlessEpoch_ = epoch;
  return true;
}

void CorvelViewLayerManager::FreeNode(CVLMLayerNode* node) {
  // The area must be asked for while the node still exists.
  InvalidateNode(node);
  delete node;
}

CVLMLayerNode* CorvelViewLayerManager::FindNode(Run* run) const {
  const int index = IndexOfRun(run);
  return index < 0 ? nullptr : nodes_[static_cast<size_t>(index)];
}

CVLMLayerNode* CorvelViewLayerManager::FindNodeOrRebuild(Run* run) {
  if (CVLMLayerNode* node = FindNode(run)) return node;
  // May free nodes, so callers must not keep node pointers across this call.
  Rebuild();
  return FindNode(run);
}

int CorvelViewLayerManager::IndexOfRun(Run* run) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i]->run == run) return static_cast<int>(i);
  return -1;
}

CVLMLayerNode* CorvelViewLayerManager::NodeAtIndex(int index) const {
  return index >= 0 && index < static_cast<int>(nodes_.size()) ? nodes_[static_cast<size_t>(index)] : nullptr;
}

// The result is one above the largest among the siblings, and at least 1: siblings at 3 and 7 give
// 8, and negative ones alone give 1.
int CorvelViewLayerManager::NextZIndex(CVLMLayerNode* parent) const {
  if (nodes_.empty()) return 1;
  int largest = 0;
  for (CVLMLayerNode* n = parent ? parent->firstChild : firstTop_; n; n = n->nextSibling)
    largest = std::max(largest, n->zIndex);
  return std::max(1, largest + 1);
}

void CorvelViewLayerManager::RefreshLockedFlags() {
  // Reused nodes keep the flag they were made with, so a change of locked regions reaches them
  // only through this call.
  for (CVLMLayerNode* node : nodes_) node->locked = IsLocked(node->run);
}

void CorvelViewLayerManager::Clear() {
  CVLMLayerList doomed;
  // The list is emptied before any node is deleted, for the same reason as in the destructor. The
  // selection and the records per layer are not touched.
  doomed.swap(nodes_);
  firstTop_ = nullptr;
  for (CVLMLayerNode* node : doomed) FreeNode(node);
}
