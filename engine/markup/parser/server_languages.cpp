#include "engine/markup/parser/server_languages.h"

#include "engine/model/names/tag_registry.h"
#include "foundation/markup_lexing/server_markup_delimiters.h"

int ServerLanguageDirectiveType(const char16_t* language) {
  const CString name = CString(u"{#XDIRECTIVE-") + language + u"}";
  return TagNameToId(name, false);
}

void RegisterServerLanguageDelimiters(ServerMarkupDelimiterTrie& trie) {
  RegisterBuiltInServerDelimiters(trie, ServerLanguageDirectiveType(u"asp"), ServerLanguageDirectiveType(u"php"));
}
