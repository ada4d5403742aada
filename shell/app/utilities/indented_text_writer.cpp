/*
 * Appends text to the owner's string, with every write passing through Write or WriteCounted,
 * where a missing output or null text is dropped. The indented variants put blanks before the
 * text, and escaped text is built piece by piece in a fixed buffer before it is appended.
 */
#include "shell/app/utilities/indented_text_writer.h"

namespace {

constexpr char16_t kSpaces[IndentedTextWriter::kMaxIndent + 1] =
    u"                                                                                                    ";
static_assert(sizeof(kSpaces) / sizeof(kSpaces[0]) == IndentedTextWriter::kMaxIndent + 1);

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// Escapes one character into out; answers how many characters it wrote
// (at most five).
int EscapeChar(char16_t c, char16_t* out) {
  switch (c) {
    case u'\t': out[0] = u'\\', out[1] = u't'; return 2;
    case u'\n': out[0] = u'\\', out[1] = u'n'; return 2;
    case u'\r': out[0] = u'\\', out[1] = u'r'; return 2;
    case u'"':
    case u'\\': out[0] = u'\\', out[1] = c; return 2;
    default: break;
  }
  // The remaining control characters become a fixed five-character form: 31 gives 1 and 15,
  // written as \0x1F.
  if (c < 32) {
    out[0] = u'\\', out[1] = u'0', out[2] = u'x';
    out[3] = kHexDigits[c / 16], out[4] = kHexDigits[c % 16];
    return 5;
  }
  out[0] = c;
  return 1;
}

}  // namespace

IndentedTextWriter::IndentedTextWriter(int, CString* output) : output_(output), newline_(u"\n") {}

void IndentedTextWriter::Write(LPCTSTR text) {
  if (output_ && text) output_->Append(text);
}

void IndentedTextWriter::WriteCounted(LPCTSTR text, int count) {
  if (output_ && text && count > 0) output_->Append(text, count);
}

void IndentedTextWriter::WriteLine(LPCTSTR text) {
  Write(text);
  Write(newline_);
}

void IndentedTextWriter::WriteBlanks() {
  // A negative indent writes nothing but is not reset, so each surplus Outdent needs a matching
  // Indent before blanks appear again.
  if (indent_ <= 0) return;
  const int blanks = indent_ < kMaxIndent ? indent_ : kMaxIndent;
  // Points into the tail of the blanks: an indent of 3 starts at index 97 and leaves three before
  // the terminator.
  Write(kSpaces + (kMaxIndent - blanks));
}

void IndentedTextWriter::WriteIndented(LPCTSTR text) {
  WriteBlanks();
  Write(text);
}

void IndentedTextWriter::WriteIndentedLine(LPCTSTR text) {
  WriteBlanks();
  Write(text);
  Write(newline_);
}

void IndentedTextWriter::WriteEscaped(LPCTSTR text, int length, int limit) {
  // The limit counts input characters before escaping, so the output can be longer than it.
  if (limit < 0 || limit > length) limit = length;
  // Five characters at most per input character, "..." and the end.
  char16_t buffer[kPieceLength * 5 + 4];
  int done = 0;
  while (done < limit) {
    // A text of 2500 goes out as 0 to 999, 1000 to 1999 and 2000 to 2499.
    const int end = limit - done > kPieceLength ? done + kPieceLength : limit;
    int used = 0;
    for (int i = done; i < end; ++i) used += EscapeChar(text[i], buffer + used);
    buffer[used] = 0;
    WriteCounted(buffer, used);
    done = end;
  }
  if (limit < length) Write(u"...");
}
