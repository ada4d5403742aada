/*
 * Moves a line feed to the front of a text run, taken from inside the run or from the leading
 * blanks of the next text sibling. A blank replaces it, and range ends follow their characters.
 */
#include "engine/model/positions/run_pos.h"
#include "engine/model/runs/run.h"
#include "platform/base/strings/blank_chars.h"

namespace {

// Moves the ends of the range that lie on `run` as `map` says.
template <typename Map>
void MoveEnds(RunRange* range, Run* run, Map map) {
  if (!range) return;
  for (RunPos* end : {&range->start, &range->end})
    if (end->run == run && end->offset != kOffsetAfter) map(*end);
}

void Report(const char16_t* chars, int count, int* movedLength, CString* movedText) {
  if (movedLength) *movedLength = count;
  if (movedText) movedText->SetString(chars, count);
}

}  // namespace

bool Run::HoistLineBreak(int* movedLength, CString* movedText, RunRange* range) {
  if (kind != RUN_TEXT) return false;
  TextRun* self = AsText();
  const int length = self->length;
  int lineFeed = -1;
  for (int i = 0; i < length; ++i) {
    if (self->text[i] == u'\n') {
      lineFeed = i;
      // A line feed at 0 is noted but the search goes on, since a later one can still be moved.
      if (i > 0) break;
    }
  }

  if (lineFeed > 0) {
    int stop = lineFeed + 1;
    while (stop < length && IsSpaceOrTab(self->text[stop])) ++stop;
    const int moving = stop - lineFeed;
    // Reserving first keeps the edits below from failing half-way.
    if (!ReserveText(length + 1)) return false;
    const CString moved(self->text + lineFeed, moving);
    DeleteText(lineFeed, moving);
    InsertText(lineFeed, u" ", 1);
    InsertText(0, moved, moving);
    // For "ab\n  cd" lineFeed is 2, stop 5 and moving 3, which gives "\n  ab cd". Offset 1 becomes
    // 4, 3 becomes 1 and 5 becomes 6.
    MoveEnds(range, this, [&](RunPos& end) {
      if (end.offset < lineFeed)
        end.offset += moving;
      else if (end.offset < stop)
        end.offset -= lineFeed;
      else
        end.offset += 1;
    });
    Report(moved, moving, movedLength, movedText);
    return true;
  }
  if (lineFeed == 0) return false;

  Run* next = GetNextSibling();
  if (!next || next->kind != RUN_TEXT) return false;
  TextRun* following = next->AsText();
  int firstLineFeed = -1;
  for (int i = 0; i < following->length && IsBlank(following->text[i]); ++i) {
    if (following->text[i] == u'\n') {
      firstLineFeed = i;
      break;
    }
  }
  if (firstLineFeed < 0) return false;
  const int moving = firstLineFeed + 1;
  if (!ReserveText(length + moving)) return false;
  const CString moved(following->text, moving);
  next->DeleteText(0, moving);
  next->InsertText(0, u" ", 1);
  InsertText(0, moved, moving);
  // Has to come before the next step, which hands some ends over to this run; they would otherwise
  // be shifted a second time.
  MoveEnds(range, this, [&](RunPos& end) { end.offset += moving; });
  MoveEnds(range, next, [&](RunPos& end) {
    if (end.offset < moving)
      end.run = this;
    else
      end.offset += 1 - moving;
  });
  Report(moved, moving, movedLength, movedText);
  return true;
}
