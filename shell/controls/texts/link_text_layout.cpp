/*
 * Turns link markup into positioned text runs. The markup is cut into plain and link pieces in
 * order, and each piece is placed by one flow object whose x and y carry over, so a piece starts
 * where the one before ended. Placing emits the longest prefix that fits and goes on with the
 * remainder on the next line; a link that wraps therefore yields several items with the same
 * number and target.
 */
#include "shell/controls/texts/link_text_layout.h"

#include "shell/controls/texts/link_markup.h"

namespace {

class LineFlow {
 public:
  LineFlow(int width, bool breakAtSlash, const TextMeasure& measure, std::vector<LinkTextItem>& items)
      : width_(width), breakAtSlash_(breakAtSlash), measure_(measure), items_(items) {}

  void Place(CString piece, bool isLink, int linkNumber, const CString& target);

 private:
  struct Line {
    int length = 0;  // characters of the piece on the line
    SIZE size{};
    bool fitsWhole = false;
    bool forcedBreak = false;  // a newline follows the line
  };

  // Where the next candidate prefix ends, from pos.
  static int NextBreak(const CString& piece, int pos, const CString& breakText, bool* newline);
  // The longest prefix that fits at x; length 0 when none does.
  Line FitLine(const CString& piece, const CString& breakText, int* firstCandidate) const;
  void AddItem(const CString& text, SIZE size, bool isLink, int linkNumber, const CString& target);

  int width_;
  bool breakAtSlash_;
  const TextMeasure& measure_;
  std::vector<LinkTextItem>& items_;
  int x_ = 0;
  int y_ = 0;
};

// A space or slash stays at the end of its line and counts in its width: "aa bb" from 0 gives 3. A
// newline is left out of the prefix and reported through the flag instead.
int LineFlow::NextBreak(const CString& piece, int pos, const CString& breakText, bool* newline) {
  const int length = piece.GetLength();
  *newline = false;
  for (int i = pos; i < length; ++i) {
    if (piece[i] == u'\n') {
      *newline = true;
      return i;
    }
    if (piece[i] >= 256) return i + 1;
    if (piece.Mid(i, breakText.GetLength()) == breakText) return i + breakText.GetLength();
  }
  return length;
}

LineFlow::Line LineFlow::FitLine(const CString& piece, const CString& breakText, int* firstCandidate) const {
  Line line;
  *firstCandidate = -1;
  int pos = 0;
  while (true) {
    bool newline = false;
    const int end = NextBreak(piece, pos, breakText, &newline);
    if (*firstCandidate < 0) *firstCandidate = end;
    const SIZE size = measure_(piece.Left(end));
    // A prefix that just reaches the width fits: at six pixels a character and width 36, "aa bb "
    // (36) is kept and "aa bb cc" (48) ends the search.
    if (x_ + size.cx > width_) return line;
    line.length = end;
    line.size = size;
    if (newline) {
      line.forcedBreak = true;
      return line;
    }
    if (end >= piece.GetLength()) {
      line.fitsWhole = true;
      return line;
    }
    pos = end;
  }
}

void LineFlow::AddItem(const CString& text, SIZE size, bool isLink, int linkNumber, const CString& target) {
  LinkTextItem item;
  item.text = text;
  item.rect = RECT{x_, y_, x_ + size.cx, y_ + size.cy};
  item.isLink = isLink;
  item.linkNumber = linkNumber;
  item.target = target;
  items_.push_back(std::move(item));
}

void LineFlow::Place(CString piece, bool isLink, int linkNumber, const CString& target) {
  CString breakText = breakAtSlash_ ? CString(u"/") : CString(u" ");
  while (!piece.IsEmpty()) {
    int firstCandidate = 0;
    Line line = FitLine(piece, breakText, &firstCandidate);
    if (line.fitsWhole) {
      AddItem(piece, line.size, isLink, linkNumber, target);
      x_ += line.size.cx;
      return;
    }
    if (line.length == 0 && !line.forcedBreak && x_ == 0) {
      if (breakText == u"/") {
        // A path too long for a line and without a slash to break at.
        piece.Insert(firstCandidate / 2, u' ');
        // Ten letters have become five, a space and five. Switching to spaces keeps this branch
        // from running twice for one piece.
        breakText = u" ";
        continue;
      }
      // Even an empty line cannot hold the first candidate, so it is taken whole and overflows;
      // otherwise the loop would never advance.
      line.length = firstCandidate;
      line.size = measure_(piece.Left(firstCandidate));
      // FitLine returned before it could report a newline, so it is looked up here.
      line.forcedBreak = firstCandidate < piece.GetLength() && piece[firstCandidate] == u'\n';
    }
    if (line.length == 0) {
      y_ += measure_(CString(u"X")).cy;
    } else {
      AddItem(piece.Left(line.length), line.size, isLink, linkNumber, target);
      y_ += line.size.cy;
    }
    piece = piece.Mid(line.length + (line.forcedBreak ? 1 : 0));
    x_ = 0;
  }
}

}  // namespace

std::vector<LinkTextItem> LayOutLinkText(const CString& markup, int width, bool breakAtSlash,
                                         const TextMeasure& measure) {
  std::vector<LinkTextItem> items;
  LineFlow flow(width, breakAtSlash, measure, items);
  CString rest = markup;
  LinkSplit split;
  for (int linkNumber = 0; SplitFirstLink(rest, split); ++linkNumber) {
    flow.Place(DecodeLinkEntities(split.before), false, -1, CString());
    // Decoding follows splitting, so escaped signs in a piece cannot form a link.
    flow.Place(DecodeLinkEntities(split.text), true, linkNumber, split.target);
    rest = split.rest;
  }
  flow.Place(DecodeLinkEntities(rest), false, -1, CString());
  return items;
}
