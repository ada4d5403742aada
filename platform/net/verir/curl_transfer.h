// One libcurl handle driven by a channel's thread: a request is prepared,
// given a body source and sink, then performed while the channel's abort
// flag is polled. Shared by the channels that speak through libcurl.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <ios>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace QVVerIR {

// What a transfer asks of the channel that runs it.
class CurlTransferOwner {
 public:
  virtual bool transferAborted() const = 0;
  virtual void transferProgress(int64_t done, int64_t total) = 0;
  // A header line the library sent (outgoing) or received.
  virtual void transferLine(bool outgoing, std::string_view line) = 0;

 protected:
  ~CurlTransferOwner() = default;
};

// Sets the proxy of a "ProxyInfo" text ("host:port", then ";" and hosts to
// reach directly); an empty text means none, the environment's included.
// With tunnel, other protocols pass through it with CONNECT.
void ApplyProxyInfo(CURL* easy, const std::string& info, bool tunnel);

class CurlTransfer {
 public:
  explicit CurlTransfer(CurlTransferOwner& owner);
  ~CurlTransfer();
  CurlTransfer(const CurlTransfer&) = delete;
  CurlTransfer& operator=(const CurlTransfer&) = delete;

  // Resets the handle for a new request on url, keeping the connection.
  CURL* prepare(const std::string& url);
  CURL* handle() const { return easy_; }
  // Drops the cached connections, so the next request connects anew; a
  // server's answer to the goodbye is awaited kClosingSeconds at most.
  void reconnect();
  static constexpr long kClosingSeconds = 2;
  // Called from another thread to end a wait in perform at once.
  void wake();

  // With onlySuccess (HTTP), a response body under any status but 2xx is
  // dropped: an error page must not pass for the file.
  void setSink(std::ostream* sink, bool onlySuccess = false) {
    sink_ = sink;
    sinkOnlySuccess_ = onlySuccess;
  }
  // A text reply (a listing, a PROPFIND answer, an error page) is held in
  // memory whole: past kMaxTextReply bytes perform stops reading and raises
  // kNetProtocolError, so a hostile server cannot exhaust memory.
  void setTextSink(std::string* text) { textSink_ = text; }
  static constexpr size_t kMaxTextReply = size_t{64} << 20;
  // The stream's remaining length is sent as the body size when it has one.
  void setSource(std::istream* source);
  // The source's length, -1 when the stream cannot tell.
  int64_t sourceSize() const { return sourceSize_; }
  void setBody(std::string body);
  // Ends the request with CURLE_OPERATION_TIMEDOUT once no byte moved for
  // that long (0: no limit). The library's own low-speed check averages
  // over seconds and would let a request with a body wait far longer.
  void setIdleLimit(long seconds) { idleLimit_ = std::chrono::seconds(seconds > 0 ? seconds : 0); }
  // After a time-out every later request answers CURLE_OPERATION_TIMEDOUT
  // at once, its text unchanged, until this is called: an operation's
  // fall-backs must not wait again on a server that went silent, and the
  // text names the one wait the user sat through.
  void forgetTimeOut() { timedOut_ = false; }

  // Runs the request; raises VerIRException(kNetCancelled) after an abort.
  CURLcode perform();
  // libcurl's own words on the last failure.
  std::string errorText() const;
  // The final response's header lines (HTTP), without line ends.
  const std::vector<std::string>& headers() const { return headers_; }
  long responseCode() const;

 private:
  static size_t onWrite(char* data, size_t size, size_t count, void* self);
  static size_t onRead(char* data, size_t size, size_t count, void* self);
  static int onSeek(void* self, curl_off_t offset, int origin);
  static size_t onHeader(char* data, size_t size, size_t count, void* self);
  static int onProgress(void* self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal, curl_off_t upNow);
  static int onDebug(CURL* handle, curl_infotype type, char* data, size_t size, void* self);
  static int onSocketMade(void* self, curl_socket_t socket, curlsocktype purpose);
  static int onSocketClosing(void* self, curl_socket_t socket);

  CurlTransferOwner& owner_;
  CURL* easy_ = nullptr;
  CURLM* multi_ = nullptr;
  std::mutex multiMutex_;  // multi_ against wake from another thread
  char error_[CURL_ERROR_SIZE] = {};

  std::ostream* sink_ = nullptr;
  bool sinkOnlySuccess_ = false;
  std::string* textSink_ = nullptr;
  std::istream* source_ = nullptr;
  int64_t sourceSize_ = -1;
  std::streampos sourceStart_{};
  std::string body_;
  size_t bodyOffset_ = 0;
  bool hasBody_ = false;
  bool textTooLong_ = false;
  std::vector<std::string> headers_;
  std::chrono::seconds idleLimit_{0};
  int64_t bytesMoved_ = 0;
  std::chrono::steady_clock::time_point lastActivity_{};
  bool timedOut_ = false;
  std::string timeOutText_;
  // The connection's socket while the library holds it open.
  curl_socket_t socket_ = CURL_SOCKET_BAD;
};

}  // namespace QVVerIR
