/*
 * Converts the line ends of wide text between CR LF, CR and LF. ReplaceLineEnds walks the
 * characters and knows all three kinds, while ConvertNewlines and CRLFToLF replace one fixed
 * pattern and leave the rest alone.
 */
#include "foundation/files/line_ends.h"

#include <string_view>

namespace {

// Rewrites every line end (CR LF, lone CR, lone LF) as lineEnd.
CString ReplaceLineEnds(std::u16string_view text, std::u16string_view lineEnd) {
  std::u16string out;
  // The extra eighth is room for growth to CR LF: 800 characters reserve 900, enough for 100 lone
  // line feeds.
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += lineEnd;
    } else if (c == u'\n') {
      out += lineEnd;
    } else {
      out += c;
    }
  }
  return CString(std::move(out));
}

}  // namespace

// The result is built apart and assigned last, so text and out may be the same object.
void NormalizeNewlinesToLF(const CString& text, CString& out) { out = ReplaceLineEnds(text.View(), u"\n"); }

void ConvertNewlines(const CString& text, CString& out, int mode) {
  if (mode == kLineEndCR) {
    out = text;
    out.Replace(u'\n', u'\r');
  } else if (mode == kLineEndCRLF) {
    out = text;
    // Expects text with line feeds only: a CR LF already there would become CR CR LF.
    out.Replace(u"\n", u"\r\n");
  } else {
    out = text;
  }
}

int ConvertLineEnds(CString& text, int mode) {
  switch (mode) {
    case kLineEndLF: text = ReplaceLineEnds(text.View(), u"\n"); break;
    case kLineEndCR: text = ReplaceLineEnds(text.View(), u"\r"); break;
    case kLineEndCRLF: text = ReplaceLineEnds(text.View(), u"\r\n"); break;
    default: break;
  }
  return text.GetLength();
}

void ConvertTextLineEndings(CString& text, int lineEndCode) {
  if (text.View().find_first_of(u"\r\n") == std::u16string_view::npos) return;
  ConvertLineEnds(text, lineEndCode == kLineEndLF || lineEndCode == kLineEndCR ? lineEndCode : kLineEndCRLF);
}

void CRLFToLF(CString& text) { text.Replace(u"\r\n", u"\n"); }
