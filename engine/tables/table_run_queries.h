// Questions about a laid-out table's runs: whether any of them is
// translated content (shown from server markup rather than written), and
// the run range of the OUTLINEID group a point lies in.
#pragma once

#include "platform/base/windef.h"

class Run;
class ViewItemTable;

// The TABLE run or any TR run is translated content.
bool IsAnyRowTranslated(ViewItemTable& table);
// The same, or any cell run.
bool IsAnyPartTranslated(ViewItemTable& table);

// With the row and cell at the point: when the row's TR has an OUTLINEID,
// first is that TR and last the TR of the last directly following row with
// the same numeric OUTLINEID; else the same along the cells of the row from
// the cell's run. False when neither has one.
bool FindOutlineRunRange(ViewItemTable& table, POINT p, Run** first, Run** last);
