/*
 * Rewrites line endings within a string's own buffer, puts counted text into the run tree as a new
 * run, turns file URLs of drive paths into URIs and searches counted text. The two normalizers
 * share one rewrite and differ just in the length they hand it: up to the first NUL, or the whole
 * string.
 */
#include "engine/model/history/text_insertion.h"

#include "engine/model/runs/run_factory.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/neighbours/neighbour_services.h"

namespace {

// Rewrites the first length characters of the buffer; returns how many are
// kept.
int NormalizeInPlace(char16_t* chars, int length) {
  // kept cannot run ahead of i, so writing into the buffer being read overwrites nothing still to
  // be read.
  int kept = 0;
  for (int i = 0; i < length; ++i) {
    if (chars[i] != u'\r') {
      chars[kept++] = chars[i];
      continue;
    }
    chars[kept++] = u'\n';
    // The LF of a pair is skipped, as its CR already gave one; the bound keeps the look-ahead
    // inside the counted part.
    if (i + 1 < length && chars[i + 1] == u'\n') ++i;
  }
  return kept;
}

int NormalizeFirst(CString& text, int length) {
  char16_t* chars = text.GetBuffer(text.GetLength());
  if (!chars) return 0;
  // The kept count becomes the string's length, which in the NUL-bounded form also cuts off the
  // NUL and what follows.
  text.ReleaseBuffer(NormalizeInPlace(chars, length));
  return 1;
}

int LengthBeforeNul(const CString& text) {
  const std::u16string_view chars = text.View();
  const size_t nul = chars.find(u'\0');
  return static_cast<int>(nul == std::u16string_view::npos ? chars.size() : nul);
}

// Whether text holds ":\" at index.
bool HasDriveColonAt(const CString& text, int index) {
  return text.GetLength() > index + 1 && text[index] == u':' && text[index + 1] == u'\\';
}

}  // namespace

int NormalizeLineEndings(CString& text) { return NormalizeFirst(text, LengthBeforeNul(text)); }

int NormalizeLineEndingsCounted(CString& text) { return NormalizeFirst(text, text.GetLength()); }

bool InsertTextAtPosition(ICorvelRunFactory* factory, RunPos& pos, const char16_t* text, int count, int encodingId) {
  if (!factory) return false;
  const int codePage = encodingId == -1 ? GetEncodingTable().GetDocumentDefaultCodePage() : encodingId;
  const int charSet = EncodingCharSet(codePage);
  Run* run = factory->CreateText(charSet);
  if (!run) return false;
  // Until the insertion succeeds the run belongs to this function, so a short fill or a failed
  // insertion must give it back.
  if (run->InsertText(0, text, count) != count || FAILED(factory->InsertRunAtPos(pos, run, charSet))) {
    factory->Free(run);
    return false;
  }
  return true;
}

CString FileURLToURI(const CString& text) {
  if (text.GetLength() < 18) return text;
  // The index is the colon's, one past the drive letter: with the letter at 18 the colon is at 19,
  // and Mid(18) starts at the letter.
  if (text.Left(8) == u"file:///" && HasDriveColonAt(text, 19)) return ServiceLocalPathToURI(text.Mid(18));
  if (text.Left(7) == u"file://" && HasDriveColonAt(text, 17)) return ServiceLocalPathToURI(text.Mid(16));
  return text;
}

const char16_t* FindCharInText(const char16_t* text, char16_t c, int count) {
  for (int i = 0; text && i < count; ++i) {
    if (text[i] == c) return text + i;
  }
  return nullptr;
}
