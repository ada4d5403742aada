/*
 * Links, unlinks and walks the runs of a document tree and manages the data a run owns. Siblings
 * form a list in which prevLink holds the address of the pointer leading to the run, and a
 * sentinel link closes the list, so edits at either end need no special case. Walks read these raw
 * links and, while WalksAcrossNesting() holds, show nested trees in place of their hosts. Edits go
 * through LinkAt and UnlinkCells, which move the shape epoch. Optional data sits in a side record
 * made on demand and trimmed when its pointers are gone.
 */
#include "engine/model/runs/run.h"

#include <atomic>
#include <new>

#include "engine/model/documents/toggle_visibility_group.h"
#include "engine/model/runs/run_data.h"
#include "foundation/memory/size_class_pool.h"

int NestedWalkMode = 0;
// Counts stored nestedRoot and host pointers across the process, so one nested tree linked both
// ways adds 2.
std::atomic<long> NestedTreeLinks{0};

namespace {

// Trees may be built on other threads while the user-interface thread reads.
std::atomic<unsigned long long> shapeEpoch{0};
// Moves for changes that leave the links alone, such as Retag; RunTreeShapeEpoch does not include
// it.
std::atomic<unsigned long long> remarks{0};
// While true, link edits made by this thread leave shapeEpoch alone; other threads still count
// theirs.
thread_local bool privateTreeWork = false;

// One link set, cleared or replaced.
void CountNestedLink(const Run* before, const Run* after) {
  // Setting a link where none was adds 1, replacing one adds 1 - 1 = 0, clearing one adds -1.
  // Relaxed order keeps the number right but does not publish the tree edit itself to other
  // threads.
  NestedTreeLinks.fetch_add(static_cast<long>(after != nullptr) - static_cast<long>(before != nullptr),
                            std::memory_order_relaxed);
}

void NoteShapeChange() {
  if (!privateTreeWork) shapeEpoch.fetch_add(1, std::memory_order_relaxed);
}

// The host link is what makes a run a nested top. Null is accepted, so the parent of a loose run
// can be passed straight in.
bool IsNestedTop(const Run* run) { return run && run->NestedHost() != nullptr; }

// The next (previous) run of the source tree after leaving `run`, climbing out
// of nested tops to continue beside their hosts in mode 1.
Run* StepForward(const Run* run) {
  // With x, host, y as siblings and a, b nested under host, leaving b finds no raw sibling, climbs
  // to host and returns y. The result may itself be a host, which EnterForward then resolves.
  for (;;) {
    if (Run* next = run->NextRaw()) return next;
    if (!WalksAcrossNesting() || !IsNestedTop(run->parent)) return nullptr;
    run = run->parent->NestedHost();
  }
}

Run* StepBackward(const Run* run) {
  for (;;) {
    if (Run* prev = run->PrevRaw()) return prev;
    if (!WalksAcrossNesting() || !IsNestedTop(run->parent)) return nullptr;
    run = run->parent->NestedHost();
  }
}

// In mode 1 a run that owns a nested tree stands for that tree's children:
// resolves a candidate to the first (last) visible run at or after (before)
// it, descending into nested tops and skipping hosts of empty ones.
Run* EnterForward(Run* run) {
  // Loops because the first nested child can be a host too, and because stepping past an empty
  // nested tree can land on another host.
  while (run && WalksAcrossNesting() && run->NestedTop()) {
    if (Run* first = run->NestedTop()->FirstChildRaw())
      run = first;
    else
      run = StepForward(run);
  }
  return run;
}

Run* EnterBackward(Run* run) {
  while (run && WalksAcrossNesting() && run->NestedTop()) {
    if (Run* last = run->NestedTop()->LastChildRaw())
      run = last;
    else
      run = StepBackward(run);
  }
  return run;
}

}  // namespace

// ---- navigation -----------------------------------------------------------

Run* Run::PrevRaw() const {
  // Without a parent there is no list head to compare prevLink with.
  if (!parent) return nullptr;
  const RunList* siblings = parent->Children();
  if (prevLink == &siblings->firstChild) return nullptr;
  // For a run that is not first, prevLink is the address of the previous run's next field; the
  // cast relies on that field lying at the start of the run.
  return static_cast<Run*>(reinterpret_cast<RunLink*>(prevLink));
}

