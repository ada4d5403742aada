/*
 * Keeps opened command documents by key and closes them together.
 */
#include "script/menus/command_document_cache.h"

#include "script/runtime/script_host.h"

CorvelDoc* CommandDocumentCache::Find(const CString& key) const {
  const auto found = documents_.find(std::u16string(key.View()));
  return found == documents_.end() ? nullptr : found->second;
}

void CommandDocumentCache::Store(const CString& key, CorvelDoc* document) {
  documents_[std::u16string(key.View())] = document;
}

void CommandDocumentCache::CloseAll() {
  // The map is emptied before the first close, so a Find or Store made while a document closes
  // cannot disturb this loop.
  std::map<std::u16string, CorvelDoc*> documents;
  documents.swap(documents_);
  for (auto& [key, document] : documents) host::CloseDocument(document);
}

CommandDocumentCache& UICommandDocuments() {
  static CommandDocumentCache cache;
  return cache;
}
