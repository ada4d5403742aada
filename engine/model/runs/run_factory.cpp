/*
 * Makes, copies, splits, inserts and frees the runs of a document tree. Creation goes through
 * Make, which takes storage from the kind's free list or, when that is empty, from the heap, and
 * then sets the fields anew. Free takes a subtree apart run by run, and PushFree puts each record
 * back on its list; memory returns to the heap only in ReleaseAll. The free lists and each run's
 * generation are the state these paths share. Cloning, splitting and inserting are built on
 * creation and freeing, so a step that fails can drop its half-made runs with Free.
 */
#include "engine/model/runs/run_factory.h"

#include <new>

#include "engine/model/documents/model_services.h"
#include "engine/model/documents/toggle_visibility_group.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "foundation/memory/memory_poisoning.h"
#include "foundation/memory/program_heaps.h"

namespace {

constexpr DWORD kRunHeapFlags = 0x10000;
// The upper 16 bits of a run's flags. CloneOne copies these and clears the rest: flags 0x00030005
// become 0x00030000 in the clone.
constexpr DWORD kEditMarkFlags = 0xFFFF0000u;
// Style property ids of the document's inline-style operations.
constexpr int kMarginBottomProperty = 52;
constexpr int kMarginTopProperty = 55;

// The kind is passed in rather than read from the run, because a free run's kind is 0. Construct
// must build the same record for a kind as is measured here, since the size also bounds the
// poisoning and is given back to the heap on release.
DWORD KindSize(int kind) {
  switch (kind) {
    case RUN_TEXT: return sizeof(TextRun);
    case RUN_DIRECTIVE: return sizeof(DirectiveRun);
    case RUN_EMPTY_TAG: return sizeof(Run);
    case RUN_VERBATIM: return sizeof(VerbatimRun);
    case RUN_CONTAINER: return sizeof(ContainerRun);
    case RUN_ELEMENT: return sizeof(ElementRun);
    default: return sizeof(ObjectElementRun);
  }
}

// Fresh storage becomes a live object of the kind's record once; afterwards it
// stays one while it passes between live and free.
Run* Construct(void* storage, int kind) {
  switch (kind) {
    case RUN_TEXT: return new (storage) TextRun;
    case RUN_DIRECTIVE: return new (storage) DirectiveRun;
    case RUN_EMPTY_TAG: return new (storage) Run;
    case RUN_VERBATIM: return new (storage) VerbatimRun;
    case RUN_CONTAINER: return new (storage) ContainerRun;
    case RUN_ELEMENT: return new (storage) ElementRun;
    default: return new (storage) ObjectElementRun;
  }
}

// Takes the kind as an argument because PushFree has already zeroed the one in the run.
void Destruct(Run* run, int kind) {
  switch (kind) {
    case RUN_DIRECTIVE: run->AsDirective()->~DirectiveRun(); break;
    case RUN_VERBATIM: run->AsVerbatim()->~VerbatimRun(); break;
    default: run->~Run();  // the other records hold nothing with a destructor
  }
}

// The string object itself stays constructed, as its record is reused without another constructor
// call; only the contents are given up, so an idle record holds no long markup.
void ReleaseString(CString& text) {
  text.Empty();
  text.FreeExtra();
}

// A free run keeps its list links and generation readable (identity
// keys compare against them); the rest of its storage is poisoned under the
// address sanitizer so that a use after free is reported.
void PoisonFreeRun(Run* run, int kind) {
  auto* base = reinterpret_cast<BYTE*>(run);
  auto* identity = reinterpret_cast<BYTE*>(&run->generation);
  auto* identityEnd = identity + sizeof(run->generation);
  // Two ranges leave the links at the front and the generation readable. If RunLink took 16 bytes
  // and the generation sat at offset 40, bytes 16 to 39 and everything from 44 on would be
  // poisoned. The subtraction needs the generation to lie behind the links.
  pl::PoisonMemory(base + sizeof(RunLink), static_cast<std::size_t>(identity - base) - sizeof(RunLink));
  pl::PoisonMemory(identityEnd, KindSize(kind) - static_cast<std::size_t>(identityEnd - base));
}

// Must come before a recycled run is initialised or a free one destroyed, since both touch the
// poisoned part.
void UnpoisonRun(Run* run, int kind) { pl::UnpoisonMemory(run, KindSize(kind)); }

// Raw list operations for the free lists: no change marks, no parents.
void PushFront(RunList& list, Run* run) {
  // In an empty list firstChild is the end cell, not null, so its prevLink can be written without
  // a test.
  RunLink* following = list.firstChild;
  run->next = following;
  run->prevLink = &list.firstChild;
  following->prevLink = &run->next;
  list.firstChild = run;
}

// prevLink is the address of whichever pointer leads to the run, the list head or the neighbour's
// next, so the first, middle and last run are all unlinked the same way and the list need not be
// known.
void Remove(Run* run) {
  run->next->prevLink = run->prevLink;
  *run->prevLink = run->next;
}

// Split consults this for the container's tag. With a tag outside the list, such as TAG_B, the
// clone keeps its margins as copied.
bool IsSplitMarginTag(int tag) {
  switch (tag) {
    case TAG_BLOCKQUOTE:
    case TAG_DIR:
    case TAG_DL:
    case TAG_FORM:
    case TAG_H1:
    case TAG_H2:
    case TAG_H3:
    case TAG_H4:
    case TAG_H5:
    case TAG_H6:
    case TAG_MENU:
    case TAG_OL:
    case TAG_P:
    case TAG_PRE:
    case TAG_UL: return true;
    default: return false;
  }
}

// The second half of a split block must not repeat the margins that separate
// it from the first: with the CSS setting on, its top and bottom margins are
// set to 0; otherwise zero margins copied from the original are removed.
void AdjustSplitMargins(Run* clone) {
  if (ServiceUsesCssForSingleLineParagraphs()) {
    ServiceSetInlineStyleProperty(clone, kMarginTopProperty, u"0");
    ServiceSetInlineStyleProperty(clone, kMarginBottomProperty, u"0");
    return;
  }
  // Each margin is tested by itself, so a copied top margin of 12px stays even when the bottom one
  // is 0 and goes.
  for (int property : {kMarginTopProperty, kMarginBottomProperty})
    if (ServiceInlineStyleHasValue(clone, property, u"0")) ServiceSetInlineStyleProperty(clone, property, u"");
}

// The container a structural edit at the position works in.
Run* EditContainer(const RunPos& pos) {
  // Before and after a container are places among its siblings, so the edit belongs to the parent;
  // other offsets lie inside it. A run without a parent can give null here, which SplitAtPos
  // checks.
  Run* run = pos.run;
  if (run->IsContainer() && pos.offset != kOffsetBefore && pos.offset != kOffsetAfter) return run;
  return run->parent;
}

}  // namespace

