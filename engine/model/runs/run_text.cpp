/*
 * Stores, edits and scans the characters of text runs, and the markup strings of directive and
 * verbatim runs. A text run owns a terminated buffer on the run text heap, described by a length
 * and a capacity that both leave out the terminator; a run that never held text has a null buffer
 * and length 0. Text edits clear the change flags, adjust the buffer and then reclassify the run
 * as blank or non-blank, so its tag stays in step with its characters. Markup edits work on a
 * string object instead and have no such classification.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/model/runs/run.h"
#include "foundation/memory/program_heaps.h"
#include "platform/base/strings/blank_chars.h"
#include "platform/base/strings/chartype.h"

namespace {

// Flag bits that every change of a run's text or markup clears.
constexpr DWORD kTextChangeFlags = 0x1 | 0x8;
// Text buffers grow this many characters beyond the need.
constexpr int kTextSlack = 32;

// Two bytes a character plus two for the terminator: capacity 35 takes 72 bytes. Freeing passes
// the size as well, so capacity must stay exactly what was allocated.
DWORD BufferBytes(int capacity) { return static_cast<DWORD>(capacity) * 2 + 2; }

int Length(const char16_t* chars) {
  int n = 0;
  while (chars[n]) ++n;
  return n;
}

// Only the two plain subtypes are switched; an entity keeps its tag whatever it contains. Empty
// text counts as blank.
void RecomputeSubtype(TextRun* run) {
  if (run->tag == TEXT_NONBLANK || run->tag == TEXT_BLANK)
    run->tag = run->SkipWhitespace(0) < 0 ? TEXT_BLANK : TEXT_NONBLANK;
}

}  // namespace

// ---- text runs ------------------------------------------------------------

char16_t* Run::ReserveText(int chars) {
  TextRun* run = AsText();
  // A buffer that is large enough is kept; otherwise it is replaced, and pointers into the old one
  // become invalid.
  if (run->text && run->capacity >= chars) return run->text;
  // The limit keeps the byte size within a signed int: at most 1073741790 characters, plus 32
  // spare, take 2147483646 bytes.
  if (chars < 0 || chars > 0x7FFFFFFF / 2 - kTextSlack - 1) return nullptr;
  const int capacity = chars + kTextSlack;
  auto* buffer = static_cast<char16_t*>(RunTextHeap().Alloc(BufferBytes(capacity)));
  // The old buffer is still untouched here, so a failed allocation leaves the run's text intact.
  if (!buffer) return nullptr;
  if (run->text) {
    std::memcpy(buffer, run->text, BufferBytes(run->capacity));
    RunTextHeap().Free(run->text, BufferBytes(run->capacity));
  } else {
    // InsertText shifts the terminator along with the tail, so a new buffer must already hold one.
    buffer[0] = 0;
  }
  run->text = buffer;
  run->capacity = capacity;
  return buffer;
}

bool Run::SetFirstText(std::u16string_view chars) {
  TextRun* run = AsText();
  if (run->text || chars.size() > static_cast<size_t>(0x7FFFFFFF / 2 - 1)) return false;
  const int count = static_cast<int>(chars.size());
  // Empty text succeeds without allocating; the buffer stays null and the flags stay as they were.
  if (count == 0) return true;
  // The first text gets no spare room, so the first insertion of further characters has to grow
  // the buffer.
  auto* buffer = static_cast<char16_t*>(RunTextHeap().Alloc(BufferBytes(count)));
  if (!buffer) return false;
  std::memcpy(buffer, chars.data(), chars.size() * 2);
  buffer[count] = 0;
  flags &= ~kTextChangeFlags;
  run->text = buffer;
  run->capacity = count;
  run->length = count;
  RecomputeSubtype(run);
  return true;
}

int Run::InsertText(int offset, const char16_t* chars, int count) {
  TextRun* run = AsText();
  if (!chars) return 0;
  // A negative count means up to the terminator, and a negative offset below means append. A
  // result of 0 covers nothing to insert as well as refusal or a failed allocation.
  if (count < 0) count = Length(chars);
  if (count == 0) return 0;
  // The flags go before the offset is checked, so a refused insertion clears them too.
  flags &= ~kTextChangeFlags;
  if (offset < 0) offset = run->length;
  // The subtraction tests for overflow without causing it; adding count to the length first could
  // wrap.
  if (offset > run->length || count > 0x7FFFFFFF - run->length) return 0;

  // Characters taken from this run's own buffer are copied first: growing or
  // shifting the buffer would move them.
  std::u16string own;
  if (run->text && chars >= run->text && chars <= run->text + run->capacity) {
    own.assign(chars, static_cast<size_t>(count));
    chars = own.data();
  }
  if (!ReserveText(run->length + count)) return 0;

  char16_t* text = run->text;
  // The tail moves with its terminator, hence the + 1: inserting two characters at offset 1 of
  // "hello" moves 5 units from offset 1 to offset 3.
  std::memmove(text + offset + count, text + offset, static_cast<size_t>(run->length - offset + 1) * 2);
  std::memcpy(text + offset, chars, static_cast<size_t>(count) * 2);
  run->length += count;
  RecomputeSubtype(run);
  return count;
}

int Run::DeleteText(int offset, int count) {
  TextRun* run = AsText();
  if (offset < 0 || offset > run->length) return 0;
  const int remaining = run->length - offset;
  if (count < 0) count = remaining;
  // A count beyond the end is refused, not shortened. A run without a buffer has nothing remaining
  // and returns here, before the null pointer is used.
  if (remaining == 0 || count == 0 || count > remaining) return 0;
  flags &= ~kTextChangeFlags;
  char16_t* text = run->text;
  std::memmove(text + offset, text + offset + count, static_cast<size_t>(remaining - count + 1) * 2);
  run->length -= count;
  RecomputeSubtype(run);
  return count;
}

void Run::GetText(CString& out) const {
  const TextRun* run = AsText();
  if (run->text)
    out.SetString(run->text, run->length);
  else
    out.Empty();
}

int Run::GetTextSpan(int offset, const char16_t** chars, int wanted) const {
  const TextRun* run = AsText();
  // The offset is clamped, so one past the end yields an empty span. The pointer leads into the
  // run's own buffer and holds only until that buffer is replaced; the span is not terminated at
  // its end.
  offset = std::clamp(offset, 0, run->length);
  *chars = run->text ? run->text + offset : nullptr;
  const int available = run->length - offset;
  return wanted < 0 || wanted > available ? available : wanted;
}

int Run::TextLengthFrom(int offset) const {
  const TextRun* run = AsText();
  return offset < 0 || offset >= run->length ? 0 : run->length - offset;
}

int Run::NextTextOffset(int offset, int step) const {
  if (offset < 0) return -1;
  if (step < 0) step = 1;
  // A step that lands on the end or beyond gives -1, so a result always names an existing
  // character.
  const int result = offset + step;
  return result < AsText()->length ? result : -1;
}

int Run::SkipWhitespace(int offset) const {
  const TextRun* run = AsText();
  if (offset < 0) return -1;
  for (int i = offset; i < run->length; ++i)
    if (!IsBlank(run->text[i])) return i;
  return -1;
}

int Run::CountNonBlankChars() const {
  const TextRun* run = AsText();
  return static_cast<int>(std::count_if(run->text, run->text + run->length, [](char16_t c) { return !IsBlank(c); }));
}

// The cache lives in the run's extras: few runs are ever asked.
int Run::UpdateNonBlankCount() {
  const int previous = NonBlankCountCache();
  const int count = CountNonBlankChars();
  if (count != previous) {
    // A count of 0 needs no record of its own, so it is written only where GetExtras finds one.
    // The function returns the previous count, not the new one.
    if (RunExtras* held = count ? Extras() : GetExtras()) held->nonBlankCount = count;
    TrimExtras();
  }
  return previous;
}

int Run::NextWord(int& offset, const char16_t** word, char16_t* atOffset, char16_t* ending) const {
  const TextRun* run = AsText();
  // The end of the scan is signalled by offset -1. A length of 0 alone is not enough, since
  // trailing blanks also give 0, with the offset left at the end of the text.
  if (offset < 0 || offset >= run->length) {
    offset = -1;
    *word = run->text ? run->text + run->length : nullptr;
    *atOffset = 0;
    *ending = 0;
    return 0;
  }
  const char16_t* text = run->text;
  *atOffset = text[offset];
  // Blanks are skipped first, then the word runs to a blank or a hyphen. "well-known" therefore
  // comes out as "well-" and "known", and the offset returned is where the next call starts.
  int i = offset;
  while (i < run->length && IsBlank(text[i])) ++i;
  const int start = i;
  while (i < run->length && !IsBlank(text[i]) && text[i] != u'-') ++i;
  if (i < run->length && text[i] == u'-') {
    *ending = u'-';
    ++i;  // the hyphen belongs to the word
  } else {
    *ending = i < run->length ? text[i] : 0;
  }
  *word = text + start;
  offset = i;
  return i - start;
}

// A blank-only run joins when both sides reach text with characters past
// blank-only siblings; any other text run when either side does.
bool Run::IsJoinedText() const {
  if (!IsText() || AsText()->length == 0) return false;
  // Siblings passed over are blank-only or empty. An entity that holds blanks is not skipped,
  // because its tag is not TEXT_BLANK.
  auto blankOrEmpty = [](const Run* r) { return r->IsText() && (r->tag == TEXT_BLANK || r->AsText()->length == 0); };
  auto joins = [&](auto step) {
    const Run* side = step(this);
    while (side && blankOrEmpty(side)) side = step(side);
    return side && side->IsText() && side->AsText()->length > 0;
  };
  const bool before = joins([](const Run* r) { return r->GetPrevSibling(); });
  const bool after = joins([](const Run* r) { return r->GetNextSibling(); });
  // Between "a" and "b" a blank run is joined; with text on one side only it is not, whereas a
  // word would be.
  return tag == TEXT_BLANK ? before && after : before || after;
}

// ---- directive and verbatim runs ------------------------------------------

int Run::GetMarkupTextSpan(int offset, const char16_t** chars, int wanted) const {
  const CString& markup = AsDirective()->markup;
  offset = std::clamp(offset, 0, markup.GetLength());
  *chars = markup.GetString() + offset;
  const int available = markup.GetLength() - offset;
  return wanted < 0 || wanted > available ? available : wanted;
}

int Run::MarkupLengthFrom(int offset) const {
  const int length = AsDirective()->markup.GetLength();
  return offset < 0 || offset >= length ? 0 : length - offset;
}

int Run::InsertMarkupText(int offset, const CString& text) {
  CString& markup = AsDirective()->markup;
  if (text.IsEmpty()) return 0;
  // An offset that is negative or at the end appends, and this path leaves the flags alone; only
  // an insertion before existing markup clears them.
  if (offset < 0 || offset >= markup.GetLength()) {
    markup += text;
  } else {
    markup = markup.Left(offset) + text + markup.Mid(offset);
    flags &= ~kTextChangeFlags;
  }
  return text.GetLength();
}

int Run::DeleteMarkupText(int offset, int count) {
  CString& markup = AsDirective()->markup;
  const int length = markup.GetLength();
  offset = std::clamp(offset, 0, length);
  // Unlike DeleteText, a count that is too large is cut to what remains.
  if (count < 0 || count > length - offset) count = length - offset;
  if (count == 0) return 0;
  markup = markup.Left(offset) + markup.Mid(offset + count);
  flags &= ~kTextChangeFlags;
  return count;
}

void Run::SetDisplayText(const CString& text) {
  CString& display = AsVerbatim()->displayText;
  display.Empty();
  // Unprintable characters are dropped, not replaced, so the display text can be shorter than its
  // source.
  for (int i = 0; i < text.GetLength(); ++i)
    if (_istprint(text[i])) display.AppendChar(text[i]);
}
