// The list item properties command: the properties of the selection's list
// items, set through the first one's marker and copied onto the rest.
#pragma once

#include "engine/model/positions/run_pos.h"

class CCmdUI;
class CorvelView;

// The first and last LI the selection covers, in one list; false when it
// covers none.
bool SelectedListItems(const RunRange& selection, Run** first, Run** last);
void RunListItemProperties(CorvelView& view, UINT id);
void UpdateListItemProperties(CorvelView& view, CCmdUI* ui);
