// The image view item's properties command: the image properties dialog
// over the view for the IMG run, its values written back on OK.
#pragma once

class CorvelView;
class CView;
struct Run;

// True when the dialog ended with OK.
bool ShowImagePropertiesDialog(CorvelView& view, Run* image);
// The same for the image the view has selected; false when it has none.
bool ShowSelectedImageProperties(CView* view);