Run* Run::LastChildRaw() const { return IsContainer() ? AsContainer()->children.Last() : nullptr; }

Run* Run::ParentAcrossNesting() const {
  Run* up = parent;
  // Repeats for trees nested in trees: a host's parent may again be a nested top.
  if (WalksAcrossNesting())
    while (IsNestedTop(up)) up = up->NestedHost()->parent;
  return up;
}

Run* Run::NextSiblingAcrossNesting() const {
  Run* next = StepForward(this);
  return next ? EnterForward(next) : nullptr;
}

Run* Run::GetPrevSibling() const {
  Run* prev = StepBackward(this);
  return prev ? EnterBackward(prev) : nullptr;
}

Run* Run::FirstChildAcrossNesting(Run* first) { return EnterForward(first); }

Run* Run::GetLastChild() const { return EnterBackward(LastChildRaw()); }

bool Run::HasNoChildren() const { return !IsContainer() || GetFirstChild() == nullptr; }

bool Run::IsEmptyContainer() const {
  // A run that cannot hold children counts as empty, whatever text it has.
  if (!IsContainer()) return true;
  for (const Run* child = GetFirstChild(); child; child = child->GetNextSibling())
    if (!child->IsText() || child->tag != TEXT_BLANK) return false;
  return true;
}

Run* Run::GetTopContainer() {
  Run* top = this;
  while (Run* up = top->GetParent()) top = up;
  // A parentless run that is no container has no top container; a parentless container is its own.
  return top == this && !IsContainer() ? nullptr : top;
}

Run* Run::GetHostRun() {
  // Climbs raw parents, so the nearest nested top decides in either walk mode.
  for (Run* run = this; run; run = run->parent)
    if (Run* owner = run->NestedHost()) return owner;
  return this;
}

Run* Run::GetNestedRoot() {
  for (Run* run = this; run; run = run->parent)
    if (Run* top = run->NestedTop()) return top;
  return this;
}

bool Run::IsOutsideNestedTrees(const Run* run) {
  for (; run; run = run->parent)
    if (run->NestedHost()) return false;
  return true;
}

// ---- linking --------------------------------------------------------------

unsigned long long RunTreeShapeEpoch() { return shapeEpoch.load(std::memory_order_relaxed); }

// Both counts only grow, so their sum moves whenever either does.
unsigned long long RunTreeMarkEpoch() {
  return shapeEpoch.load(std::memory_order_relaxed) + remarks.load(std::memory_order_relaxed);
}

void NoteRunRemarked() { remarks.fetch_add(1, std::memory_order_relaxed); }

PrivateRunTreeScope::PrivateRunTreeScope() : saved_(privateTreeWork) { privateTreeWork = true; }

PrivateRunTreeScope::~PrivateRunTreeScope() { privateTreeWork = saved_; }

RunTreeReshapeScope::RunTreeReshapeScope() : saved_(privateTreeWork) { privateTreeWork = true; }

// The flag is restored first, so the whole reshape counts as one shape change, or as none when an
// outer scope on this thread is still open.
RunTreeReshapeScope::~RunTreeReshapeScope() {
  privateTreeWork = saved_;
  NoteShapeChange();
}

void Run::LinkAt(RunLink** link, Run* newParent) {
  NoteShapeChange();
  // The follower must be read before *link is overwritten. It is the sentinel when the run goes
  // last, so it can be written to without a null check.
  RunLink* following = *link;
  next = following;
  prevLink = link;
  following->prevLink = &next;
  *link = this;
  parent = newParent;
  // Comes last because PrevRaw needs the parent and both links in place.
  MarkLinked();
}

// A moved run that is not text is marked changed; a join-tracked text run is
// marked, with its text neighbours, when it joins differently than it did
// where it was unlinked.
void Run::MarkLinked() {
  if (!IsText()) {
    changed = true;
    return;
  }
  if (!joinTracked) return;
  // formerJoined starts false, so a tracked text run linked for the first time is marked if it
  // lands joined.
  if (formerJoined == IsJoinedText()) return;
  changed = true;
  if (Run* before = PrevRaw(); before && before->IsText()) before->changed = true;
  if (Run* after = NextRaw(); after && after->IsText()) after->changed = true;
}

