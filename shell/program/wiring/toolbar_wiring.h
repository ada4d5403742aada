// The toolbars' and snippets' view of the page frames: the browser of a
// frame, the colours of the program's toolbars, the document view that takes
// the focus back and the page a snippet goes into.
#pragma once

void WireToolbarsAndSnippets();
void UnwireToolbarsAndSnippets();
