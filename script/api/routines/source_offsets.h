// Where a run stands in the markup its page would write now: the character
// offsets the Document natives give scripts for nodes.
#pragma once

class CorvelDoc;
struct Run;

// The offsets of the run (a text with the texts beside it, or an element
// whole, or with contentOnly only what lies between its tags), with ends
// inside locked regions moved to the regions' bounds. fixedFormat counts a
// line end as one character whatever the application writes. False when
// the run cannot be placed in the markup; while the page's rebuild is held
// that is success with both offsets -1.
bool GetRunSourceOffsets(CorvelDoc* page, Run* run, int& start, int& end, bool fixedFormat, bool contentOnly);

// The line-break code (10, 13 or 3338) of the application's line-break
// setting, as markup offsets count line ends.
int ApplicationLineBreak();

// The page's functions follow its runs themselves, not their rendered
// copies, while markup offsets are taken.
class SourceModeOff {
 public:
  explicit SourceModeOff(CorvelDoc& page);
  ~SourceModeOff();
  SourceModeOff(const SourceModeOff&) = delete;
  SourceModeOff& operator=(const SourceModeOff&) = delete;

 private:
  CorvelDoc& page_;
  bool was_;
};