void Run::InsertFirstChild(Run* child) { child->LinkAt(&Children()->firstChild, this); }

// end.prevLink addresses the last run's next field, or firstChild in an empty list, so appending
// needs no walk.
void Run::AppendChild(Run* child) { child->LinkAt(Children()->end.prevLink, this); }

void Run::InsertChildAt(Run* child, RunLink** link) { child->LinkAt(link ? link : &Children()->firstChild, this); }

void Run::InsertAfterSibling(Run* sibling) { LinkAt(&sibling->next, sibling->parent); }

void Run::InsertBeforeSibling(Run* sibling) { LinkAt(sibling->prevLink, sibling->parent); }

// The run keeps its own links; the join state it had here is recorded now,
// while its neighbours are certain to be alive.
void Run::UnlinkCells() {
  NoteShapeChange();
  if (joinTracked && IsText()) formerJoined = IsJoinedText();
  // The run must be linked: its follower is written through unchecked.
  next->prevLink = prevLink;
  *prevLink = next;
}

void Run::Unlink() {
  UnlinkCells();
  parent = nullptr;
}

Run* Run::UnlinkFirstChild() {
  Run* child = FirstChildRaw();
  if (child) child->UnlinkCells();
  return child;
}

Run* Run::UnlinkLastChild() {
  Run* child = LastChildRaw();
  if (child) child->UnlinkCells();
  return child;
}

void Run::UnwrapChildren() {
  // Taking the last child first and putting each directly after this run keeps their order.
  // Without a parent they are just unlinked.
  while (Run* child = LastChildRaw()) {
    child->Unlink();
    if (parent) child->InsertAfterSibling(this);
  }
}

void Run::DestroyContainer() {
  // Unwrapping has to come first, while this run still has a place in its parent to leave the
  // children at.
  UnwrapChildren();
  DestroyCommon();
}

void Run::Retag(int newTag) {
  tag = newTag;
  NoteRunRemarked();
}

// ---- owned data -----------------------------------------------------------

void Run::SetStyleData(StyleRunData* data) {
  // Clearing what was never set must not allocate a record.
  if (!data && !side) return;
  RunSide* held = Side();
  if (!held) {
    delete data;
    return;
  }
  delete held->styleData;
  held->styleData = data;
  TrimSide();
}

void Run::SetViewCache(ViewCache* cache) {
  if (!cache && !side) return;
  RunSide* held = Side();
  if (!held) {
    delete cache;
    return;
  }
  delete held->viewCache;
  held->viewCache = cache;
  TrimSide();
}

namespace {

SizeClassPool& SidePool() {
  // Never destroyed: runs may outlive statics.
  static SizeClassPool* pool = new SizeClassPool(std::size_t{2} << 20, sizeof(RunSide), true);
  return *pool;
}

}  // namespace

void* RunSide::operator new(std::size_t bytes) { return SidePool().Allocate(bytes); }

// The class's own operator new hides the global nothrow form, so Side() needs this overload for
// its allocation.
void* RunSide::operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return SidePool().TryAllocate(bytes); }

void RunSide::operator delete(void* side, std::size_t bytes) { SidePool().Release(side, bytes); }

RunSide* Run::Side() {
  if (!side) side = new (std::nothrow) RunSide;
  return side;
}

RunPassSlot* Run::PassSlot(int slot) {
  // A slot does not keep the record alive: TrimSide ignores slots, so the pointer may dangle after
  // a setter or a trim.
  RunSide* held = Side();
  return held ? &held->passSlots[slot] : nullptr;
}

RunExtras* Run::Extras() {
  RunSide* held = Side();
  if (!held) return nullptr;
  if (!held->extras) held->extras = new (std::nothrow) RunExtras;
  // If the extras could not be made, a side record created just for them is dropped again, which
  // is why side is tested once more below.
  if (!held->extras) TrimSide();
  return side ? side->extras : nullptr;
}

