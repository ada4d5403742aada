// libFuzzer target for the markup parser (built by scripts/fuzz-parser, and
// replayed over its seeds as a test): the tokenizer drives an
// HTMLParserContext into a run tree. The
// first byte chooses how the rest is read (UTF-8 or raw UTF-16 pairs), the
// parse flags, the fix-ups, a fragment context and server-markup settings.
// Content never fails a parse; the tree's links must be sound; a parse that
// rewrote nothing must hold every character of its input again; the tree is
// freed without leaks.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/html_parser_test_support.h"
#include "engine/markup/parser/run_tree_dump.h"
#include "engine/markup/parser/server_languages.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run_factory.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/markup_tokenizer.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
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

// Every child's parent is its container, every link points back, and no
// text run is empty.
void CheckTree(const Run* top) {
  const Run* run = top;
  for (;;) {
    if (run->IsText()) Check(run->AsText()->length > 0);
    if (const Run* child = run->FirstChildRaw()) {
      Check(child->parent == run && *child->prevLink == child);
      run = child;
      continue;
    }
    while (run != top && !run->NextRaw()) run = run->parent;
    if (run == top) return;
    const Run* next = run->NextRaw();
    Check(next->parent == run->parent && next->prevLink == &const_cast<Run*>(run)->next);
    run = next;
  }
}

RunFactory& Factory() {
  static RunFactory factory(65536);
  return factory;
}

constexpr DWORD kFlagChoices[] = {kParseMarkup,
                                  kParseMarkup | kParseXml,
                                  kParseMarkup | kParseCaseSensitive,
                                  kParseMarkup | kParseConfiguration,
                                  kParsePlainText,
                                  kParseMarkup | kParseLocalize};
constexpr int kContextChoices[] = {INVALID_TAG_ID, TAG_BODY, TAG_SELECT, TAG_TR};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The server languages every page may hold, as the program starts with them.
  RegisterServerLanguageDelimiters(ServerMarkupDelimiters());
  ServerMarkupDelimiters().Register({1, u"[%", u"%]", 5000});
  RegisterCustomTag(u"rawtag", false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::uint8_t mode = data[0];
  const std::uint8_t choice = data[1];
  const std::u16string text = Decode(data + 2, size - 2, mode & 1);
  const DWORD flags = kFlagChoices[(mode >> 1) % 6];
  const DWORD fixUps = (mode & 0x10) ? (choice & HTMLParserContext::kAllFixUps) : 0;
  const int contextTag = kContextChoices[(choice >> 5) & 3];

  EntityEncoder encoder(nullptr, (mode & 0x20) ? 65001 : 1252);
  RunFactory& factory = Factory();
  Run* root = factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  {
    HTMLParserContext context(nullptr, nullptr, &encoder, &factory);
    context.SetFixUps(fixUps);
    const int result = contextTag == INVALID_TAG_ID
                           ? context.ParseString(text.data(), static_cast<int>(text.size()), root, flags, 0, 1)
                           : context.ParseBuffer(text.data(), static_cast<int>(text.size()), root, contextTag, flags, 0,
                                                 true, false, 1);
    Check(result == MarkupTokenizer::kDone);
    CheckTree(root);
    if (!context.RewroteInvalidMarkup()) Check(SourceOfRuns(root) == NormalizedInput(text));
  }
  DumpRunTree(root);
  factory.Free(root);
  return 0;
}
