// The HTTP client of the script request object: each transport opens a
// session with the request's user agent and time limit, a connection to
// the URL's server and one uncached request, and answers the HTTP status,
// or the internet library's error number when the transport failed
// (12005 for a URL that is not an HTTP URL, with no network access), or a
// file error's cause while a download is saved.
#pragma once

#include "platform/base/strings/cstring.h"
#include "platform/net/wininet.h"

class CHttpFile;
class http;

// Whether the response declares a body longer than the limit.
bool HttpContentLengthOver(const CHttpFile& file, ULONGLONG limit);

// True only for an HTTP URL; a URL that does not begin with "http://"
// (ignoring case) is read with that prefix.
bool ParseHttpURL(const CString& url, CString& server, CString& object, INTERNET_PORT& port);

class CHttpImpl {
 public:
  explicit CHttpImpl(http* owner) : owner_(owner) {}
  virtual ~CHttpImpl();
  CHttpImpl(const CHttpImpl&) = delete;
  CHttpImpl& operator=(const CHttpImpl&) = delete;

  // The body, whatever the status, decoded into text.
  int GetText(const CString& url, CString& text);
  // Saves the body of a 200 answer: to the local path of the file URL in
  // destination, or without one below the temporary folder. The destination
  // becomes the saved file's full path.
  int GetFile(const CString& url, CString& destination);
  // Sends the body in the request's code page with the content type and the
  // extra header lines; the response's body, content type and raw headers
  // come back in the same texts.
  int PostText(const CString& url, CString& body, CString& contentType, CString& headers);

 private:
  http* owner_;
};
