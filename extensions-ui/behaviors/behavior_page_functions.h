// The functions and objects a page keeps for its behaviors: written when a
// call is applied, and taken away when the last call that needed them is
// deleted. The HEAD block that held them goes when nothing is left in it.
#pragma once

#include "platform/base/strings/cstring.h"

class CorvelDoc;
struct BehaviorFunctions;
struct Run;

// Some SCRIPT element of the page mentions the name outside its own
// definition.
bool DocumentScriptsReference(CorvelDoc* document, const CString& name);

// The action's functions that neither the page's scripts nor a script file
// of its site it links define, added to the HEAD's script block: 1 when
// written or nothing was missing, 0 when a locked region stood in the way.
int InsertMissingBehaviorFunctions(CorvelDoc* document, const BehaviorFunctions& functions);

// After a call was deleted: its objects block when no handler names the
// block any more, and the action's functions once no handler calls the
// behavior function and no script or handler uses them.
void RemoveUnneededBehaviorMarkup(CorvelDoc* document, const CString& call, const BehaviorFunctions& functions);
