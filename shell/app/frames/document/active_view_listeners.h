// What follows the view a page frame makes active when a page opens in it
// (panels that show the active view's state). Each listener hears every
// such view.
#pragma once

#include <functional>

class CView;

using ActiveViewListener = std::function<void(CView* view)>;

// A cookie for removing the listener.
int AddActiveViewListener(ActiveViewListener listener);
void RemoveActiveViewListener(int cookie);
void NotifyActiveView(CView* view);
