/*
 * Keeps the program's current source of draft data, or an empty one when none is installed.
 */
#include "shell/app/frames/status/draft_metadata.h"

namespace {

DraftMetadataSource* g_draftSource = nullptr;

}  // namespace

DraftMetadataSource& GetDraftMetadataSource() {
  static DraftMetadataSource none;
  return g_draftSource ? *g_draftSource : none;
}

void SetDraftMetadataSource(DraftMetadataSource* source) { g_draftSource = source; }
