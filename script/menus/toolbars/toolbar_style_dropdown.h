// The drop-down list of styles, each line drawn and measured in the style it
// names; the list widens to its widest line and is made as high as its lines
// when it drops.
#pragma once

#include <vector>

#include "script/menus/toolbars/toolbar_dropdown.h"

class JSToolbarDropdown_WYSIWYG_CSS : public JSToolbarDropdown {
 public:
  using JSToolbarDropdown::JSToolbarDropdown;

  // The size of a line drawn in its style; the edit field's line (-1) is 2
  // higher. The dropped width grows to hold the line and a scroll bar.
  SIZE MeasureLine(int line);
  // Draws a line in its style; line -1 is the selection field showing the
  // selected line.
  void DrawLine(CDC* dc, int line, const RECT& rect, bool selected);
  // The height the list takes when dropped.
  int ListHeight() const;
  const std::vector<int>& LineHeights() const { return lineHeights_; }

  // The combo box asks for each line's height as it is added and has the
  // lines and the selection field drawn.
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 protected:
  DWORD ListStyle() const override;
  void LinesChanged() override;
  void OnDropDown() override;

 private:
  std::vector<int> lineHeights_;
};
