// The preferences dialog answers every command that opens the preferences:
// the outside editors' and the preview browsers' pages, the site's advanced
// settings (the security page offers a new start-up password at once), and
// the helper applications asked for when no outside editor is set; the
// general page's dictionaries come from the installed dictionary list.
#pragma once

void WirePreferences();
void UnwirePreferences();
