// CorvelFrame: the document frame that holds an editing view. Here it only
// carries what the view asks of it: whether the page may be edited in it,
// and the broadcast of which of its views it shows.
#pragma once

#include "foundation/support/listener.h"
#include "platform/afx/frame_wnd.h"

class CorvelFrame;

// Which views the frame shows: 0 source only, 1 design only, 2 both.
enum VisibleViews : int { kSourceViewOnly = 0, kDesignViewOnly = 1, kSourceAndDesignViews = 2 };

class CorvelFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CorvelFrame)

 public:
  CorvelFrame() = default;

  // A frame for reading only: its views take no edits and start held.
  bool IsNoEditing() const { return noEditing_; }
  Broadcaster<CorvelFrame*, VisibleViews>& VisibleViewsBroadcaster() { return visibleViews_; }
  // Tells the frame's listeners which views now show.
  void ShowViews(VisibleViews views) { visibleViews_.Broadcast(this, views); }

 protected:
  // Set by the constructor of a frame class for reading only.
  bool noEditing_ = false;

 private:
  Broadcaster<CorvelFrame*, VisibleViews> visibleViews_;
};
