/*
 * Makes a sheet's working block from the application's block or the defaults, and on OK hands it
 * to the output and the preferences.
 */
#include "printer/support/ui/layout_sheet.h"

#include <cstring>

#include "printer/support/devmode/printer_preferences.h"

std::unique_ptr<LayoutSheetState> NewLayoutSheetState(const DEVMODEW* input, HANDLE printer) {
  auto state = std::make_unique<LayoutSheetState>();
  state->printer = printer;
  if (!input) {
    BuildDefaultDevMode(nullptr, state->working);
    return state;
  }
  // The whole block is copied, so its public part must be exactly ours too.
  if (input->dmDriverExtra != kPrivateDevModeSize || input->dmSize != kPublicDevModeSize) return nullptr;
  std::memcpy(&state->working, input, sizeof state->working);
  // An application may have changed public fields alone; the page edits the private part, so it
  // must take them over first.
  MergePublicIntoPrivate(state->working);
  return state;
}

void ApplyLayoutSheet(const LayoutSheetState& state, DEVMODEW* output) {
  if (!output) return;
  auto* block = reinterpret_cast<SkellionDevMode*>(output);
  std::memcpy(block, &state.working, sizeof state.working);
  // Merged in the output because the state is const, and before saving, so the preferences come
  // from the merged block.
  MergePrivateIntoPublic(*block);
  SavePreferencesFromDevMode(*block);
}
