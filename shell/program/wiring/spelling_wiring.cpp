/*
 * Supplies the spelling check with its frame sessions, lexicon names, preferences dialog and
 * toolbar refresh, and gives the script commands access to the batch mode and the stopped notice.
 * Wiring only stores function pointers; preferences and toolbars are looked up when a pointer is
 * called.
 */
#include "shell/program/wiring/spelling_wiring.h"

#include "engine/view/commands/frame/frame_command_services.h"
#include "engine/view/frame/frame_spelling_session.h"
#include "engine/view/services/view_shell_services.h"
#include "engine/view/spelling/spelling_command.h"
#include "engine/view/spelling/spelling_command_services.h"
#include "engine/view/spelling/spelling_session.h"
#include "platform/afx/win_app.h"
#include "script/api/commands/command_neighbours.h"
#include "script/menus/frames/frame_toolbar_lists.h"
#include "script/menus/toolbars/js_toolbar_wnd.h"
#include "shell/app/prefs/store/prefs_model.h"

namespace {

// The caller must pass room for four names, as the compiler does not check the array's size.
void LexiconNames(CString names[4]) {
  const SpellingPrefs& prefs = GetPrefsModel().spelling;
  for (int i = 0; i < 4; ++i) names[i] = prefs.lexicons[i];
}

void ShowPreferences(int page) { GetFrameCommandServices().ShowPreferences(page); }

JSToolbarWnd* ToolbarOf(CWnd* owner, const CString& name) {
  if (!owner) return nullptr;
  for (ScriptFrameToolbars* toolbars : ScriptFrameToolbars::Live()) {
    // The first toolbar set belonging to the frame decides: a toolbar that is missing or of
    // another class gives null.
    if (toolbars->Frame() == owner) return dynamic_cast<JSToolbarWnd*>(toolbars->FindToolbar(name));
  }
  return nullptr;
}

// The main frame's toolbar, or without a main frame the active frame's.
void RefreshToolbar(const CString& name) {
  JSToolbarWnd* toolbar = ToolbarOf(AfxGetMainWnd(), name);
  // The active frame is also tried when the main frame exists but has no toolbar of that name.
  if (!toolbar) toolbar = ToolbarOf(ViewActiveFrame(), name);
  if (toolbar) toolbar->UpdateItems(true, false);
}

}  // namespace

void WireSpelling() {
  GetFrameSpellingHooks().makeSession = MakeSpellingSession;
  SpellingCommandServices& services = GetSpellingCommandServices();
  services.lexiconNames = LexiconNames;
  services.showPreferences = ShowPreferences;
  services.refreshToolbar = RefreshToolbar;
  CommandNeighbours& neighbours = GetCommandNeighbours();
  neighbours.spellingBatchMode = GetSpellingBatchMode;
  neighbours.setSpellingBatchMode = [](int mode) { SetSpellingBatchMode(mode); };
  neighbours.spellingReachedEnd = SpellingCheckStopped;
}

void UnwireSpelling() {
  // The two spelling tables are reset whole, while in the command neighbours only the three
  // pointers set by wiring are cleared.
  GetFrameSpellingHooks() = FrameSpellingHooks();
  GetSpellingCommandServices() = SpellingCommandServices();
  CommandNeighbours& neighbours = GetCommandNeighbours();
  neighbours.spellingBatchMode = nullptr;
  neighbours.setSpellingBatchMode = nullptr;
  neighbours.spellingReachedEnd = nullptr;
}
