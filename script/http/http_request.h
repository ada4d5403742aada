// The request object of the script HTTP object: one per request made by a
// script. A request without a callback runs on the calling thread; one with
// a callback runs on a worker thread of its own and is handed back to the
// user-interface thread as message WM_HTTP_REQUEST_DONE to its view, whose
// handler owns it from then on. While the worker runs, only the worker
// touches the object.
#pragma once

#include "foundation/support/listener.h"
#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"
#include "script/http/http_settings.h"

class CHttpFile;
class CHttpImpl;
class HttpRequestView;

// wParam 0, lParam the request.
constexpr UINT WM_HTTP_REQUEST_DONE = 0x900;

enum HttpRequestKind : int { kHttpGetText = 0, kHttpGetFile = 2, kHttpPostText = 4 };

class http;
// Told, one listener after another until one answers non-zero, that a
// request has ended; the message is its status. Listeners of a request
// with a callback hear it on the worker thread.
using HttpListener = Listener<http*, int>;

class http {
 public:
  // The request takes the program-wide user agent when it starts; making
  // one leaves that agent as a script set it.
  http();
  // Waits for a worker thread that has not quite ended yet.
  virtual ~http();
  http(const http&) = delete;
  http& operator=(const http&) = delete;

  // Performs the request on the calling thread and returns the status.
  int Run();
  // Starts the worker thread; the view must be set and the request
  // registered with it. False when no thread could be started.
  bool StartThread();

  // Reads the whole body and decodes it, the code page detected from the
  // bytes with this request's code page as default (which then becomes the
  // detected one); returns the bytes read. A body over the text limit
  // throws CInternetException with ERROR_FILE_TOO_LARGE.
  ULONGLONG ReadResponseBody(CHttpFile& file, CString& text);

  void AddListener(HttpListener& listener) { listener.ListenTo(&listeners_); }

  // The values the request runs with, taken on the user-interface thread
  // when it starts.
  const CString& UserAgent() const { return userAgent_; }
  DWORD Timeout() const { return timeout_; }
  const CString& TempFolder() const { return tempFolder_; }
  const HttpBodyLimits& BodyLimits() const { return limits_; }

  int kind = kHttpGetText;
  CString url;
  CString callbackName;
  HANDLE thread = nullptr;
  int requestId = 0;
  HttpRequestView* view = nullptr;
  // Get text and post: the response body (a post sends it first). Get file:
  // the destination's file URL (may be empty) before, the saved file's
  // "file:///" URL after (empty when the status is not 200).
  CString data;
  int status = 0;
  // Owned; made by the constructor. It clears this pointer when it goes.
  CHttpImpl* impl = nullptr;
  bool busy = false;
  // Post: the request's content type and extra header lines before, the
  // response's content type (lower-cased) and raw headers after.
  CString contentType;
  CString headers;
  int codePage = 65001;

 private:
  static DWORD WorkerThread(LPVOID request);
  void TakeSettings();
  // The request itself, by kind; the status.
  int Perform();
  // Perform, the status kept, listeners told, and the view told last.
  int Execute();

  Broadcaster<http*, int> listeners_;
  CString userAgent_;
  DWORD timeout_ = 0;
  CString tempFolder_;
  HttpBodyLimits limits_ = kDefaultHttpBodyLimits;
};
