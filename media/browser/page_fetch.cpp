/*
 * Fetches one page on a thread of its own and posts a window message when the outcome is there.
 * Run gives about: addresses an empty page, reads file: addresses from disk and sends the rest
 * through libcurl, with each path filling result_. That result is written on the worker thread, so
 * a reader must wait for the posted message. Fetches given the same CookieJar share cookies and
 * looked-up host names through its curl share.
 */
#include "media/browser/page_fetch.h"

#include <curl/curl.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/strings/utf.h"
#include "platform/fs/file_url.h"
#include "platform/fs/native_path.h"
#include "platform/win/windows/window.h"

namespace {

// curl delivers the body in pieces and ends the transfer with an error if the count returned
// differs from the bytes it passed.
size_t Append(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Non-zero stops the transfer.
int CheckCancelled(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

// Turns text/html; charset="utf-8" into utf-8. A missing header or one without a charset gives an
// empty name.
std::string CharsetOf(const char* contentType) {
  if (!contentType) return {};
  const std::string type(contentType);
  const size_t at = type.find("charset=");
  if (at == std::string::npos) return {};
  std::string name = type.substr(at + 8);
  const size_t end = name.find_first_of("; \t");
  if (end != std::string::npos) name.resize(end);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  return name;
}

}  // namespace

CookieJar::CookieJar() {
  share_ = curl_share_init();
  if (!share_) return;
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
  // curl does no locking of its own on a share, and fetches run on separate threads. The callbacks
  // find the jar through the user data, so it must stay at this address while the share is in use.
  curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CookieJar::Lock);
  curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CookieJar::Unlock);
  curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
}

CookieJar::~CookieJar() {
  if (share_) curl_share_cleanup(share_);
}

// Cookies have a mutex of their own and other shared data uses names_, so a host lookup does not
// hold up cookie access. Unlock must choose in the same way.
void CookieJar::Lock(void*, int data, int, void* self) {
  auto* jar = static_cast<CookieJar*>(self);
  (data == CURL_LOCK_DATA_COOKIE ? jar->cookies_ : jar->names_).lock();
}

void CookieJar::Unlock(void*, int data, void* self) {
  auto* jar = static_cast<CookieJar*>(self);
  (data == CURL_LOCK_DATA_COOKIE ? jar->cookies_ : jar->names_).unlock();
}

bool CookieJar::SetCookie(const CString& url, const CString& name, const CString& data) {
  if (!share_ || name.IsEmpty()) return false;
  CURLU* parts = curl_url();
  char* host = nullptr;
  const bool parsed = parts && curl_url_set(parts, CURLUPART_URL, pl::ToUtf8(url.View()).c_str(), 0) == CURLUE_OK &&
                      curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK;
  // Copied before curl_free releases the host string.
  const std::string domain = parsed && host ? host : "";
  curl_free(host);
  curl_url_cleanup(parts);
  if (domain.empty()) return false;
  CURL* easy = curl_easy_init();
  if (!easy) return false;
  // Joining the share puts the cookie in the common store, where it outlasts this short-lived
  // handle.
  curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  const std::string line =
      "Set-Cookie: " + pl::ToUtf8(name.View()) + "=" + pl::ToUtf8(data.View()) + "; domain=" + domain + "; path=/";
  const bool stored = curl_easy_setopt(easy, CURLOPT_COOKIELIST, line.c_str()) == CURLE_OK;
  curl_easy_cleanup(easy);
  return stored;
}

// The thread starts during construction and may run before the constructor ends, so the members
// Run uses must be declared ahead of thread_.
PageFetch::PageFetch(const CString& url, CookieJar& jar, HWND window, UINT message, WPARAM id)
    : url_(url), jar_(jar), thread_([this, window, message, id] { Run(window, message, id); }) {}

// The flag is set before joining so that a running transfer stops at curl's next progress call. A
// file read does not check it, and the join waits for that to finish.
PageFetch::~PageFetch() {
  cancelled_ = true;
  if (thread_.joinable()) thread_.join();
}

void PageFetch::Run(HWND window, UINT message, WPARAM id) {
  if (url_.Left(6).CompareNoCase(u"about:") == 0) {
    result_.status = 200;
    result_.body = "<html><body></body></html>";
  } else if (url_.Left(5).CompareNoCase(u"file:") == 0) {
    FetchFile();
  } else {
    FetchHttp();
  }
  // A cancelled fetch stays silent; id lets the window tell which fetch has finished.
  if (!cancelled_) ::PostMessage(window, message, id, 0);
}

void PageFetch::FetchFile() {
  std::string native;
  if (pl::ToNative(pl::FileURLToPath(url_.View()), pl::PathLookup::kExisting, native) != 0) {
    result_.error = "file not found";
    return;
  }
  std::error_code error;
  if (std::filesystem::is_directory(native, error)) {
    // A folder shows as a page of links to its entries.
    result_.body = "<html><body>";
    for (const auto& entry : std::filesystem::directory_iterator(native, error)) {
      // Subfolders get a trailing slash in both link and text, so docs shows as docs/.
      const std::string name = entry.path().filename().string() + (entry.is_directory(error) ? "/" : "");
      result_.body += "<a href=\"" + name + "\">" + name + "</a><br>";
    }
    result_.body += "</body></html>";
    result_.status = 200;
    return;
  }
  std::ifstream file(native, std::ios::binary);
  result_.body.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // An empty file that opens still counts as fetched, with an empty body and status 200.
  if (file.bad() || !file.is_open() || (file.fail() && !file.eof())) {
    result_.body.clear();
    result_.error = "file not found";
    return;
  }
  result_.status = 200;
}

void PageFetch::FetchHttp() {
  CURL* easy = curl_easy_init();
  if (!easy) return;
  const std::string address = pl::ToUtf8(url_.View());
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  // The same two schemes are allowed for redirects, so a web page cannot redirect the fetch to a
  // file: address.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Keeps curl from using signals for timeouts, which would not suit a worker thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  // An empty cookie file switches the cookie engine on without a file.
  curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  if (jar_.Share()) curl_easy_setopt(easy, CURLOPT_SHARE, jar_.Share());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &result_.body);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CheckCancelled);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &cancelled_);
  const CURLcode code = curl_easy_perform(easy);
  // Success means the transfer completed. An HTTP error such as 404 also comes this way, with its
  // status and the body the server sent.
  if (code == CURLE_OK) {
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &result_.status);
    char* type = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &type);
    // The type string belongs to the handle, so the charset is copied out before the cleanup
    // below.
    result_.charset = CharsetOf(type);
  } else {
    result_.error = curl_easy_strerror(code);
    // Drops what had arrived before the failure or cancellation, so half a page is not shown as a
    // whole one.
    result_.body.clear();
  }
  curl_easy_cleanup(easy);
}
