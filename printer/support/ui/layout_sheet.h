// The state of one open Layout sheet of the document properties: the
// working block the page edits, made from the application's block, and
// what OK does with it.
#pragma once

#include <memory>

#include "platform/dlg/common_property_sheet.h"
#include "printer/support/devmode/private_devmode.h"
#include "printer/support/ui/layout_rules.h"

struct LayoutSheetState {
  HANDLE printer = nullptr;
  // The common sheet's function and handle, and the page it added, which
  // the page names when it tells the sheet its result.
  PFNCOMPROPSHEET sheetFunction = nullptr;
  HANDLE sheet = nullptr;
  HANDLE page = nullptr;
  SkellionDevMode working{};
  int unitShown = kLayoutInches;
};

// None for an input block that is not laid out as ours (another driver's
// private part); without an input the working block is the default one.
std::unique_ptr<LayoutSheetState> NewLayoutSheetState(const DEVMODEW* input, HANDLE printer);

// OK: the working block goes to the application's output block, its public
// fields brought in line, and its page settings become the user's
// preferences.
void ApplyLayoutSheet(const LayoutSheetState& state, DEVMODEW* output);
