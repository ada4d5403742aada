// The multi-language service: charset names, code-page families and
// convertibility, conversions between code pages and UTF-16, the code-page
// records that encoding lists show, and guessing the code page of bytes.
// Reference-counted interfaces; CreateMultiLanguage makes the service.
#pragma once

#include "platform/base/system/windef.h"
#include "platform/base/system/winerror.h"

// Record flags, and the flags EnumCodePages selects by.
constexpr DWORD MIMECONTF_MAILNEWS = 0x1;
constexpr DWORD MIMECONTF_BROWSER = 0x2;    // offered in encoding lists
constexpr DWORD MIMECONTF_EXPORT = 0x400;   // may be written
constexpr DWORD MIMECONTF_VALID = 0x20000;  // the system converts it

constexpr size_t MAX_MIMECP_NAME = 64;
constexpr size_t MAX_MIMECSET_NAME = 50;
constexpr size_t MAX_MIMEFACE_NAME = 32;

struct MIMECPINFO {
  DWORD dwFlags;
  UINT uiCodePage;
  UINT uiFamilyCodePage;
  WCHAR wszDescription[MAX_MIMECP_NAME];
  WCHAR wszWebCharset[MAX_MIMECSET_NAME];
  WCHAR wszFixedWidthFont[MAX_MIMEFACE_NAME];
  WCHAR wszProportionalFont[MAX_MIMEFACE_NAME];
  BYTE bGDICharset;
};

struct MIMECSETINFO {
  UINT uiCodePage;          // the family code page
  UINT uiInternetEncoding;  // the code page the name itself stands for
  WCHAR wszCharset[MAX_MIMECSET_NAME];
};

struct DetectEncodingInfo {
  UINT nCodePage;
  INT nDocPercent;
  INT nConfidence;  // 0 to 100
};

class IEnumCodePage {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  // S_OK when count records were given, S_FALSE when fewer (the end).
  virtual HRESULT Next(ULONG count, MIMECPINFO* records, ULONG* fetched) = 0;

 protected:
  virtual ~IEnumCodePage() = default;
};

class IMultiLanguage {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
  virtual HRESULT GetFamilyCodePage(UINT codePage, UINT* familyCodePage) = 0;
  // Records carrying every flag asked for, in the order of the code-page
  // database; E_FAIL when the database cannot be read.
  virtual HRESULT EnumCodePages(DWORD flags, IEnumCodePage** records) = 0;
  virtual HRESULT GetCharsetInfo(LPCWSTR charset, MIMECSETINFO* info) = 0;
  // S_OK when text in one code page can be converted to the other, S_FALSE
  // when not.
  virtual HRESULT IsConvertible(DWORD sourceCodePage, DWORD targetCodePage) = 0;
  // Each call converts whole: *sourceSize in bytes (or characters) to read,
  // out the count read; *targetSize the capacity, out the count written, or
  // with a null target the count needed. Invalid input is replaced. S_FALSE
  // for a code page the service cannot convert; E_OUTOFMEMORY when the
  // target is too small (what fitted is written).
  virtual HRESULT ConvertStringToUnicode(DWORD codePage, const CHAR* source, UINT* sourceSize, WCHAR* target,
                                         UINT* targetSize) = 0;
  virtual HRESULT ConvertStringFromUnicode(DWORD codePage, const WCHAR* source, UINT* sourceSize, CHAR* target,
                                           UINT* targetSize) = 0;

 protected:
  virtual ~IMultiLanguage() = default;
};

class IMultiLanguage2 : public IMultiLanguage {
 public:
  // Fills up to *count candidates, most likely first, and sets *count;
  // single-byte, double-byte, escape-sequence and Unicode forms are all
  // considered. S_OK when the first is a sure answer, S_FALSE when only a
  // guess, E_FAIL when nothing fits.
  virtual HRESULT DetectInputCodepage(const CHAR* source, INT sourceSize, DetectEncodingInfo* candidates,
                                      INT* count) = 0;

 protected:
  ~IMultiLanguage2() override = default;
};

// The one way to make the service, in place of class activation. The new
// object has one reference.
HRESULT CreateMultiLanguage(IMultiLanguage2** service);
