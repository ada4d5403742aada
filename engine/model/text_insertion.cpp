/*
 * Normalizes line breaks and puts text into the run tree as one new run; neither function calls
 * the other, so normalizing before insertion is up to the caller.
 */
#include "engine/model/text_insertion.h"

#include <string>

#include "engine/model/run_factory.h"

int NormalizeLineBreaks(CString& text) {
  const std::u16string_view source = text.View();
  if (source.find(u'\r') == std::u16string_view::npos) return 1;
  std::u16string result;
  result.reserve(source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] != u'\r') {
      result.push_back(source[i]);
      continue;
    }
    result.push_back(u'\n');
    // Skips the LF of a pair: CR CR LF gives two LFs, not three.
    if (i + 1 < source.size() && source[i + 1] == u'\n') ++i;
  }
  text = std::move(result);
  return 1;
}

int InsertTextAsRun(ICorvelRunFactory* factory, RunPos& pos, const char16_t* text, int length, int charSet) {
  Run* run = factory->CreateText(charSet);
  if (!run) return 0;
  // Until the insertion succeeds, this function must free the run on each failure.
  if (run->InsertText(0, text, length) != length) {
    factory->Free(run);
    return 0;
  }
  if (FAILED(factory->InsertRunAtPos(pos, run, charSet))) {
    factory->Free(run);
    return 0;
  }
  return 1;
}
