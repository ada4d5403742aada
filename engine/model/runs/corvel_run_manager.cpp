/*
 * Keeps which handler serves which tag of a document and forwards name, id and preparation
 * requests to it. One table maps tags to handlers, the other counts the tags of each handler;
 * registering and unregistering change both together, with one handler reference held per
 * registered tag. Requests for a tag without a handler return E_NOTIMPL. On destruction the
 * handlers are asked to detach first, then leftover registrations are released and the tables
 * freed.
 */
#include "engine/model/runs/corvel_run_manager.h"

#include <new>
#include <vector>

#include "engine/model/names/tag_ids.h"
#include "engine/model/names/tag_registry.h"
#include "engine/model/runs/input_tag_handler.h"
#include "engine/model/runs/library_item_handler.h"
#include "engine/model/runs/run.h"

namespace {

constexpr int kTableGrowth = 4;

INT_PTR KeyOf(const ICorvelRunHandler* handler) { return reinterpret_cast<INT_PTR>(handler); }

ICorvelRunHandler* HandlerOf(const PairEntry* entry) { return reinterpret_cast<ICorvelRunHandler*>(entry->value); }

// The slots of a flat table, free ones included.
int SlotCount(const PairEntry* table) {
  // A null table has no slots. Free slots count too, since a slot number is an index into the
  // whole table.
  int slots = 0;
  while (table && table[slots].key != kPairEnd) ++slots;
  return slots;
}

// Makes a built-in handler, lets it attach itself and keeps only the
// reference the manager took.
template <typename Handler>
HRESULT AttachNew(CorvelRunManager* manager) {
  Handler* handler = new (std::nothrow) Handler(manager->Document());
  if (!handler) return E_OUTOFMEMORY;
  const HRESULT result = handler->Attach(manager);
  handler->Release();
  return result;
}

}  // namespace

ICorvelRunManager* CreateRunManager(CorvelDoc* document) { return new (std::nothrow) CorvelRunManager(document); }

CorvelRunManager::~CorvelRunManager() {
  DetachAll();
  // Registrations that survived DetachAll still hold one reference each, which is dropped here
  // before the table goes.
  for (PairEntry* cursor = tags_; PairEntry* entry = PairTableNext(cursor);) HandlerOf(entry)->Release();
  PoolFree(tags_);
  PoolFree(handlers_);
}

HRESULT CorvelRunManager::RegisterHandler(const char16_t* tagName, ICorvelRunHandler* handler, int* slot, int* tagId) {
  if (!handler) return E_FAIL;
  const int tag = tagName && *tagName ? TagNameToId(tagName, false) : INVALID_TAG_ID;
  // A tag has at most one handler; a second registration is refused rather than replacing the
  // first.
  if (tag == INVALID_TAG_ID || HandlerFor(tag)) return E_FAIL;
  PairEntry* tagEntry = PairTableTakeFreeSlot(tags_, kTableGrowth);
  if (!tagEntry) return E_FAIL;
  // The tag entry is filled in only once the handler's count entry is found or made, so a failure
  // here registers no tag and takes no reference.
  PairEntry* count = PairTableFind(KeyOf(handler), handlers_);
  if (!count) {
    count = PairTableTakeFreeSlot(handlers_, kTableGrowth);
    if (!count) return E_FAIL;
    *count = {KeyOf(handler), 0};
  }
  *tagEntry = {tag, KeyOf(handler)};
  // Count and references move in step: a handler registered for two tags has count 2 and two
  // references. Unregistering one tag leaves 1 of each, and unregistering the other frees the
  // count entry.
  ++count->value;
  handler->AddRef();
  // The caller gets an index, not a pointer, so it does not depend on where the table lies in
  // memory. UnregisterHandler expects this same number.
  if (slot) *slot = static_cast<int>(tagEntry - tags_);
  if (tagId) *tagId = tag;
  return S_OK;
}

HRESULT CorvelRunManager::UnregisterHandler(ICorvelRunHandler* handler, int slot) {
  PairEntry* count = handler ? PairTableFind(KeyOf(handler), handlers_) : nullptr;
  if (!count) return E_FAIL;
  PairEntry* tagEntry = slot >= 0 && slot < SlotCount(tags_) ? tags_ + slot : nullptr;
  // The slot must be in use and belong to this very handler, so an old slot number cannot remove
  // another handler's registration.
  if (!tagEntry || tagEntry->key < 0 || HandlerOf(tagEntry) != handler) return E_FAIL;
  *tagEntry = {kPairFree, 0};
  if (--count->value == 0) *count = {kPairFree, 0};
  // Released last, when neither table refers to this registration any more, because the release
  // may destroy the handler.
  handler->Release();
  return S_OK;
}

HRESULT CorvelRunManager::RegisterBuiltInHandlers() {
  AttachNew<CorvelInputTagHandler>(this);
  AttachNew<CorvelRepeatingElementHandler>(this);
  return S_OK;
}

HRESULT CorvelRunManager::DetachAll() {
  // Detaching changes the table; work from a copy of the handlers.
  std::vector<ICorvelRunHandler*> handlers;
  for (PairEntry* cursor = handlers_; PairEntry* entry = PairTableNext(cursor);)
    handlers.push_back(reinterpret_cast<ICorvelRunHandler*>(entry->key));
  HRESULT result = S_OK;
  for (ICorvelRunHandler* handler : handlers) {
    // Detaching can drop the manager's references to the handler; this extra one keeps it alive
    // until its Detach has returned.
    handler->AddRef();
    // One failure does not stop the loop: the remaining handlers are still detached, and the
    // result reports E_FAIL.
    if (FAILED(handler->Detach(this))) result = E_FAIL;
    handler->Release();
  }
  return result;
}

ICorvelRunHandler* CorvelRunManager::HandlerFor(int tagId) const {
  // Negative ids are not looked up, in line with UnregisterHandler, which takes a negative key as
  // no registration.
  if (tagId < 0) return nullptr;
  const PairEntry* entry = PairTableFind(tagId, tags_);
  return entry ? HandlerOf(entry) : nullptr;
}

HRESULT CorvelRunManager::ResetNames(int tagId) {
  ICorvelRunHandler* handler = HandlerFor(tagId);
  return handler ? handler->ResetNames(tagId) : E_NOTIMPL;
}

HRESULT CorvelRunManager::MakeUniqueName(int tagId, const CString& proposed, const CString& base, CString& out) {
  if (ICorvelRunHandler* handler = HandlerFor(tagId)) return handler->MakeUniqueName(tagId, proposed, base, out);
  // The proposal is handed back unchanged along with E_NOTIMPL, so a caller that ignores the
  // result still has a value to use.
  out = proposed;
  return E_NOTIMPL;
}

HRESULT CorvelRunManager::MakeUniqueId(int tagId, const CString& proposed, const CString& base, CString& out) {
  if (ICorvelRunHandler* handler = HandlerFor(tagId)) return handler->MakeUniqueId(tagId, proposed, base, out);
  out = proposed;
  return E_NOTIMPL;
}

HRESULT CorvelRunManager::PrepareRun(Run* run) {
  ICorvelRunHandler* handler = run ? HandlerFor(run->tag) : nullptr;
  return handler ? handler->PrepareRun(run) : E_NOTIMPL;
}
