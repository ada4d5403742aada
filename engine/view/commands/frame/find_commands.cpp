// The editor frame's find commands: the program's one search context, made
// on first use through the program's search host (nothing happens before
// the program installs one), searching the active page.
#include "engine/document/search/search_context.h"
#include "engine/view/commands/frame/frame_command_ids.h"
#include "engine/view/frame/corvel_frame.h"

namespace {

// The find commands of a document window search its page.
constexpr int kFrameSearchOrigin = 1;

}  // namespace

void CorvelFrame::OnFind() { OpenFindDialog(kFrameSearchOrigin, true); }

void CorvelFrame::OnReplace() { OpenFindDialog(kFrameSearchOrigin, false); }

void CorvelFrame::OnFindNext() { FindNextCommand(kFrameSearchOrigin, false); }