// The last heap argument is half the block size rounded up: 65536 gives 32768, and 7 would give 4.
RunFactory::RunFactory(DWORD blockSize)
    : heap_(u"_Corvel_RunFactory", kRunHeapFlags, blockSize, blockSize / 2 + blockSize % 2) {
  // Take reads firstChild at once, so each list needs its end cell in place before the first run
  // is made.
  for (RunList& list : freeLists_) list.MakeEmpty();
}

// Runs in the body, while the heap and the lists still exist. It reaches only runs that were freed
// before.
RunFactory::~RunFactory() { ReleaseAll(); }

RunFactory* RunFactoryCreateInstance(DWORD blockSize) { return new (std::nothrow) RunFactory(blockSize); }

// Kinds count from 1 and the array from 0, hence kind - 1. The walk stops at the end cell, whose
// next is null, and reads only links, which stay readable in poisoned runs.
int RunFactory::FreeCount(int kind) const {
  int count = 0;
  for (RunLink* cell = freeLists_[kind - 1].firstChild; cell->next; cell = cell->next) ++count;
  return count;
}

// ---- creation -------------------------------------------------------------

Run* RunFactory::Take(int kind) {
  // The run comes back with old field values if it is recycled; Make has to set them all. FromLink
  // yields null for the end cell, so an empty list falls through to the heap.
  RunList& list = freeLists_[kind - 1];
  if (Run* run = Run::FromLink(list.firstChild)) {
    UnpoisonRun(run, kind);
    Remove(run);
    return run;
  }
  void* storage = heap_.Alloc(KindSize(kind));
  if (!storage) return nullptr;
  Run* run = Construct(storage, kind);
  // Only fresh storage starts at 0. A recycled run keeps its raised count, which tells it from the
  // earlier run at the same address.
  run->generation = 0;
  return run;
}

