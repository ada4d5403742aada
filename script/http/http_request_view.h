// The receiver of script HTTP requests that run with a callback: a
// message-only window on the user-interface thread, bound to the document
// whose script started them. It keeps the requests it started in a pending
// list, numbered from a program-wide counter; when a request's
// WM_HTTP_REQUEST_DONE arrives it calls the script function named by the
// request with (request number, HTTPResult), then frees the request.
#pragma once

#include <vector>

#include "platform/base/system/windef.h"

class CorvelDoc;
class http;

class HttpRequestView {
 public:
  // Made on the user-interface thread.
  explicit HttpRequestView(CorvelDoc* document);
  // Requests still running are waited for and freed: their callbacks are
  // not called.
  ~HttpRequestView();
  HttpRequestView(const HttpRequestView&) = delete;
  HttpRequestView& operator=(const HttpRequestView&) = delete;

  HWND GetSafeHwnd() const { return hwnd_; }
  CorvelDoc* GetDocument() const { return document_; }

  // Takes the request into the pending list: it gets the next request
  // number, which is returned, and this view as its receiver.
  int RegisterRequest(http* request);
  // Drops a request from the pending list without freeing it.
  void UnregisterRequest(int requestId);
  int PendingCount() const { return static_cast<int>(pending_.size()); }

  // WM_HTTP_REQUEST_DONE: calls the script back and frees the request. A
  // request this view does not hold is ignored. When the function is missing
  // or fails, numbered text 3054 with its name is shown as an error.
  void OnRequestDone(http* request);

 private:
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  CorvelDoc* document_;
  HWND hwnd_ = nullptr;
  std::vector<http*> pending_;
};