void Run::TrimExtras() {
  RunExtras* extras = GetExtras();
  // Script and selection data, the group, both nesting links and a nonzero nonBlankCount each keep
  // the extras.
  if (extras && !extras->scriptData && !extras->selectionData && !extras->toggleGroup && !extras->nestedRoot &&
      !extras->host && !extras->nonBlankCount) {
    delete extras;
    side->extras = nullptr;
  }
  TrimSide();
}

void Run::TrimSide() {
  if (side && !side->styleData && !side->viewCache && !side->extras) {
    delete side;
    side = nullptr;
  }
}

// Data that cannot be stored for want of memory is deleted: the run owns it
// from the call on.
void Run::SetScriptData(JSRunData* data) {
  if (!data && !GetExtras()) return;
  RunExtras* held = Extras();
  if (!held) {
    delete data;
    return;
  }
  delete held->scriptData;
  held->scriptData = data;
  TrimExtras();
}

void Run::SetSelectionData(SelectionRunData* data) {
  if (!data && !GetExtras()) return;
  RunExtras* held = Extras();
  if (!held) {
    delete data;
    return;
  }
  delete held->selectionData;
  held->selectionData = data;
  TrimExtras();
}

void Run::SetToggleGroup(ToggleVisibilityGroup* group) {
  if (!group && !GetExtras()) return;
  if (RunExtras* held = Extras()) {
    // Unlike the data setters, this overwrites the old pointer without deleting it.
    held->toggleGroup = group;
    TrimExtras();
  }
}

// Sets one direction; the top's link back is set by SetNestedHost. False means no memory, with
// link and count left as they were.
bool Run::SetNestedTop(Run* top) {
  if (!top && !GetExtras()) return true;
  RunExtras* held = Extras();
  if (!held) return false;
  CountNestedLink(held->nestedRoot, top);
  held->nestedRoot = top;
  TrimExtras();
  return true;
}

bool Run::SetNestedHost(Run* owner) {
  if (!owner && !GetExtras()) return true;
  RunExtras* held = Extras();
  if (!held) return false;
  CountNestedLink(held->host, owner);
  held->host = owner;
  TrimExtras();
  return true;
}

bool Run::IsToggleGroupEdge() const {
  const ToggleVisibilityGroup* group = GetToggleGroup();
  return group && (group->startTag == this || group->endTag == this);
}

// ---- runs outside the factory ---------------------------------------------

int Run::InitCommon(int runKind, int runTag, const AttrList* markupAttrs, const InternalTable* internal) {
  next = nullptr;
  prevLink = nullptr;
  parent = nullptr;
  kind = static_cast<BYTE>(runKind);
  tag = runTag;
  flags = 0;
  joinTracked = false;
  changed = false;
  formerJoined = false;
  diffAttrsEqual = false;
  diffSame = false;
  copiedFlag = 0;
  charSet = 0;
  generation = 0;
  side = nullptr;

  // A failed attribute copy is reported through the result, yet the remaining fields are still set
  // up.
  int ok = 1;
  if (markupAttrs) {
    ok = attrs.CopyConstruct(*markupAttrs);
  } else {
    attrs.Init();
  }
  internalAttrs.word = 0;
  if (internal && !internalAttrs.CopyConstruct(*internal)) ok = 0;
  return ok;
}

int Run::InitElementInPlace(int runTag, const AttrList* markupAttrs, const InternalTable* internal) {
  const int ok = InitCommon(RUN_ELEMENT, runTag, markupAttrs, internal);
  ElementRun* element = AsElement();
  // The list is made valid even when copying attributes failed.
  element->children.MakeEmpty();
  element->contentTag = 0;
  return ok;
}

void Run::DestroyCommon() {
  Detach();
  // Most runs of a page closed hold none of these.
  if (side) {
    SetStyleData(nullptr);
    SetViewCache(nullptr);
    SetScriptData(nullptr);
    SetSelectionData(nullptr);
    // The setters above may already have trimmed the record away. Links still held are taken off
    // the count here, before the extras go.
    if (side && side->extras) {
      CountNestedLink(side->extras->nestedRoot, nullptr);
      CountNestedLink(side->extras->host, nullptr);
      delete side->extras;
    }
    delete side;
    side = nullptr;
  }
  internalAttrs.Free();
  attrs.Free();
}
