// Builds indented, line-oriented text into a string its owner keeps: the
// template engine writes its parsed structures out with it. Nested items
// are indented by a fixed step (at most 100 blanks), and text values go out
// with control characters, quotes and backslashes escaped, optionally cut
// to a maximum length. Writes are dropped while there is no output string.
#pragma once

#include "platform/base/strings/cstring.h"

class IndentedTextWriter {
 public:
  // Text values are escaped in pieces of this many characters, so the work
  // buffer does not depend on the text's length.
  static constexpr int kPieceLength = 1000;
  static constexpr int kMaxIndent = 100;

  // The first argument is not used.
  IndentedTextWriter(int unused, CString* output);

  // Recorded for the owner; no output depends on it.
  void SetCodePage(int codePage) { codePage_ = codePage; }
  int GetCodePage() const { return codePage_; }

  void Indent() { indent_ += indentStep_; }
  void Outdent() { indent_ -= indentStep_; }

  void Write(LPCTSTR text);
  // Exactly count characters of text, which need not end there.
  void WriteCounted(LPCTSTR text, int count);
  void WriteLine(LPCTSTR text);
  void WriteIndented(LPCTSTR text);
  void WriteIndentedLine(LPCTSTR text);
  // The first limit characters (all of them when limit is negative or
  // beyond length) escaped, then "..." when the text was cut.
  void WriteEscaped(LPCTSTR text, int length, int limit);

 private:
  void WriteBlanks();

  int codePage_ = 1252;
  CString* output_;
  int indentStep_ = 3;
  int indent_ = 0;
  CString newline_;
};
