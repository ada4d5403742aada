/*
 * Counts references and ties a handler to one manager, remembering the slot it needs for
 * unregistering later.
 */
#include "engine/model/runs/run_handler_base.h"

ULONG RunHandlerBase::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT RunHandlerBase::Attach(ICorvelRunManager* manager) {
  if (!manager) return E_INVALIDARG;
  const HRESULT result = manager->RegisterHandler(tagName_, this, &slot_, &tagId_);
  // Set on success alone, so Detach after a failed Attach answers S_FALSE.
  if (SUCCEEDED(result)) manager_ = manager;
  return result;
}

HRESULT RunHandlerBase::Detach(ICorvelRunManager* manager) {
  if (!manager || manager != manager_) return S_FALSE;
  // Unregistering releases the manager's reference, which may be the last.
  AddRef();
  const HRESULT result = manager->UnregisterHandler(this, slot_);
  // Must precede Release, which may delete this object.
  manager_ = nullptr;
  Release();
  return result;
}
