// The start page in the program: its welcome content plays in the embedded
// browser (the page browser until a movie player is made), its site-list
// link opens the site list dialog, and the start-page script object's
// actions and new-file list come from the start page's controller.
#pragma once

void WireStartPage();
void UnwireStartPage();
