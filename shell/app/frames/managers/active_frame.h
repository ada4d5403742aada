// The page frame the user works in, as the rest of the program asks for it.
#pragma once

class CorvelFrame;
class CorvelView;

// The main window's active child (the application's main window when there
// is no main frame); the head of the frame list when that is the site
// window; null when it is not a page frame.
CorvelFrame* GetActiveCorvelFrame();
// The editing view of that frame's active view; null when there is none.
CorvelView* GetActiveCorvelView();
