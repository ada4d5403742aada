// The size lists of a frameset's ROWS and COLS: entries read from and
// written back to their attribute text, and the share of an available
// length each entry gets in a layout or a hit layout.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

enum FrameSizeUnit : int { kFramePixels = 0, kFramePercent = 1, kFrameRelative = 2 };

struct FrameSizeEntry {
  int value = 0;
  int layoutSize = 0;  // pixels given by the last layout
  int hitSize = 0;     // pixels given by the last hit layout
  int unit = kFramePixels;
};

// Numbers of a page are held within what a screen could show, so that the
// layout's sums of sizes and borders stay far from the int range.
inline constexpr int kFrameNumberLimit = 100000;
inline constexpr int kMaxFrameBorderWidth = 100;

// A number of a frameset attribute: the trimmed text read as a decimal
// value truncated to int and held within +-kFrameNumberLimit. An empty
// text is not read, nor one that is no finite number or that gives 0
// without beginning with "0".
bool ReadFrameNumber(const CString& text, int& value);
// A border width read from a page, within 0 and kMaxFrameBorderWidth.
int FrameBorderWidthWithinLimits(int width);

// Entry k of a ROWS or COLS text into the entry; an entry the text has not
// got leaves it as it was.
void ReadFrameSizeEntry(const CString& text, int k, FrameSizeEntry& entry);
// The entries of the text (an empty text reads as "*"), one per comma and
// one more.
std::vector<FrameSizeEntry> ReadFrameSizeList(const CString& text);
// "100,*,2*,50%": a weight-1 relative entry as "*", without blanks.
CString FormatFrameSizeList(const std::vector<FrameSizeEntry>& entries);

// Hands the available length out to the entries' layout sizes (layout) or
// hit sizes, the hit pass scaling pixel entries by available / layoutTotal.
// Every pixel goes: the last entry of a kind takes what is left.
void DistributeFrameSizes(int available, std::vector<FrameSizeEntry>& entries, bool layout, int layoutTotal);
