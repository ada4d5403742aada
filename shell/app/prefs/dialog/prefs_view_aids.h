// What the preference pages edit of the preferences dialog: its copy of the
// view-aids mask (bit 0 shows invisible elements, the others switch the
// editor's highlight kinds), which the dialog applies when the user accepts.
#pragma once

class PrefsViewAidsSheet {
 public:
  virtual ~PrefsViewAidsSheet() = default;
  virtual int GetViewAidsMask() const = 0;
  virtual void SetViewAidsMask(int mask) = 0;
};
