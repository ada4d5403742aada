// The program's own drag under way, as a drop onto the editing view reads
// it: an insert bar button (with a layer object's markup), or a page's
// selection dragged from an editing view.
#pragma once

struct DropDragSourceFacts;

// False while no drag of the program's is under way.
bool DescribeCurrentDrag(DropDragSourceFacts& facts);
void BindDragSourceFacts();
void UnbindDragSourceFacts();
