// Small edits of markup files as bytes: finding a tag's end and one of its
// attributes' values, so that a change leaves every other byte of the file
// as it was.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/strings/cstring.h"

bool StartsWithNoCase(const std::string& text, size_t at, std::string_view lowerWord);

// Where the tag that starts at the position ends (after its ">"), minding
// quoted values; npos when it does not end.
size_t TagEnd(const std::string& text, size_t at);

// The quoted value of the tag's attribute (name in lower case, matched in
// any case), without its quotes; found is false when the tag has none.
struct AttributeValueSpan {
  bool found = false;
  size_t start = 0;
  size_t length = 0;
};
AttributeValueSpan FindAttributeValue(const std::string& tag, std::string_view lowerName);

// The value escaped for a double-quoted attribute, in UTF-8.
std::string QuotedAttributeText(const CString& value);

// Replaces the file's bytes through a neighbouring temporary file, so that
// a failure leaves the old file whole; false when it could not.
bool ReplaceFileBytes(const std::string& nativePath, const std::string& bytes);
bool ReadFileBytes(const std::string& nativePath, std::string& bytes);
