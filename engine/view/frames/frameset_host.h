// What a frameset tree asks of the frameset view that owns it: its
// document, its modes and selection, the notices it keeps for idle time, and
// the frame views it makes, parks and destroys. The view implements it;
// model tests give a double.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CorvelFramesetManager;
class CWnd;
struct Run;

class FramesetViewHost {
 public:
  virtual ~FramesetViewHost() = default;

  // The document the view follows.
  virtual CorvelDoc* FramesetDocument() = 0;
  virtual bool IsFrameBordersMode() = 0;
  virtual CorvelFramesetManager* GetSelectedNode() = 0;
  virtual void SetSelectedNode(CorvelFramesetManager* node) = 0;
  // Building had to rewrite the document; the top view tells the user at idle.
  virtual void NoteChangedWhileLoading() = 0;
  // The top view's list of frame sources that did not exist.
  virtual std::vector<CString>& MissingFiles() = 0;
  // Gives the frame node its view for the element, reusing a parked one
  // when asked; false when no view could be made.
  virtual bool ObtainFrameView(CorvelFramesetManager& node, Run* element, bool reuseViews) = 0;
  // A frame view the tree lets go: kept for reuse or destroyed.
  virtual void ReleaseFrameView(CWnd* view, bool keep) = 0;
  // The root of a nested frameset view, when the view is one; else null.
  virtual CorvelFramesetManager* NestedRootOf(CWnd* view) = 0;
  // Alt held without a mouse tracking mode: a border drag may make a frame.
  virtual bool CanDragNewFrame() = 0;
};