// The kind's own fields are set even when InitCommon failed, because the failed run then goes
// through Free, which reads them.
Run* RunFactory::Make(int kind, int tag, const AttrList* attrs, const InternalTable* internal) {
  Run* run = Take(kind);
  if (!run) return nullptr;
  // Counted before the attributes are copied, so a run that fails afterwards counts too. The
  // number never goes down.
  if (tag == TAG_QV_TOGGLEVISIBILITY) ++toggleMarkersMade_;
  // Carried around InitCommon so that the count survives whatever that call writes.
  const DWORD generation = run->generation;
  const int ok = run->InitCommon(kind, tag, attrs, internal);
  run->generation = generation;
  switch (kind) {
    case RUN_TEXT: {
      TextRun* text = run->AsText();
      // FreeOne hands any non-null buffer to the text heap, so the pointer must be null before the
      // run can be freed.
      text->text = nullptr;
      text->length = text->capacity = 0;
      text->charSet = 1;
      break;
    }
    case RUN_VERBATIM: run->AsVerbatim()->errorCode = -1; break;
    case RUN_CONTAINER:
    case RUN_ELEMENT:
    case RUN_OBJECT_ELEMENT:
      run->AsContainer()->children.MakeEmpty();
      // contentTag and the object fields belong to the element records; a plain container's
      // storage has no room for them.
      if (kind == RUN_CONTAINER) break;
      run->AsElement()->contentTag = kind == RUN_OBJECT_ELEMENT ? TAG_CONTENT_ANY : 0;
      if (kind == RUN_OBJECT_ELEMENT) {
        // FreeOne calls the callback when both it and the handle are set, so values left from an
        // earlier use would release an object that is gone.
        run->AsObjectElement()->objectHandle = 0;
        run->AsObjectElement()->userData = 0;
        run->AsObjectElement()->releaseCallback = nullptr;
      }
      break;
    default: break;
  }
  // A run whose attributes could not be copied is not handed out half made.
  if (!ok) {
    Free(run);
    return nullptr;
  }
  return run;
}

Run* RunFactory::CreateText(int charSet) {
  Run* run = Make(RUN_TEXT, TEXT_BLANK, nullptr, nullptr);
  if (run) run->AsText()->charSet = charSet;
  return run;
}

Run* RunFactory::CreateDirective() { return Make(RUN_DIRECTIVE, 0, nullptr, nullptr); }

Run* RunFactory::CreateEmptyTag(int tagId, const AttrList* attrs, const InternalTable* internal, bool addTrailer) {
  Run* run = Make(RUN_EMPTY_TAG, tagId, attrs, internal);
  // If the trailer cannot be stored the whole run is dropped, so a caller never gets a tag that
  // silently lost it.
  if (run && addTrailer && !run->internalAttrs.SetString(ATTR_START_TAG_TRAILER, u" /")) {
    Free(run);
    return nullptr;
  }
  return run;
}

Run* RunFactory::CreateVerbatim() { return Make(RUN_VERBATIM, 0, nullptr, nullptr); }

