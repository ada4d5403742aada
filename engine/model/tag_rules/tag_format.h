// The format record of a tag: how the parser reads its content and how the
// writer and the source formatter lay it out.
#pragma once

#include "platform/base/system/windef.h"

// Flags of TagFormat::flags.
constexpr DWORD kTagFormatEmpty = 0x100;            // an element without content
constexpr DWORD kTagFormatPreformatted = 0x800;     // white space in the content is significant
constexpr DWORD kTagFormatDecodedRawText = 0x1000;  // raw text in which references are still decoded
constexpr DWORD kTagFormatRawText = 0x2000;         // the tokenizer reads the content as raw text
constexpr DWORD kTagFormatKeepsWhitespace = kTagFormatPreformatted | kTagFormatDecodedRawText | kTagFormatRawText;
constexpr DWORD kTagFormatImpliable = 0x8000;  // start and end tag may both be implied

struct TagFormat {
  DWORD flags = 0;
  // Line breaks the source formatter puts before and after the tag and
  // inside it at the start and at the end of its content.
  int newlinesBeforeTag = 0;
  int newlinesAfterTag = 0;
  int newlinesBeforeContents = 0;
  int newlinesAfterContents = 0;

  bool operator==(const TagFormat&) const = default;
};

// The built-in record of a tag; tags that have none get the empty record.
const TagFormat& BuiltInTagFormat(int tagId);
