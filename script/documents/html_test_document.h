// Test support: markup parsed into a test document's run tree by the markup
// parser, as the page and command documents read their files.
#pragma once

#include <string>

#include "engine/markup/parser/html_parser_context.h"
#include "engine/markup/parser/parse_flags.h"
#include "engine/markup/parser/server_languages.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/entity_encoder.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"
#include "platform/base/strings/utf.h"
#include "script/runtime/script_test_fixture.h"

namespace script_test {

inline void PrepareMarkupParsing() {
  ServerMarkupDelimiters().Clear();
  RegisterServerLanguageDelimiters(ServerMarkupDelimiters());
  ClearCustomTags();
}

inline ::Run* FindTag(::Run* run, int tag) {
  if (run->IsTagged() && run->tag == tag) return run;
  for (::Run* child = run->FirstChildRaw(); child; child = child->NextRaw()) {
    if (::Run* found = FindTag(child, tag)) return found;
  }
  return nullptr;
}

// Replaces the document's tree by the parsed markup; false when it does not
// parse or has no BODY.
inline bool LoadMarkup(TestDocument* d, const std::string& utf8) {
  const std::u16string text = pl::FromUtf8(utf8);
  d->factory.Free(d->root);
  d->root = d->factory.CreateContainer(RUN_CONTAINER, 0, nullptr, nullptr);
  d->body = nullptr;
  EntityEncoder encoder(nullptr, 1252);
  HTMLParserContext parser(nullptr, nullptr, &encoder, &d->factory);
  if (parser.ParseString(text.data(), static_cast<int>(text.size()), d->root, kParseMarkup, 0, 0) != 0) return false;
  d->body = FindTag(d->root, TAG_BODY);
  return d->body != nullptr;
}

}  // namespace script_test
