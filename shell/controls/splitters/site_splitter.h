// CSiteSplitter: the site window's splitter of one row and three columns.
// Which pane column shows where follows the site settings; its bars move
// only in the site-bar modes that show more than one view, and the width
// of its first column is remembered for the site files panel.
#pragma once

#include "shell/controls/splitters/adaptable_splitter_wnd.h"

// What the splitter reads from the site window's settings and hands back
// to the site files panel.
class SiteSplitterSettings {
 public:
  virtual ~SiteSplitterSettings() = default;
  virtual int SiteBarMode() const = 0;
  virtual bool LocalViewOnLeft() const = 0;
  virtual bool PrimaryViewIsLocal() const = 0;
  // The files panel's first-column width for site-bar mode 1 or 2.
  virtual void RememberFilesColumnWidth(int siteBarMode, int width) = 0;
};

class CSiteSplitter : public AdaptableSplitterWnd {
  DECLARE_DYNAMIC(CSiteSplitter)

 public:
  explicit CSiteSplitter(SiteSplitterSettings& settings, bool newLook = true);

  // Layout column to pane column, by the site settings; columns past the
  // third map to themselves.
  int ColumnIndexMap(int column) const override;

 protected:
  bool ShortensLastFitting(bool rows, int index) const override;
  bool AllowsTracking() const override;
  void OnLayoutDone() override;
  // A press counts only while the primary button is still down (or its
  // release is waiting), and only in the modes whose bars move.
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  // The wheel keeps its default handling here.
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

 private:
  SiteSplitterSettings& settings_;
};