// Only untagged containers come from here; the element kinds have storage of
// their own size, so a request for one is served as that kind.
Run* RunFactory::CreateContainer(int kind, int tagId, const AttrList* attrs, const InternalTable* internal) {
  switch (kind) {
    case RUN_CONTAINER: return Make(RUN_CONTAINER, tagId, attrs, internal);
    case RUN_ELEMENT: return CreateElement(tagId, attrs, internal);
    case RUN_OBJECT_ELEMENT: return CreateObjectElement(tagId, attrs, internal);
    default: return nullptr;
  }
}

Run* RunFactory::CreateElement(int tagId, const AttrList* attrs, const InternalTable* internal) {
  return Make(RUN_ELEMENT, tagId, attrs, internal);
}

Run* RunFactory::CreateObjectElement(int tagId, const AttrList* attrs, const InternalTable* internal) {
  return Make(RUN_OBJECT_ELEMENT, tagId, attrs, internal);
}

// ---- cloning --------------------------------------------------------------

// One run without its children; deep copies its text or markup.
Run* RunFactory::CloneOne(Run* source, bool deep) {
  // Make copies both attribute tables, and a cloned toggle marker is counted there like a new one.
  Run* clone = Make(source->kind, source->tag, &source->attrs, &source->internalAttrs);
  if (!clone) return nullptr;
  clone->flags = source->flags & kEditMarkFlags;
  clone->copiedFlag = source->copiedFlag;
  switch (source->kind) {
    case RUN_TEXT: {
      clone->AsText()->charSet = source->AsText()->charSet;
      const int length = source->AsText()->length;
      // InsertText reports how many characters it took; any other number than asked for counts as
      // failure. A shallow or empty clone skips this and has no buffer.
      if (deep && length > 0 && clone->InsertText(0, source->AsText()->text, length) != length) {
        Free(clone);
        return nullptr;
      }
      break;
    }
    case RUN_DIRECTIVE:
      if (deep) clone->AsDirective()->markup = source->AsDirective()->markup;
      break;
    case RUN_VERBATIM:
      if (deep) {
        clone->AsVerbatim()->markup = source->AsVerbatim()->markup;
        clone->AsVerbatim()->errorCode = source->AsVerbatim()->errorCode;
        clone->AsVerbatim()->displayText = source->AsVerbatim()->displayText;
      }
      break;
    // The handle, user data and callback are left at zero, so the object is released once, through
    // the source, and not again through the clone.
    case RUN_OBJECT_ELEMENT: clone->AsElement()->contentTag = source->AsElement()->contentTag; break;
    default: break;
  }
  return clone;
}

HRESULT RunFactory::Clone(Run* run, Run** out, BOOL deep) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!run) return E_FAIL;
  Run* clone = CloneOne(run, deep);
  if (!clone) return E_FAIL;
  // CloneChildren has removed its own partial copies by the time it fails, so only the bare clone
  // is left to free.
  if (deep && run->IsContainer() && FAILED(CloneChildren(run, clone))) {
    Free(clone);
    return E_FAIL;
  }
  *out = clone;
  return S_OK;
}

// Walks the source subtree in document order without recursion, keeping the
// clone of the current run's parent beside it.
HRESULT RunFactory::CloneChildren(Run* source, Run* target) {
  // Marks where the target's own children end. It is null for an empty target, and the cleanup
  // then removes every child.
  Run* before = target->LastChildRaw();
  Run* from = source->FirstChildRaw();
  Run* into = target;
  while (from) {
    Run* clone = CloneOne(from, true);
    if (!clone) {
      // Freeing the new top-level children is enough, as deeper clones hang beneath them.
      for (Run* last; (last = target->LastChildRaw()) != before;) Free(last);
      return E_FAIL;
    }
    into->AppendChild(clone);
    if (Run* first = from->FirstChildRaw()) {
      from = first;
      into = clone;
      continue;
    }
    // Both pointers climb together. For children A(x) and B: after x is copied, from returns to A
    // and into to the target, so B is appended beside the clone of A. At the end into may be the
    // target's null parent, but the source test returns before it is used.
    for (;;) {
      if (Run* next = from->NextRaw()) {
        from = next;
        break;
      }
      from = from->parent;
      into = into->parent;
      if (from == source) return S_OK;
    }
  }
  return S_OK;
}

