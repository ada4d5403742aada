// What the insert bar tells a drop onto the editing view: the program's own
// drag under way (an insert bar button with a layer object's markup, or a
// page's selection dragged from an editing view), and the frame size of a
// dropped movie, read as the insert bar reads its own movies.
#pragma once

struct DropDragSourceFacts;

// False while no drag of the program's is under way.
bool DescribeCurrentDrag(DropDragSourceFacts& facts);
void BindInsertBarDropServices();
void UnbindInsertBarDropServices();
