// The character/entity mapping of one code page: reads named and numeric
// references and says how a writer spells characters as references.
#pragma once

#include <string_view>

#include "foundation/markup_lexing/entity_tables.h"
#include "platform/base/strings/cstring.h"

// The code page that -1 stands for. Start-up sets it from the encoding table;
// until then it is 1252.
int DocumentDefaultCodePage();
void SetDocumentDefaultCodePage(int codePage);

class EntityEncoder {
 public:
  // tableSet null means the built-in tables; codePage -1 the document default.
  EntityEncoder(const EntityTableSet* tableSet, int codePage);

  // Chooses the tables of the code page's family (1252, else 65001). -1 takes
  // the document default and is remembered as "no explicit code page".
  void SetCodePage(int codePage);
  int GetCodePage() const { return codePage_; }
  int GetFamily() const { return family_; }
  // True while the code page was given as -1: readers should detect the
  // text's declared encoding first.
  bool NeedsEncodingDetection() const { return !explicitCodePage_; }

  // The entry of a name (a final ";" ignored), or null.
  const EntityEntry* LookupEntity(std::u16string_view name) const;
  // The entry whose name begins at pos of text, or null.
  const EntityEntry* LookupEntity(std::u16string_view text, int pos) const;
  // The character a numeric reference stands for: 0x80-0x9F as code page
  // 1252 reads them; 0, surrogates and values past U+10FFFF give U+FFFD.
  char32_t LookupEntityByCode(char32_t code) const;
  // Any name of the character, or null.
  const char16_t* EntityNameOf(char32_t ch) const;
  // Characters that may form an entity name.
  bool IsNameChar(char16_t ch) const;

  // The reference text (without "&" and ";") a writer uses for ch: the
  // family's name, or for a character the family's code page cannot hold its
  // name or "#" and its decimal code. False when ch is written as itself
  // (always for ASCII letters, digits and space).
  bool EncodeChar(char32_t ch, CString& out) const;
  bool HasEntity(char32_t ch) const;

  // Appends text with references for the characters that need them. asciiOnly
  // keeps characters below 127 and writes every other one as a reference
  // (named where a name exists). Unless encodeAll, references already in the
  // text ("&#ddd;", "&#xhhh;" with 1-4 digits, "&name") are kept as they are.
  void EncodeText(std::u16string_view text, CString& out, bool asciiOnly, bool encodeAll) const;

 private:
  bool EncodeInFamily(char32_t ch, CString& out) const;
  int ExistingReferenceLength(std::u16string_view text, size_t pos) const;

  const EntityTableSet* tableSet_;
  const EntityTableSet* tables_ = nullptr;
  int decodeCount_ = 0;
  int codePage_ = -1;
  int family_ = kEntityFamily1252;
  bool explicitCodePage_ = false;
};

// The default encoder on the built-in tables for code page -1.
EntityEncoder& DocumentEntityEncoder();
