// What the command natives take from the editing view, the frame and the
// spelling command that the program does not build into them yet: the
// frame's grid, ruler and snap state and its head view, the view's
// selection, markup and edit requests, the spelling batch, the cached view
// formats and the rendered copy of server markup. Each owner installs its
// slot; until then the neutral answer beside each applies.
#pragma once

#include "platform/base/strings/cstring.h"

class CFrameWnd;
class CView;
class CorvelDoc;
class CorvelFrame;

struct CommandNeighbours {
  // The frame's grid shown, rulers shown, snap to grid (false).
  bool (*gridShown)(CorvelFrame* frame) = nullptr;
  bool (*rulersShown)(CorvelFrame* frame) = nullptr;
  bool (*snapToGrid)(CorvelFrame* frame) = nullptr;
  // The view's edit request taking the alignment off its selection (false).
  bool (*removeAlignment)(CView* view) = nullptr;
  // The frame is an editor frame whose active view is the head view
  // (false).
  bool (*showsHeadView)(CFrameWnd* frame) = nullptr;
  // Every segment of the view's selection lies in markup of the tag
  // (false).
  bool (*markupCoversSelection)(CView* view, const CString& tag) = nullptr;
  // The view's edit request splitting the selected cell into newPieces
  // more, by columns or rows (false).
  bool (*splitSelectedCell)(CView* view, int newPieces, bool byColumns) = nullptr;
  // The spelling command's batch mode (0 interactive, 1 first, 2 middle,
  // 3 last page of a batch), and whether the user stopped its last check
  // (0, nothing, false).
  int (*spellingBatchMode)() = nullptr;
  void (*setSpellingBatchMode)(int mode) = nullptr;
  bool (*spellingReachedEnd)() = nullptr;
  // The page's cached view formats go; the page's rendered copy of its
  // server markup is made again (nothing).
  void (*discardViewFormats)(CorvelDoc* page) = nullptr;
  void (*rebuildRenderedCopy)(CorvelDoc* page) = nullptr;
};

CommandNeighbours& GetCommandNeighbours();