// ---- freeing --------------------------------------------------------------

// Frees the run's whole subtree, nested trees first, then children before
// their containers, without recursion: descend to a run with nothing beneath
// it, free it, go back up (to the host for a nested top).
// Children go last first, so that the whole goes in reverse document order:
// the free lists then hand the storage out again in document order, and a
// page read in again lies in memory in the order it is walked.
HRESULT RunFactory::Free(Run* run) {
  if (!run) return S_OK;
  Run* current = run;
  for (;;) {
    for (;;) {
      // A host with nested top N and child c loses N first; FreeOne clears the host's link to it,
      // so the next descent finds c, and after that the host itself.
      if (Run* top = current->NestedTop()) {
        current = top;
      } else if (Run* last = current->LastChildRaw()) {
        current = last;
      } else {
        break;
      }
    }
    if (current == run) {
      FreeOne(current);
      return S_OK;
    }
    // Read before FreeOne, which clears the parent and poisons the run.
    Run* up = current->NestedHost() ? current->NestedHost() : current->parent;
    FreeOne(current);
    current = up;
  }
}

HRESULT RunFactory::FreeChildren(Run* container) {
  while (Run* child = container->LastChildRaw()) Free(child);
  return S_OK;
}

// Frees one run that has no children and no nested tree left.
void RunFactory::FreeOne(Run* run) {
  const int kind = run->kind;
  // The host's link is cleared only if it still names this run; a different nested top stays.
  if (Run* owner = run->NestedHost(); owner && owner->NestedTop() == run) owner->SetNestedTop(nullptr);
  run->joinTracked = false;  // a freed run's join state is of no interest
  if (run->IsTagged()) ReleaseToggleVisibility(run);
  switch (kind) {
    case RUN_TEXT: {
      TextRun* text = run->AsText();
      // The heap is told the size: two bytes per character and two for the terminator, so capacity
      // 10 gives 22. It has to match the allocation.
      if (text->text) RunTextHeap().Free(text->text, static_cast<DWORD>(text->capacity) * 2 + 2);
      text->text = nullptr;
      break;
    }
    case RUN_DIRECTIVE: ReleaseString(run->AsDirective()->markup); break;
    case RUN_VERBATIM:
      ReleaseString(run->AsVerbatim()->markup);
      ReleaseString(run->AsVerbatim()->displayText);
      break;
    case RUN_OBJECT_ELEMENT: {
      ObjectElementRun* object = run->AsObjectElement();
      // The callback gets the run before DestroyCommon, while its attributes are still there, but
      // its children are already freed.
      if (object->objectHandle && object->releaseCallback)
        object->releaseCallback(run, object->userData, object->objectHandle);
      break;
    }
    default: break;
  }
  // The group outlives the run: it must not keep naming the freed storage.
  if (ToggleVisibilityGroup* group = run->GetToggleGroup()) {
    // A marker lost its group pointer in ReleaseToggleVisibility, so this concerns runs a group
    // names without their being markers.
    for (Run** field : {&group->markedRun, &group->startTag, &group->firstTag, &group->endTag})
      if (*field == run) *field = nullptr;
  }
  run->DestroyCommon();
  PushFree(run, kind);
}

void RunFactory::PushFree(Run* run, int kind) {
  run->parent = nullptr;
  run->kind = 0;
  run->tag = 0;
  run->flags = 0;
  // An identity key taken at generation 4 no longer matches once this makes it 5, even if the same
  // address is handed out again.
  ++run->generation;
  PushFront(freeLists_[kind - 1], run);
  // Comes last: from here on only the links and the generation may be touched until UnpoisonRun.
  PoisonFreeRun(run, kind);
}

HRESULT RunFactory::ReleaseAll() {
  for (int kind = RUN_TEXT; kind <= RUN_OBJECT_ELEMENT; ++kind) {
    RunList& list = freeLists_[kind - 1];
    // The kind comes from the list, not the run. The destructor reads members, so unpoisoning has
    // to go first. The lists end up empty and usable, so runs can be made afterwards.
    while (Run* run = Run::FromLink(list.firstChild)) {
      UnpoisonRun(run, kind);
      Remove(run);
      Destruct(run, kind);
      heap_.Free(run, KindSize(kind));
    }
  }
  return S_OK;
}

