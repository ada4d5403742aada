// Applying an HTML style to the selection of a page, and the style the
// formatting at the selection makes.
#pragma once

#include "styles-ui/htmlstyles/html_style.h"

class CorvelDoc;

// The style over the page's selection, as one undoable edit named by the
// style; the pieces in locked regions are left alone. False, with nothing
// changed, for a selection outside the body or when no edit could open.
bool ApplyHStyle(CorvelDoc& doc, const HStyle& style);

// A style holding the formatting found at the page's selection: its font
// attributes, the tags wholly around it, its block format and alignment. A
// paragraph style that replaces; the name is the caller's.
HStyle HStyleFromSelection(CorvelDoc& doc);
