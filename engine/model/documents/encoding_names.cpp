// The encoding table's vocabulary lives in the tag and attribute registries,
// so this member of the table is defined beside them.
#include <iterator>

#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_registry.h"
#include "foundation/encodings/encoding_table.h"

void EncodingTable::RegisterNames() {
  static constexpr const char16_t* kTags[] = {u"qv:encoding", u"qv:entityname", u"qv:entitycode", u"qv:entitychar"};
  static constexpr const char16_t* kAttributes[] = {u"charset",   u"name",    u"type",           u"platform",
                                                    u"decode",    u"encode",  u"winfontcharset", u"macfontscript",
                                                    u"fontgroup", u"filename"};
  static_assert(std::size(kTags) + std::size(kAttributes) == kVocabularySize);
  int next = 0;
  for (const char16_t* tag : kTags) vocabularyIds_[next++] = TagNameToId(tag, false);
  for (const char16_t* attribute : kAttributes) vocabularyIds_[next++] = AttrNameToIdAdding(attribute, false);
}