HRESULT RunFactory::ReleaseToggleVisibility(Run* run) {
  if (run->tag != TAG_QV_TOGGLEVISIBILITY) return S_OK;
  if (ToggleVisibilityGroup* group = run->GetToggleGroup()) {
    // The marker leaves first, so HasMembers answers for the others. With two markers, the first
    // call keeps the group and the second deletes it.
    group->RemoveMarker(run);
    if (!group->HasMembers()) {
      // No run may keep naming the deleted group.
      for (Run* named : {group->markedRun, group->startTag, group->firstTag, group->endTag})
        if (named && named->GetToggleGroup() == group) named->SetToggleGroup(nullptr);
      delete group;
    }
    run->SetToggleGroup(nullptr);
  }
  return S_OK;
}

// ---- splitting and inserting ----------------------------------------------

Run* RunFactory::SplitText(Run* run, int offset) {
  TextRun* text = run->AsText();
  // Taken before the text changes. A count that was already stale is not refreshed on either half.
  const bool cacheCurrent = run->NonBlankCountCache() == run->CountNonBlankChars();
  if (offset < 0 || offset > text->length) offset = text->length;
  // With 11 characters and offset 5, six move and five stay. Offset 11, or one out of range such
  // as -2, moves none and gives null, the same answer as a failure.
  const int moving = text->length - offset;
  if (moving <= 0) return nullptr;

  Run* tail = CreateText(text->charSet);
  if (!tail) return nullptr;
  // The copy is made before the deletion, so if it fails the original still has its whole text.
  if (tail->InsertText(0, text->text + offset, moving) != moving || run->DeleteText(offset, moving) != moving) {
    Free(tail);
    return nullptr;
  }
  if (cacheCurrent) run->UpdateNonBlankCount();
  // A run outside a tree gives a tail that is not linked either; the caller places it.
  if (run->parent) {
    if (cacheCurrent) tail->UpdateNonBlankCount();
    tail->InsertAfterSibling(run);
    tail->joinTracked = run->joinTracked;
    tail->changed = run->changed;
  }
  return tail;
}

Run* RunFactory::Split(Run* container, Run* keep, Run* first, BOOL force) {
  // Without force, both sides must have a run, so no empty half arises.
  if ((!keep || !first) && !force) return nullptr;
  if (!container || !container->IsContainer() || !container->parent) return nullptr;
  Run* clone;
  if (FAILED(Clone(container, &clone, FALSE))) return nullptr;
  // Two elements must not carry the same id, so the first half keeps it.
  clone->attrs.Remove(ATTR_ID);
  clone->joinTracked = false;
  clone->InsertAfterSibling(container);
  if (IsSplitMarginTag(container->tag)) AdjustSplitMargins(clone);

  if (first) {
    first->Unlink();
    clone->AppendChild(first);
  }
  // The neighbour is read anew each round because unlinking moves the next one up. Children a b c
  // d with keep b and first c leave a b in the container and put c d in the clone.
  for (;;) {
    Run* moving = keep ? keep->NextRaw() : container->FirstChildRaw();
    if (!moving) break;
    moving->Unlink();
    clone->AppendChild(moving);
  }
  return clone;
}

