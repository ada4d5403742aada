// One HTTP request opened on a connection: sent once, then its status,
// headers and body are read. Header texts are Latin-1, as the protocol
// carries them.
#pragma once

#include <memory>

#include "platform/base/strings/cstring.h"
#include "platform/net/wininet.h"

class CHttpConnection;

namespace pl {
class HttpTransfer;
}

class CHttpFile {
 public:
  CHttpFile(CHttpConnection* pConnection, LPCTSTR pstrVerb, LPCTSTR pstrObject, LPCTSTR pstrReferer,
            DWORD_PTR dwContext, LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion, DWORD dwFlags);
  virtual ~CHttpFile();
  CHttpFile(const CHttpFile&) = delete;
  CHttpFile& operator=(const CHttpFile&) = delete;

  // Headers are CRLF-separated lines (a length of 0 or -1 reads to the
  // terminator); the optional data is the body. Returns TRUE once the final
  // response's headers have arrived, redirects followed; throws
  // CInternetException otherwise.
  BOOL SendRequest(LPCTSTR pstrHeaders = nullptr, DWORD dwHeadersLen = 0, LPVOID lpOptional = nullptr,
                   DWORD dwOptionalLen = 0);
  BOOL QueryInfoStatusCode(DWORD& dwStatusCode) const;
  // HTTP_QUERY_CONTENT_TYPE, _CONTENT_LENGTH, _LOCATION, _STATUS_CODE and
  // _RAW_HEADERS_CRLF; FALSE with ERROR_HTTP_HEADER_NOT_FOUND when the
  // response has no such header or nothing was sent.
  BOOL QueryInfo(DWORD dwInfoLevel, CString& str) const;
  // Up to nCount bytes of the body, 0 at its end; throws CInternetException
  // when the transfer fails.
  UINT Read(void* lpBuf, UINT nCount);
  // Ends the request, unread body included.
  void Close();
  // INTERNET_OPTION_USERNAME and _PASSWORD (the server's) and
  // INTERNET_OPTION_PROXY_USERNAME and _PASSWORD, before the request is
  // sent; FALSE with ERROR_INTERNET_INVALID_OPTION for any other.
  BOOL SetOption(DWORD dwOption, const CString& value);
  // Only the server certificate of that SHA-256 fingerprint (hexadecimal)
  // is taken for this request, whoever issued it; before the request is
  // sent.
  void AcceptCertificate(const CString& fingerprint);
  // The fingerprint of the certificate the server showed, also when the
  // request failed on it; empty for none.
  CString GetCertificateFingerprint() const;

  DWORD_PTR GetContext() const { return context_; }

 private:
  CHttpConnection* connection_;
  CString verb_;
  CString object_;
  CString requestHeaders_;
  CString version_;
  DWORD_PTR context_;
  DWORD flags_;
  CString user_;
  CString password_;
  CString proxyUser_;
  CString proxyPassword_;
  CString acceptedCertificate_;
  std::unique_ptr<pl::HttpTransfer> transfer_;
  bool sent_ = false;
};
