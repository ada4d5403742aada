// The bookmark dialogs behind the scripts' add and delete commands, and
// the remote file command that shows a site's file in the browser.
#pragma once

void WireBookmarks();
void UnwireBookmarks();