Run* RunFactory::SplitAtPos(RunPos& pos, BOOL force, RunRange* range) {
  // Reset first, so the range is set afterwards only if a text run was really cut.
  if (range) range->SetType(0);
  Run* run = pos.run;
  if (!run) return nullptr;
  const int k = pos.offset;
  Run* container = EditContainer(pos);
  if (!container) return nullptr;

  Run* kept = nullptr;
  Run* moved = nullptr;
  if (k == kOffsetAfter) {
    kept = run;
    moved = run->NextRaw();
  } else if (k == kOffsetBefore) {
    kept = run->PrevRaw();
    moved = run;
  } else if (!run->IsContainer()) {
    // At the end of a text nothing needs cutting, and the boundary between runs serves as the
    // split.
    if (run->IsText() && run->TextLengthFrom(k) > 0) {
      Run* tail = SplitText(run, k);
      if (!tail) return nullptr;
      kept = run;
      moved = tail;
      if (range) range->Set(run, k, tail, 0, 2);
    } else {
      kept = run;
      moved = run->NextRaw();
    }
  } else if (k == kOffsetInsideStart) {
    moved = run->FirstChildRaw();
  } else if (k == kOffsetInsideEnd) {
    kept = run->LastChildRaw();
  } else {
    return nullptr;
  }

  if ((kept && moved) || force) {
    Run* second = Split(container, kept, moved, force);
    if (second) pos.Set(container, kOffsetAfter);
    return second;
  }
  // One side is empty and no split was forced, so the position steps outside the container
  // instead: behind it when all runs lie before the position, in front when all lie after. An
  // empty container goes by the end that was asked for.
  if (kept)
    pos.Set(container, kOffsetAfter);
  else if (moved)
    pos.Set(container, kOffsetBefore);
  else
    pos.Set(container, k == kOffsetInsideEnd ? kOffsetAfter : kOffsetBefore);
  return container;
}

HRESULT RunFactory::InsertRunAtPos(RunPos& pos, Run* run, int charSet) {
  Run* at = pos.run;
  const int k = pos.offset;
  if (!at || !run) return E_FAIL;

  if (at->IsText()) {
    // The limit looks at the target's length before merging, so a text of 2047 characters still
    // takes a run of any length.
    const bool mergeable = run->IsText() && run->tag != TEXT_ENTITY && at->tag != TEXT_ENTITY &&
                           at->AsText()->length < kMergeLimit &&
                           at->internalAttrs.GetValueId(ATTR_LIST_DUMMY_MARKER) == -1;
    if (mergeable) {
      const int count = run->AsText()->length;
      if (count > 0 && at->InsertText(k, run->AsText()->text, count) != count) return E_FAIL;
      // Offset 3 with five characters merged in becomes 8, just behind them. A negative offset is
      // left as it is.
      if (k >= 0) pos.offset = k + count;
      at->internalAttrs.MergeFrom(run->internalAttrs);
      Free(run);
      return 1;
    }
    if (!at->parent) return E_FAIL;
    // In "abcdef", offset 2 cuts the text and puts the run between "ab" and "cdef"; offset 6 needs
    // no cut, and offset 0 goes in front.
    if (k != 0) {
      if (k != kOffsetAfter && k != at->AsText()->length && !SplitText(at, k)) return E_FAIL;
      run->InsertAfterSibling(at);
    } else {
      run->InsertBeforeSibling(at);
    }
  } else if (at->IsContainer()) {
    switch (k) {
      case kOffsetBefore:
      case kOffsetAfter:
        if (!at->parent) return E_FAIL;
        if (k == kOffsetBefore)
          run->InsertBeforeSibling(at);
        else
          run->InsertAfterSibling(at);
        break;
      case kOffsetInsideStart: at->InsertFirstChild(run); break;
      case kOffsetInsideEnd: at->AppendChild(run); break;
      default: return E_FAIL;
    }
  } else {
    if (!at->parent) return E_FAIL;
    // These runs have no inside, so any offset but the one before them means behind them.
    if (k == kOffsetBefore)
      run->InsertBeforeSibling(at);
    else
      run->InsertAfterSibling(at);
  }

  if (run->IsText() && charSet != 1) ServiceUpdateCharSet(run, charSet);
  // After a new element or container the position lies within it, so the next insertion becomes
  // its child; after other kinds, object elements included, it lies behind.
  pos.Set(run, run->kind == RUN_ELEMENT || run->kind == RUN_CONTAINER ? kOffsetInsideStart : kOffsetAfter);
  return S_OK;
}
