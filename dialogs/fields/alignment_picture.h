// The picture beside an alignment list of the page dialogs: the template's
// picture control shows one of the resource library's pictures, chosen by
// the alignment the list shows.
#pragma once

#include "shell/controls/texts/floater_statics.h"

class AlignmentPicture {
 public:
  // The template's control with that id; nothing when it has none.
  void Attach(CWnd& dialog, int id);
  // The picture of that number, when the control is there.
  void Show(int number);
  // The number last shown (0: none yet).
  int Shown() const { return shown_; }

 private:
  CFloaterStaticBitmap control_;
  int shown_ = 0;
};
