// Conversions between bytes in a code page and UTF-16 text, through the
// multi-language service with the system's plain converters as fallback,
// byte-order marks, and Unicode normalisation. A code page of -1 stands for
// the system default (0).
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"

class IMultiLanguage2;

// Start-up and exit: the one service handle every conversion reads.
void InitMultiLanguageService();
void ReleaseMultiLanguageService();
// Null when the service could not be made.
IMultiLanguage2* GetMultiLanguageService();

// Byte-order marks: EF BB BF 65001, FF FE 00 00 12000, 00 00 FE FF 12001,
// FF FE 1200, FE FF 1201, tested in that order against the bytes present.
bool SniffByteOrderMark(const BYTE* bytes, int length, int& codePage);
int ByteOrderMarkLength(const BYTE* bytes, int length);
// Writes the code page's mark; 0 (nothing written) when it has none or the
// capacity is too small.
int WriteByteOrderMark(BYTE* buffer, int capacity, int codePage);

// Bytes to reserve for encoding count UTF-16 units in the code page: enough
// for the code page's longest form of a unit and its shift sequences, at
// least 4 a unit for UTF-8 and 2 otherwise, never less than 32.
int EncodedBufferSize(int codePage, int count);

// Returns the units written; the destination (capacity in units) is
// terminated when room is left. result receives an HRESULT.
int ConvertToUnicode(int codePage, const BYTE* bytes, int length, char16_t* destination, int capacity, HRESULT& result);
int ConvertToUnicodeSimple(int codePage, const BYTE* bytes, int length, char16_t* destination, int capacity);
// Decodes into the string's own buffer (length + 1 units) and sets its length.
int DecodeToStringEx(int codePage, const BYTE* bytes, int length, CString& text, HRESULT& result);
int DecodeToString(int codePage, const BYTE* bytes, int length, CString& text);

// Flag bit 0 allows the family-code-page retry and the plain converter.
constexpr DWORD kConvertAllowFallback = 0x1;
// Returns the bytes written; the destination is terminated when room is left.
int ConvertFromUnicode(int codePage, const char16_t* text, int count, BYTE* destination, int capacity, HRESULT& result,
                       DWORD flags);
int ConvertFromUnicodeSimple(int codePage, const char16_t* text, int count, BYTE* destination, int capacity);

// Forms 2 NFD, 3 NFC, 4 NFKD, 5 NFKC; any other leaves the text. Returns the
// new length.
int NormalizeUnicodeText(int form, CString& text);
