// libFuzzer target for the markup tokenizer (built by scripts/fuzz-tokenizer).
// The first byte chooses how the rest is read: as UTF-8 or as raw UTF-16
// pairs, with or without server markup, with HTML or XML rules, stopping at
// some event or not. Each input
// runs through both character feeds, which must agree, and the tokenizer
// must never fail on content. The string scanners run over every position.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/markup_lexing/recording_parser_context.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "foundation/markup_lexing/server_markup_scan.h"
#include "platform/base/strings/utf.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

std::u16string Decode(const std::uint8_t* data, size_t size, bool pairs) {
  if (!pairs) return pl::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return text;
}

// The recorded events without the characters handed back to a handler-fed
// source (a text read in place takes its position back instead).
std::vector<std::string> Events(const RecordingParserContext& context) {
  std::vector<std::string> events;
  for (const std::string& line : context.Lines()) {
    if (line.rfind("PushBack ", 0) != 0) events.push_back(line);
  }
  return events;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ServerMarkupDelimiters().Register({1, u"[%", u"%]", 5000});
  ServerMarkupDelimiters().Register({0, u"<cf", u">", 5001});
  RegisterCustomTag(u"rawtag", false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  const std::u16string text = Decode(data + 1, size - 1, mode & 1);
  const int flags = (mode & 2) ? MarkupTokenizer::kFlagServerMarkup : 0;

  EntityEncoder encoder(nullptr, (mode & 8) ? 65001 : 1252);
  RecordingParserContext direct(&encoder);
  RecordingParserContext oneByOne(&encoder);
  RecordingParserContext pieces(&encoder);
  for (RecordingParserContext* context : {&direct, &oneByOne, &pieces}) {
    if (mode & 4) context->SetOptions(kParserOptionXml);
    // Stopping at the n-th event of some kind ends the run there.
    if (mode & 64) context->StopAt((mode & 128) ? "Character" : "SetAttribute", 1 + size % 5);
  }
  const int result = direct.Run(text, flags, RecordingParserContext::Feed::kDirect);
  Check(result == MarkupTokenizer::kDone || ((mode & 64) && result == MarkupTokenizer::kStopped));
  Check(oneByOne.Run(text, flags, RecordingParserContext::Feed::kHandler) == result);
  Check(Events(direct) == Events(oneByOne));
  Check(pieces.Run(text, flags, RecordingParserContext::Feed::kChunks) == result);
  Check(Events(direct) == Events(pieces));

  CString out;
  for (int pos = 0; pos < static_cast<int>(text.size()); ++pos) {
    const int end = ScanServerMarkupAt(nullptr, text, out, pos, -1);
    Check(end == -1 || (end > pos && end <= static_cast<int>(text.size())));
    out.Empty();
  }
  encoder.EncodeText(text, out, (mode & 16) != 0, (mode & 32) != 0);
  return 0;
}
