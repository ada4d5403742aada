// The slots through which the libraries below reach the editing view the
// user works in: the active view, a view's document and frame, and the
// selection of a document's active view.
#pragma once

class CorvelDoc;
class CorvelView;

// Idempotent; the views install them when the first one is made.
void InstallActiveViewSlots();
// The view with the keyboard focus, else the first live view that is its
// frame's active view; null when there is none. With a document: only its
// views.
CorvelView* FindActiveView(CorvelDoc* document = nullptr);
