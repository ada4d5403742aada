/*
 * Gathers the parts of one HTTP request, hands them to an HttpTransfer and answers later questions
 * from it. The constructor takes verb, path, headers and the connection's credentials; SetOption
 * and AcceptCertificate can change values until SendRequest copies them all into an
 * HttpRequestSetup. Status, headers and body then come from transfer_, which is null before
 * SendRequest and after Close. SendRequest and Read report failure by throwing, the query methods
 * by FALSE and the last error.
 */
#include "platform/net/http_file.h"

#include <string>
#include <string_view>

#include "platform/base/strings/utf.h"
#include "platform/base/system/last_error.h"
#include "platform/net/http_transfer.h"
#include "platform/net/internet_exception.h"
#include "platform/net/internet_session.h"

namespace {

// Request paths go out as the protocol wants them: UTF-8, with blanks,
// controls and the characters a URL may not hold escaped; escapes already
// present stay as written.
std::string EscapeObject(const CString& object) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string utf8 = pl::ToUtf8(object.View());
  std::string out;
  out.reserve(utf8.size());
  // Bytes are taken unsigned so that those above 0x7F compare and index correctly. "é" is C3 A9 in
  // UTF-8 and becomes %C3%A9: C3 gives 12 and 3, the digits C and 3. Line breaks fall under 0x20,
  // so a path cannot split the request line.
  for (unsigned char c : utf8) {
    const bool escape =
        c <= 0x20 || c >= 0x7F || std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
    if (escape) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void AppendHeaderLines(std::u16string_view text, std::vector<std::string>& lines) {
  while (!text.empty()) {
    // Either CR or LF ends a line. A CRLF pair leaves an empty piece between its two characters,
    // which is dropped, so "A: 1\r\nB: 2\r\n" gives two lines.
    const size_t end = text.find_first_of(u"\r\n");
    const std::u16string_view line = text.substr(0, end);
    if (!line.empty()) lines.push_back(pl::ToUtf8(line));
    if (end == std::u16string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

CString FromLatin1(std::string_view bytes) {
  CString text;
  char16_t* out = text.GetBufferSetLength(static_cast<int>(bytes.size()));
  // Widened through unsigned char: where char is signed, byte E9 would otherwise turn into FFE9
  // instead of 00E9.
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  text.ReleaseBuffer(static_cast<int>(bytes.size()));
  return text;
}

}  // namespace

// The connection must not be null and must outlive SendRequest, which still reads server, port and
// session from it. A null or empty verb means GET, a null or empty object the root path.
CHttpFile::CHttpFile(CHttpConnection* pConnection, LPCTSTR pstrVerb, LPCTSTR pstrObject, LPCTSTR pstrReferer,
                     DWORD_PTR dwContext, LPCTSTR* ppstrAcceptTypes, LPCTSTR pstrVersion, DWORD dwFlags)
    : connection_(pConnection),
      verb_(pstrVerb && *pstrVerb ? pstrVerb : u"GET"),
      object_(pstrObject && *pstrObject ? pstrObject : u"/"),
      version_(pstrVersion ? pstrVersion : u""),
      context_(dwContext),
      flags_(dwFlags),
      user_(pConnection->GetUserName()),
      password_(pConnection->GetPassword()) {
  if (pstrReferer && *pstrReferer) {
    requestHeaders_ = u"Referer: ";
    requestHeaders_ += pstrReferer;
    requestHeaders_ += u"\r\n";
  }
  if (ppstrAcceptTypes && *ppstrAcceptTypes) {
    requestHeaders_ += u"Accept: ";
    // The list ends at a null pointer; "text/html" and "image/png" become one line, "Accept:
    // text/html, image/png".
    for (LPCTSTR* type = ppstrAcceptTypes; *type; ++type) {
      if (type != ppstrAcceptTypes) requestHeaders_ += u", ";
      requestHeaders_ += *type;
    }
    requestHeaders_ += u"\r\n";
  }
}

// Defined here because destroying the unique_ptr needs the complete HttpTransfer, which the header
// only declares.
CHttpFile::~CHttpFile() = default;

BOOL CHttpFile::SetOption(DWORD dwOption, const CString& value) {
  switch (dwOption) {
    case INTERNET_OPTION_USERNAME: user_ = value; return TRUE;
    case INTERNET_OPTION_PASSWORD: password_ = value; return TRUE;
    case INTERNET_OPTION_PROXY_USERNAME: proxyUser_ = value; return TRUE;
    case INTERNET_OPTION_PROXY_PASSWORD: proxyPassword_ = value; return TRUE;
    default: SetLastError(ERROR_INTERNET_INVALID_OPTION); return FALSE;
  }
}

void CHttpFile::AcceptCertificate(const CString& fingerprint) {
  acceptedCertificate_ = fingerprint;
  // OnVerify compares fingerprints as plain text, so the letter case has to be uniform.
  acceptedCertificate_.MakeLower();
}

CString CHttpFile::GetCertificateFingerprint() const {
  return transfer_ ? CString(pl::FromUtf8(transfer_->CertificateFingerprint())) : CString();
}

BOOL CHttpFile::SendRequest(LPCTSTR pstrHeaders, DWORD dwHeadersLen, LPVOID lpOptional, DWORD dwOptionalLen) {
  // One object makes one attempt: the mark is set before anything can fail, and neither an
  // exception nor Close takes it back.
  if (sent_) AfxThrowInternetException(context_, ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  sent_ = true;
  const CInternetSession* session = connection_->GetSession();
  const bool secure = (flags_ & INTERNET_FLAG_SECURE) != 0;

  pl::HttpRequestSetup setup;
  std::u16string server(connection_->GetServerName().View());
  // An IPv6 address needs brackets to keep its colons apart from the port's: "::1" becomes
  // "[::1]", while one already in brackets stays. Finding a colon also proves the name is not
  // empty, so front() is valid.
  if (server.find(u':') != std::u16string::npos && server.front() != u'[') server = u"[" + server + u"]";
  INTERNET_PORT port = connection_->GetPort();
  if (port == INTERNET_INVALID_PORT_NUMBER) port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  setup.url =
      (secure ? "https://" : "http://") + pl::ToUtf8(server) + ":" + std::to_string(port) + EscapeObject(object_);
  setup.verb = pl::ToUtf8(verb_.View());
  // Headers from the constructor come first, then the caller's.
  AppendHeaderLines(requestHeaders_.View(), setup.headerLines);
  if (pstrHeaders) {
    std::u16string_view headers(pstrHeaders);
    // The length counts UTF-16 units and can only shorten the text. The text must end in a null
    // character even when a length is given, because the view above measures it first.
    if (dwHeadersLen != 0 && dwHeadersLen != static_cast<DWORD>(-1) && dwHeadersLen < headers.size()) {
      headers = headers.substr(0, dwHeadersLen);
    }
    AppendHeaderLines(headers, setup.headerLines);
  }
  // Copied by length, so the body may hold zero bytes and the caller's buffer is free once this
  // returns.
  if (lpOptional && dwOptionalLen) setup.body.assign(static_cast<const char*>(lpOptional), dwOptionalLen);
  setup.userAgent = pl::ToUtf8(session->GetAgent().View());
  setup.followRedirects = (flags_ & INTERNET_FLAG_NO_AUTO_REDIRECT) == 0;
  setup.http10 = version_.CompareNoCase(u"HTTP/1.0") == 0;
  setup.accessType = session->GetAccessType();
  setup.proxy = pl::ToUtf8(session->GetProxyName().View());
  setup.proxyBypass = pl::ToUtf8(session->GetProxyBypass().View());
  // A timeout that stays 0 is replaced by the default in HttpTransfer.
  session->QueryOption(INTERNET_OPTION_CONNECT_TIMEOUT, setup.connectTimeout);
  session->QueryOption(INTERNET_OPTION_RECEIVE_TIMEOUT, setup.receiveTimeout);
  session->QueryOption(INTERNET_OPTION_DATA_RECEIVE_TIMEOUT, setup.dataReceiveTimeout);
  setup.user = pl::ToUtf8(user_.View());
  setup.password = pl::ToUtf8(password_.View());
  setup.proxyUser = pl::ToUtf8(proxyUser_.View());
  setup.proxyPassword = pl::ToUtf8(proxyPassword_.View());
  setup.acceptedCertificate = pl::ToUtf8(acceptedCertificate_.View());

  // Stored before Start runs, so after a failed handshake the object still exists and
  // GetCertificateFingerprint can tell which certificate was shown.
  transfer_ = std::make_unique<pl::HttpTransfer>();
  if (const DWORD error = transfer_->Start(std::move(setup))) AfxThrowInternetException(context_, error);
  return TRUE;
}

BOOL CHttpFile::QueryInfoStatusCode(DWORD& dwStatusCode) const {
  // The status is 0 while no valid status line has been read, for instance after a failed
  // connection.
  if (!transfer_ || transfer_->StatusCode() == 0) {
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return FALSE;
  }
  dwStatusCode = static_cast<DWORD>(transfer_->StatusCode());
  return TRUE;
}

// Unknown levels, absent headers and an object without a transfer all end in the same error, and
// str is then left unchanged.
BOOL CHttpFile::QueryInfo(DWORD dwInfoLevel, CString& str) const {
  std::string value;
  bool found = false;
  if (transfer_) {
    switch (dwInfoLevel) {
      case HTTP_QUERY_CONTENT_TYPE: found = transfer_->FindHeader("Content-Type", value); break;
      case HTTP_QUERY_CONTENT_LENGTH: found = transfer_->FindHeader("Content-Length", value); break;
      case HTTP_QUERY_LOCATION: found = transfer_->FindHeader("Location", value); break;
      case HTTP_QUERY_WWW_AUTHENTICATE: found = transfer_->FindHeader("WWW-Authenticate", value); break;
      case HTTP_QUERY_PROXY_AUTHENTICATE: found = transfer_->FindHeader("Proxy-Authenticate", value); break;
      case HTTP_QUERY_STATUS_CODE:
        found = transfer_->StatusCode() != 0;
        value = std::to_string(transfer_->StatusCode());
        break;
      case HTTP_QUERY_RAW_HEADERS_CRLF:
        value = transfer_->RawHeaders();
        found = !value.empty();
        break;
      default: break;
    }
  }
  if (!found) {
    SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
    return FALSE;
  }
  str = FromLatin1(value);
  return TRUE;
}

UINT CHttpFile::Read(void* lpBuf, UINT nCount) {
  // Reached before SendRequest and after Close.
  if (!transfer_) AfxThrowInternetException(context_, ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  DWORD read = 0;
  if (const DWORD error = transfer_->Read(lpBuf, nCount, read)) AfxThrowInternetException(context_, error);
  return read;
}

// Destroying the transfer drops its connection and buffers; the queries then answer as if nothing
// had been received.
void CHttpFile::Close() { transfer_.reset(); }
