// PageFetch: one page or picture fetched off the user-interface thread.
// "file:" addresses are read from the disk; http and https go through
// libcurl with certificates verified, redirects followed and the cookies of
// the browser's CookieJar sent and kept. When the fetch ends the thread
// posts a message to a window, whose thread then reads the result; deleting
// the fetch before that cancels it and waits for the thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/strings/cstring.h"
#include "platform/base/system/windef.h"

typedef void CURLSH;

// The cookies of one browser, shared by all its fetches.
class CookieJar {
 public:
  CookieJar();
  ~CookieJar();
  CookieJar(const CookieJar&) = delete;
  CookieJar& operator=(const CookieJar&) = delete;

  // Stores name=data for the host of the address; false when the address
  // has no host or the cookie is refused.
  bool SetCookie(const CString& url, const CString& name, const CString& data);
  CURLSH* Share() const { return share_; }

 private:
  static void Lock(void* handle, int data, int access, void* self);
  static void Unlock(void* handle, int data, void* self);

  CURLSH* share_ = nullptr;
  std::mutex cookies_;
  std::mutex names_;
};

struct PageFetchResult {
  // 0 when nothing answered (no server, no file, cancelled).
  long status = 0;
  std::string body;
  // The charset the server named for the body; empty when none.
  std::string charset;
  // Why nothing answered, for the status text.
  std::string error;
};

class PageFetch {
 public:
  // Posts message (wParam id) to window when done.
  PageFetch(const CString& url, CookieJar& jar, HWND window, UINT message, WPARAM id);
  ~PageFetch();
  PageFetch(const PageFetch&) = delete;
  PageFetch& operator=(const PageFetch&) = delete;

  const CString& URL() const { return url_; }
  // Read only after the message arrived.
  const PageFetchResult& Result() const { return result_; }

 private:
  void Run(HWND window, UINT message, WPARAM id);
  void FetchFile();
  void FetchHttp();

  CString url_;
  CookieJar& jar_;
  PageFetchResult result_;
  std::atomic<bool> cancelled_{false};
  std::thread thread_;
};
