// DrawText and DrawTextEx: prefix characters, tabs, line and word breaks,
// ellipses, alignment in a rectangle and DT_CALCRECT.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/text_out.h"

using namespace gdi;

namespace {

// One output line as it will be drawn, with its prefix marks already removed, so the mnemonic
// indexes this text and not the caller's string.
struct Line {
  std::u16string text;
  int mnemonic = -1;  // index of the character marked by '&', or -1
};

// Removes prefix marks: "&x" marks x, "&&" is one '&'.
Line StripPrefix(const std::u16string& s, bool keep) {
  Line line;
  if (keep) {
    line.text = s;
    return line;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      // Only the first mark counts, and its index is taken in the stripped text: "a&bc" gives
      // "abc" with index 1. A lone '&' at the end is dropped.
      if (s[i] != u'&' && line.mnemonic < 0) line.mnemonic = static_cast<int>(line.text.size());
    } else if (s[i] == u'&') {
      continue;
    }
    line.text += s[i];
  }
  return line;
}

int Width(FontEngine& e, const std::u16string& s) { return e.Extent(s.data(), static_cast<int>(s.size())); }

// Replaces each tab with blanks up to the next multiple of tabWidth, measured from the start of
// the paragraph. tabWidth must not be 0, as it is a divisor.
std::u16string ExpandTabs(FontEngine& e, const std::u16string& s, int tabWidth) {
  std::u16string out;
  for (char16_t ch : s) {
    if (ch != u'\t') {
      out += ch;
      continue;
    }
    int x = Width(e, out), space = e.Advance(u' ');
    // A tab always moves on: with stops every 56 pixels, x = 20 goes to 56 and x = 56 goes to 112.
    int stop = (x / tabWidth + 1) * tabWidth;
    // A blank without width would never reach the stop and the loop below would not end, so the
    // tab is dropped instead.
    if (space <= 0) continue;
    // Whole blanks can pass the stop: from 20 to 56 with 5-pixel blanks takes 8 of them and ends
    // at 60.
    for (; x < stop; x += space) out += u' ';
  }
  return out;
}

// Breaks one paragraph at spaces so that each line fits width; a word wider
// than the line is broken between characters. Only the blank a line breaks
// at is dropped: blanks that lead the paragraph or stand in a row stay, so
// a text drawn in pieces keeps the blank between two of them.
std::vector<std::u16string> WrapWords(FontEngine& e, const std::u16string& s, int width) {
  std::vector<std::u16string> lines;
  std::u16string current;
  bool lineOpen = false;  // current holds a word, even an empty one
  size_t i = 0;
  while (true) {
    const size_t blank = s.find(u' ', i);
    const size_t end = blank == std::u16string::npos ? s.size() : blank;
    const std::u16string word = s.substr(i, end - i);
    const std::u16string candidate = lineOpen ? current + u' ' + word : word;
    // Only an open line can be closed here. On the retry the line is empty, so the word is taken
    // whatever its width and the loop moves forward.
    if (lineOpen && Width(e, candidate) > width) {
      lines.push_back(current);
      current.clear();
      lineOpen = false;
      continue;  // the same word starts the next line
    }
    current = candidate;
    lineOpen = true;
    // At least one character stays on each line, so this ends even when width is negative or
    // narrower than a character. The remainder stays open for the next word to join.
    while (Width(e, current) > width && current.size() > 1) {
      size_t cut = current.size();
      while (cut > 1 && Width(e, current.substr(0, cut)) > width) --cut;
      lines.push_back(current.substr(0, cut));
      current = current.substr(cut);
    }
    // A trailing blank leaves one more empty word to process, which keeps that blank in the text.
    // An empty paragraph still yields one empty line.
    if (end >= s.size()) break;
    i = end + 1;
  }
  lines.push_back(current);
  return lines;
}

// Cuts characters from the end until the text and its dots fit. If nothing fits, the dots alone
// are returned, even when they are wider than width.
std::u16string EndEllipsis(FontEngine& e, const std::u16string& s, int width) {
  if (Width(e, s) <= width) return s;
  std::u16string cut = s;
  while (!cut.empty() && Width(e, cut + u"...") > width) cut.pop_back();
  return cut + u"...";
}

