// A selection that tells only the window it lies in: what the panels' tests
// announce when the served window changes.
#pragma once

#include "engine/model/selection/selection_manager.h"

namespace panel_test {

class WindowSelection : public ICorvelSelection {
 public:
  explicit WindowSelection(HWND window = nullptr) : window(window) {}
  HRESULT Get(DWORD* kind, RunRange*, HWND* out) const override {
    if (kind) *kind = 0;
    if (out) *out = window;
    return S_OK;
  }
  HRESULT GetEffective(DWORD* kind, RunRange* range, HWND* out) const override { return Get(kind, range, out); }
  HRESULT GetProvider(ICorvelSelectionProvider**) const override { return E_FAIL; }

  HWND window;
};

}  // namespace panel_test
