// The user's outside HTML editor started on the current page
// ("External Editor"/"Path"), the page saved first as "Save on Launch"
// says (0 never, 1 always, 2 ask).
#pragma once

#include <functional>

#include "platform/afx/wnd.h"

class CorvelDoc;

// Nonzero when the editor was started (detached, in a session of its own,
// working in the page's folder, with the page's path as its one argument;
// no shell ever reads either). Without an editor the helper-applications
// preferences are shown first; a page never saved must be saved first.
int EditInOutsideEditor(CWnd* owner, CorvelDoc* document);

// The preferences dialog on its helper-applications page; the preferences
// install it, nothing happens until they do.
void ShowHelperAppsPreferences();
void SetHelperAppsPreferencesHandler(std::function<void()> handler);
