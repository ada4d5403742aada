// The server languages whose blocks every page may hold.
#pragma once

class ServerMarkupDelimiterTrie;

// Enters "<%" ... "%>" (language asp) and "<?php" ... "?>", "<?=" ... "?>"
// (language php); each block is reported with the directive type of the tag
// "{#XDIRECTIVE-" + language + "}".
void RegisterServerLanguageDelimiters(ServerMarkupDelimiterTrie& trie);

// The directive type of a server language's blocks.
int ServerLanguageDirectiveType(const char16_t* language);
