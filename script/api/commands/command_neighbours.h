// What the command natives take from the editing view and the frame that
// the program does not build into them yet: the frame's grid, ruler and
// snap state, whether a view's selection is complete, the view's removal
// of alignment. Each owner installs its slot; until then the neutral
// answer beside each applies.
#pragma once

class CView;
class CorvelFrame;

struct CommandNeighbours {
  // The frame's grid shown, rulers shown, snap to grid (false).
  bool (*gridShown)(CorvelFrame* frame) = nullptr;
  bool (*rulersShown)(CorvelFrame* frame) = nullptr;
  bool (*snapToGrid)(CorvelFrame* frame) = nullptr;
  // The view's selection has both ends and its place in the layout (true).
  bool (*selectionComplete)(CView* view) = nullptr;
  // The view's edit request taking the alignment off its selection (false).
  bool (*removeAlignment)(CView* view) = nullptr;
};

CommandNeighbours& GetCommandNeighbours();
