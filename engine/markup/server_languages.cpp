#include "engine/markup/server_languages.h"

#include "engine/markup/server_markup_delimiters.h"
#include "engine/model/tag_registry.h"

int ServerLanguageDirectiveType(const char16_t* language) {
  const CString name = CString(u"{#XDIRECTIVE-") + language + u"}";
  return TagNameToId(name, false);
}

void RegisterServerLanguageDelimiters(ServerMarkupDelimiterTrie& trie) {
  const int asp = ServerLanguageDirectiveType(u"asp");
  const int php = ServerLanguageDirectiveType(u"php");
  trie.Register({1, u"<%", u"%>", asp});
  trie.Register({1, u"<?php", u"?>", php});
  trie.Register({1, u"<?=", u"?>", php});
}
