/*
 * Copies a stored selection's parts out to callers; Get and GetEffective skip null out pointers.
 */
#include "engine/model/selection/corvel_selection_manager.h"
#include "engine/model/selection/selection_state.h"

HRESULT CorvelSelection::Get(DWORD* kindOut, RunRange* rangeOut, HWND* windowOut) const {
  if (kindOut) *kindOut = kind;
  if (rangeOut) *rangeOut = range;
  if (windowOut) *windowOut = window;
  return S_OK;
}

HRESULT CorvelSelection::GetEffective(DWORD* kindOut, RunRange* rangeOut, HWND* windowOut) const {
  Get(kindOut, rangeOut, windowOut);
  // When the range carries object-selection data, that data's range replaces the one Get just
  // stored; kind and window stay as held.
  if (rangeOut)
    if (const SelectionState* state = range.GetObjectSelectionData(0)) state->GetRange(rangeOut);
  return S_OK;
}

HRESULT CorvelSelection::GetProvider(ICorvelSelectionProvider** provider) const {
  if (!provider) return E_INVALIDARG;
  *provider = entry ? entry->provider : nullptr;
  return entry ? S_OK : E_FAIL;
}
