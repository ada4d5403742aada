// The rows of a page frame's editing area as the user left them: the head
// row and the design row, read when a frame is made and written when one
// closes; and the head row closed while a library item shows.
#pragma once

#include "platform/reg/profile.h"

inline constexpr int kSmallestRowHeight = 5;
inline constexpr int kDefaultHeadHeight = 30;
inline constexpr int kDefaultDesignHeight = 640;

struct FrameRowSettings {
  bool headOpen = false;
  int headHeight = kDefaultHeadHeight;
  bool designVisible = true;
  int designHeight = kDefaultDesignHeight;
  bool codeViewActive = false;
};

// Outside an administration run the stored values, else the defaults.
FrameRowSettings ReadFrameRowSettings(const pl::Profile& profile, bool administrationRun);
// What a closing frame leaves for the next: nothing of the rows for a
// library item, nothing of the design row or code view for a text page.
void WriteFrameRowSettings(const pl::Profile& profile, const FrameRowSettings& rows, bool libraryItem, bool textOnly);

// The head row follows the page shown: closed for a library item, open
// again for the next page when it was closed for one.
class HeadRowForLibraryItems {
 public:
  // headOpen is the row's state; answers the state it takes.
  bool ShowDocument(bool libraryItem, bool headOpen);
  bool HiddenForLibrary() const { return hiddenForLibrary_; }

 private:
  bool hiddenForLibrary_ = false;
};
