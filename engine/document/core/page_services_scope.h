// The code-page services, server-markup delimiters and custom tags a page
// document needs to open and save, held for the scope's life by programs
// that use documents without the whole program (tests, benchmarks).
#pragma once

#include "engine/markup/parser/server_languages.h"
#include "foundation/encodings/code_pages.h"
#include "foundation/encodings/encoding_table.h"
#include "foundation/encodings/text_conversion.h"
#include "foundation/markup_lexing/custom_tags.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"

class PageServicesScope {
 public:
  PageServicesScope() {
    InitCharSets();
    InitMultiLanguageService();
    GetEncodingTable().Fill();
    ServerMarkupDelimiters().Clear();
    RegisterServerLanguageDelimiters(ServerMarkupDelimiters());
    ClearCustomTags();
  }
  ~PageServicesScope() {
    ReleaseMultiLanguageService();
    ReleaseMultiLanguageObjects();
  }
  PageServicesScope(const PageServicesScope&) = delete;
  PageServicesScope& operator=(const PageServicesScope&) = delete;
};
