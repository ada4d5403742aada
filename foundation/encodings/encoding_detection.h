// Finding the code page of a byte stream: byte-order marks, the XML
// declaration, the "@charset" rule of a style sheet, a meta charset, the
// byte patterns of UTF-8 and the Japanese encodings, and the content-based
// guess. -1 means no code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "foundation/encodings/encoding_detectors.h"
#include "platform/base/system/windef.h"

// The XML declaration that opens a source ("<?xml" at position 0, position 0
// itself not tested) through its "?>", cut to capacity - 1 characters. The
// destination receives the declaration and the character after it (a NUL
// when the source ends there) and is not otherwise terminated. Returns the
// declaration's length, 0 when there is none. The AfterBOM members skip a
// byte-order mark of the byte source first.
int CopyXmlDeclaration(const BYTE* source, int length, BYTE* destination, int capacity);
int CopyXmlDeclaration(const char16_t* source, int length, char16_t* destination, int capacity);
int CopyXmlDeclaration(const BYTE* source, int length, char16_t* destination, int capacity);
int CopyXmlDeclarationAfterBOM(const BYTE* source, int length, BYTE* destination, int capacity);
int CopyXmlDeclarationAfterBOM(const char16_t* source, int length, char16_t* destination, int capacity);
int CopyXmlDeclarationAfterBOM(const BYTE* source, int length, char16_t* destination, int capacity);

// The code page of the charset named in a declaration: the value after
// "charset" and "=", else after "encoding", "=" and a quote, cut at the
// next quote; "euc-kr" is 949. False without the multi-language service or
// for a name it does not know ("iso-x-sjis" is still 932).
bool CharsetNameToCodePage(const char16_t* text, int length, int& codePage);

bool XmlDeclarationCodePage(const BYTE* bytes, int length, int& codePage);
bool CssCharsetCodePage(const BYTE* bytes, int length, int& codePage);

// The meta-tag, UTF-8 and (with a Japanese user interface and the flag)
// Japanese detectors over the bytes. Plain ASCII gives the default.
bool RunEncodingDetectors(const BYTE* bytes, int length, int& codePage, int defaultCodePage, bool japanese);

// The same detectors fed the bytes a piece at a time, in order.
class EncodingDetectorRun {
 public:
  EncodingDetectorRun(int defaultCodePage, bool japanese);
  // Bytes past the point where no detector can change any more are passed
  // over.
  void Feed(const BYTE* bytes, size_t length);
  // The code page found, or -1.
  int Result() const;

 private:
  MetaTagDetector meta_;
  UTF8Detector utf8_;
  JapaneseDetector japanese_;
  const bool useJapanese_;
  bool done_ = false;
};

// Mark, declarations, detectors; with detectFurther also the content-based
// guess and, for an XML document, its default 65001.
bool DetectBufferCodePage(const BYTE* bytes, int length, int& codePage, int defaultCodePage, bool detectFurther);

// DetectBufferCodePage over bytes read a piece at a time, so that a large
// file need not be held whole to learn its code page. Where only the whole
// bytes can tell (the content-based guess, a declaration running past the
// first kHeadBytes), Finish says so and the caller detects over them.
class StreamedCodePageDetection {
 public:
  static constexpr size_t kHeadBytes = 1 << 16;
  enum class Outcome { kFound, kNotFound, kNeedsWholeBytes };

  StreamedCodePageDetection(int defaultCodePage, bool detectFurther);
  void Feed(std::string_view bytes);
  Outcome Finish(int& codePage);

 private:
  std::string head_;
  size_t total_ = 0;
  EncodingDetectorRun detectors_;
  const bool detectFurther_;
};

bool GuessCodePageOfBytes(const BYTE* bytes, int length, int& codePage);
