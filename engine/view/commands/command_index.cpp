/*
 * Answers which table handles a command id and which state rule it follows, from one constant
 * array of inclusive id ranges. The whole index and the single lookup read the same array, so
 * pointers and spans handed out stay valid for the program's life.
 */
#include "engine/view/commands/command_index.h"

#include "engine/view/commands/command_ids.h"

namespace {

const CommandIndexEntry kIndex[] = {
    {kSnapToGridCommand, kSnapToGridCommand, CommandTarget::Frame, StateRule::Own, true},
    {kShowGridCommand, kShowGridCommand, CommandTarget::Frame, StateRule::Own, true},
    {kCloseDocumentCommand, kCloseDocumentCommand, CommandTarget::Frame, StateRule::FrameLive, true},
    {kGridSettingsCommand, kGridSettingsCommand, CommandTarget::Frame, StateRule::FrameLive, true},
    {kBrowserPreferencesCommand, kBrowserPreferencesCommand, CommandTarget::Frame, StateRule::Always, true},
    {kPreviewPrimaryCommand, kPreviewSecondaryCommand, CommandTarget::Frame, StateRule::ViewLive, true},
    {kPreviewEntryFirstCommand, kPreviewEntryLastCommand, CommandTarget::Frame, StateRule::ViewLive, true},
    {kOpenProductSiteCommand, kOpenProductSiteCommand, CommandTarget::Frame, StateRule::Always, true},
};

}  // namespace

std::span<const CommandIndexEntry> EditorCommandIndex() { return kIndex; }

const CommandIndexEntry* FindCommandIndexEntry(UINT id) {
  for (const CommandIndexEntry& entry : kIndex) {
    // The first matching range wins, so ranges must not overlap. For example, 30205 falls in 30200
    // to 30219 and yields the preview entry.
    if (id >= entry.first && id <= entry.last) return &entry;
  }
  return nullptr;
}