// Shortens the part before the last separator and keeps the rest whole: "C:\dir\file.txt" can
// become "C:\d...\file.txt". The tail is never cut, so the result can exceed width. Text without a
// separator is cut at its end.
std::u16string PathEllipsis(FontEngine& e, const std::u16string& s, int width) {
  if (Width(e, s) <= width) return s;
  size_t slash = s.find_last_of(u"\\/");
  if (slash == std::u16string::npos) return EndEllipsis(e, s, width);
  std::u16string head = s.substr(0, slash), tail = s.substr(slash);
  while (!head.empty() && Width(e, head + u"..." + tail) > width) head.pop_back();
  return head + u"..." + tail;
}

// Splits the text into paragraphs, strips prefixes, expands tabs and wraps, then applies ellipses,
// and only then measures and places the lines. DT_CALCRECT returns after measuring, before
// anything is drawn. modifiable is null when the caller's text must not be written to.
int DrawTextCore(HDC hdc, LPWSTR modifiable, LPCWSTR text, int count, LPRECT rc, UINT format, DRAWTEXTPARAMS* params) {
  Dc* dc = AsDc(hdc);
  if (!dc || !rc || (!text && count != 0)) return 0;
  count = Length(text, count);
  if (Recording(dc)) Record(dc, "DrawText \"" + QString::fromUtf16(text, count).toStdString() + "\"");
  FontEngine& engine = *EngineOf(*dc);
  const TEXTMETRICW& tm = engine.Metrics();
  int left = rc->left + (params ? params->iLeftMargin : 0);
  int right = rc->right - (params ? params->iRightMargin : 0);
  int width = right - left;
  int tabChars = (format & DT_TABSTOP) ? (format >> 8) & 0xFF : 8;
  if (params && params->iTabLength > 0) tabChars = params->iTabLength;
  // Kept at 1 or more because ExpandTabs divides by it. Eight characters of average width 7 give
  // stops every 56 pixels.
  int tabWidth = std::max(1, tabChars * tm.tmAveCharWidth);
  // With DT_TABSTOP these bits hold a number, not flags. Left in place, a tab length of 4 would
  // read as DT_CALCRECT (0x400) below and nothing would be drawn.
  if (format & DT_TABSTOP) format &= ~0xFF00u;
  // Lines are as far apart as the controls that show a measured text lay
  // them out, leading included.
  const int lineHeight = engine.LineHeight();

  std::u16string all(text, static_cast<size_t>(count));
  std::vector<Line> lines;
  auto addParagraph = [&](const std::u16string& para) {
    Line stripped = StripPrefix(para, format & DT_NOPREFIX);
    std::u16string body = (format & DT_EXPANDTABS) ? ExpandTabs(engine, stripped.text, tabWidth) : stripped.text;
    // DT_SINGLELINE wins over DT_WORDBREAK.
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      int offset = 0;
      for (auto& piece : WrapWords(engine, body, width)) {
        Line l{piece, -1};
        if (stripped.mnemonic >= offset && stripped.mnemonic < offset + static_cast<int>(piece.size()))
          l.mnemonic = stripped.mnemonic - offset;
        offset += static_cast<int>(piece.size()) + 1;
        lines.push_back(l);
      }
    } else {
      lines.push_back({body, stripped.mnemonic});
    }
  };
  if (format & DT_SINGLELINE) {
    std::u16string flat;
    // Each break character becomes its own blank, so "a\r\nb" has two blanks between its letters.
    for (char16_t ch : all) flat += (ch == u'\r' || ch == u'\n') ? u' ' : ch;
    addParagraph(flat);
  } else {
    size_t start = 0;
    // Runs one step past the end so that the last paragraph is added too; "a\n" therefore gives
    // two lines, the second empty.
    for (size_t i = 0; i <= all.size(); ++i) {
      if (i == all.size() || all[i] == u'\n' || all[i] == u'\r') {
        addParagraph(all.substr(start, i - start));
        // A CR LF pair is one break; either character alone also breaks.
        if (i < all.size() && all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n') ++i;
        start = i + 1;
      }
    }
  }
  for (auto& line : lines) {
    std::u16string before = line.text;
    if (format & DT_PATH_ELLIPSIS)
      line.text = PathEllipsis(engine, line.text, width);
    else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
      line.text = EndEllipsis(engine, line.text, width);
    // A mark that now falls on the closing dots is dropped: when "abcdef" becomes "ab...", marks
    // from index 2 on go, or a dot would be underlined.
    if (line.text != before && line.mnemonic >= static_cast<int>(line.text.size()) - 3) line.mnemonic = -1;
  }
  if ((format & DT_MODIFYSTRING) && modifiable && lines.size() == 1 &&
      (format & (DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))) {
    // The caller's buffer holds count + 4 characters by contract.
    const std::u16string& shown = lines[0].text;
    // Leaves room for the terminator: with count 5, at most 8 characters are copied and the zero
    // goes to index 8, the last of the 9.
    size_t n = std::min(shown.size(), static_cast<size_t>(count) + 3);
    std::memcpy(modifiable, shown.data(), n * 2);
    modifiable[n] = 0;
  }
  int total = static_cast<int>(lines.size()) * lineHeight;
  int widest = 0;
  for (const auto& line : lines) widest = std::max(widest, Width(engine, line.text));
  if (params) params->uiLengthDrawn = static_cast<UINT>(count);
  if (format & DT_CALCRECT) {
    // A wrapped text that stays on one line and fits keeps the caller's right edge; otherwise the
    // edge moves to the widest line.
    if (!(format & DT_WORDBREAK) || widest > width || lines.size() > 1) rc->right = left + widest;
    if (lines.size() == 1 && lines[0].text.empty()) rc->right = rc->left;
    rc->bottom = rc->top + total;
    return total;
  }
  int y = rc->top;
  // Vertical alignment applies only to single-line text; other text starts at the top.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = rc->top + (rc->bottom - rc->top - total) / 2;
    else if (format & DT_BOTTOM)
      y = rc->bottom - total;
  }
  // Clips to the caller's whole rectangle, margins included.
  QRect clip = dc->ToDeviceRect(rc->left, rc->top, rc->right, rc->bottom);
  for (const auto& line : lines) {
    int w = Width(engine, line.text);
    // DT_CENTER wins over DT_RIGHT, and both work within the margins.
    int x = (format & DT_CENTER) ? left + (width - w) / 2 : (format & DT_RIGHT) ? right - w : left;
    bool underline = !(format & DT_HIDEPREFIX) && line.mnemonic >= 0;
    if (!(format & DT_PREFIXONLY)) {
      DrawTextRun(*dc, dc->ToDevice(x, y), TA_LEFT | TA_TOP, (format & DT_NOCLIP) ? 0 : ETO_CLIPPED, &clip,
                  line.text.data(), static_cast<int>(line.text.size()), nullptr, underline, line.mnemonic);
    } else if (underline) {
      DrawTextRun(*dc, dc->ToDevice(x, y), TA_LEFT | TA_TOP, ETO_CLIPPED, &clip, line.text.data(), 0, nullptr, false,
                  -1);
    }
    y += lineHeight;
  }
  // For a centred single line this is the distance from the rectangle's top to the text's bottom:
  // height 40 and text 16 give 28, which is 12 above plus 16.
  if (format & DT_VCENTER) return (rc->bottom - rc->top + total) / 2;
  if (format & DT_BOTTOM) return rc->bottom - rc->top;
  return total;
}

}  // namespace

// The text is const here, so DT_MODIFYSTRING is removed and no writable buffer is passed on.
int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format) {
  return DrawTextCore(hdc, nullptr, text, count, rc, format & ~DT_MODIFYSTRING, nullptr);
}

int DrawTextExW(HDC hdc, LPWSTR text, int count, LPRECT rc, UINT format, DRAWTEXTPARAMS* params) {
  // A size mismatch means the structure's layout cannot be relied on, so its fields are not read
  // and nothing is drawn.
  if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
  return DrawTextCore(hdc, text, text, count, rc, format, params);
}
