// The picture selected in a page, and an undoable change of it.
#pragma once

#include <functional>

class CorvelDoc;
class EditDescriptor;
struct Run;

// The selected IMG of the page; null when none.
Run* SelectedPicture(CorvelDoc* page);
// One step of the page's history over the selected picture, labelled by
// the descriptor; false when nothing is selected or the edit did not open.
bool EditSelectedPicture(CorvelDoc* page, const EditDescriptor& descriptor, const std::function<void(Run&)>& change);
