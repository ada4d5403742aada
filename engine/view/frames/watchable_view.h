// The view of a page whose changes a document watcher can follow.
#pragma once

class CDocument;
class CView;

// An editing view of the page, or the frameset view that alone shows a
// frameset page (the frames' editing views belong to the frames' own
// pages); null when the page has neither.
CView* FindWatchableView(CDocument& page);
