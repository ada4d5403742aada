/*
 * Drives one libcurl easy handle through a multi handle, so that a running transfer can be woken
 * and can notice an abort or a silent server. prepare() clears the handle and the request's state,
 * the caller then sets its source, body or sink, and perform() loops until the request is done,
 * aborted or timed out. The static callbacks move data between libcurl and those streams and pass
 * progress and header lines to the owner. A time-out is kept in timedOut_, and perform() then
 * answers it at once without sending anything.
 */
#include "platform/net/verir/curl_transfer.h"

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>

#include "platform/net/verir/verir_exception.h"

namespace QVVerIR {
namespace {

constexpr int64_t kLargeUpload = 1 << 20;
constexpr std::chrono::milliseconds kGoodbyeToSilence{100};

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

}  // namespace

void ApplyProxyInfo(CURL* easy, const std::string& info, bool tunnel) {
  const size_t split = info.find(';');
  const std::string proxy = info.substr(0, split);
  // An empty string, unlike an option left unset, also keeps libcurl from taking a proxy out of
  // the environment variables. libcurl copies the text, so a temporary will do.
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.empty() ? "" : ("http://" + proxy).c_str());
  if (split != std::string::npos) curl_easy_setopt(easy, CURLOPT_NOPROXY, info.substr(split + 1).c_str());
  if (tunnel && !proxy.empty()) curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
}

CurlTransfer::CurlTransfer(CurlTransferOwner& owner) : owner_(owner) {
  // libcurl's global setup must come before the first handle; a local static runs it once, even
  // when two threads make their first transfers together.
  static CurlGlobal global;
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (!easy_ || !multi_) {
    // The destructor does not run when a constructor throws, so a handle that was made has to be
    // freed here.
    if (multi_) curl_multi_cleanup(multi_);
    if (easy_) curl_easy_cleanup(easy_);
    throw VerIRException(kNetOutOfMemory, "cannot start a transfer handle");
  }
}

CurlTransfer::~CurlTransfer() {
  std::lock_guard lock(multiMutex_);
  curl_multi_cleanup(multi_);
  curl_easy_cleanup(easy_);
}

void CurlTransfer::reconnect() {
  std::lock_guard lock(multiMutex_);
  // Closing says goodbye to the server (an FTP QUIT) and waits for its
  // answer as long as the handle last added allowed: a silent server must
  // not hold the close for the library's minute.
  curl_easy_reset(easy_);
  curl_easy_setopt(easy_, CURLOPT_SERVER_RESPONSE_TIMEOUT, kClosingSeconds);
  // Moves no data: adding the handle and taking it out again only makes this one, with its short
  // limit, the handle last added.
  if (curl_multi_add_handle(multi_, easy_) == CURLM_OK) curl_multi_remove_handle(multi_, easy_);
  curl_multi_cleanup(multi_);
  curl_easy_cleanup(easy_);
  easy_ = curl_easy_init();
  multi_ = curl_multi_init();
  if (!easy_ || !multi_) throw VerIRException(kNetOutOfMemory, "cannot start a transfer handle");
}

void CurlTransfer::wake() {
  // Meant for other threads: it ends the wait in perform(), which then looks at the abort flag.
  // The lock keeps reconnect() from freeing multi_ during the call; perform() does not take it, so
  // a wake never waits for a transfer.
  std::lock_guard lock(multiMutex_);
  if (multi_) curl_multi_wakeup(multi_);
}

CURL* CurlTransfer::prepare(const std::string& url) {
  // Drops all options, so whatever a request needs must be set after this call. Open connections
  // survive it and can be reused.
  curl_easy_reset(easy_);
  curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for its time-outs, which does not work in a program with
  // several threads.
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_);
  curl_easy_setopt(easy_, CURLOPT_TCP_KEEPALIVE, 1L);
  // Larger blocks mean fewer trips through the stream and progress calls.
  curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, 256L * 1024);
  // onDebug is called only in verbose mode; the owner gets its header lines through it.
  curl_easy_setopt(easy_, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(easy_, CURLOPT_DEBUGFUNCTION, &CurlTransfer::onDebug);
  curl_easy_setopt(easy_, CURLOPT_DEBUGDATA, this);
  // onProgress is off by default, and both the abort check and the idle limit depend on it.
  curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &CurlTransfer::onProgress);
  curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlTransfer::onWrite);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &CurlTransfer::onRead);
  curl_easy_setopt(easy_, CURLOPT_READDATA, this);
  curl_easy_setopt(easy_, CURLOPT_SEEKFUNCTION, &CurlTransfer::onSeek);
  curl_easy_setopt(easy_, CURLOPT_SEEKDATA, this);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlTransfer::onHeader);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_SOCKOPTFUNCTION, &CurlTransfer::onSocketMade);
  curl_easy_setopt(easy_, CURLOPT_SOCKOPTDATA, this);
  curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETFUNCTION, &CurlTransfer::onSocketClosing);
  curl_easy_setopt(easy_, CURLOPT_CLOSESOCKETDATA, this);
  // libcurl writes here only on failure, so the text of an earlier request would otherwise remain.
  error_[0] = '\0';
  sink_ = nullptr;
  sinkOnlySuccess_ = false;
  textSink_ = nullptr;
  source_ = nullptr;
  sourceSize_ = -1;
  body_.clear();
  bodyOffset_ = 0;
  hasBody_ = false;
  textTooLong_ = false;
  headers_.clear();
  // Zero means no limit. socket_ and timedOut_ are left alone: a reused connection keeps its
  // socket, and a time-out outlasts its request.
  idleLimit_ = std::chrono::seconds(0);
  return easy_;
}

void CurlTransfer::setSource(std::istream* source) {
  source_ = source;
  sourceSize_ = -1;
  // The upload starts where the stream stands: at position 100 of 1000 bytes the size is 900. A
  // stream that cannot seek gives -1 here and its size stays unknown.
  sourceStart_ = source->tellg();
  if (sourceStart_ >= 0 && source->seekg(0, std::ios::end)) {
    sourceSize_ = static_cast<int64_t>(source->tellg() - sourceStart_);
    source->seekg(sourceStart_);
  }
  // A failed tellg or seekg leaves the stream in a failed state, in which onRead would get
  // nothing.
  source->clear();
  if (sourceSize_ >= 0) curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(sourceSize_));
  // A large send block speeds large files up (libcurl's largest, 2 MB,
  // keeps more SFTP writes in flight) but makes each small one several
  // times slower over SFTP.
  if (sourceSize_ < 0 || sourceSize_ >= kLargeUpload) curl_easy_setopt(easy_, CURLOPT_UPLOAD_BUFFERSIZE, 2048L * 1024);
}

void CurlTransfer::setBody(std::string body) {
  // Kept as a member because libcurl fetches it piece by piece during perform(). onRead and onSeek
  // prefer it to a source.
  body_ = std::move(body);
  bodyOffset_ = 0;
  hasBody_ = true;
  curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(body_.size()));
}

int CurlTransfer::onSocketMade(void* self, curl_socket_t socket, curlsocktype) {
  static_cast<CurlTransfer*>(self)->socket_ = socket;
  return CURL_SOCKOPT_OK;
}

int CurlTransfer::onSocketClosing(void* self, curl_socket_t socket) {
  CurlTransfer& transfer = *static_cast<CurlTransfer*>(self);
  // An older connection may close after a newer one was made, and must not wipe the newer socket.
  // Forgetting a closed one keeps perform() from shutting down a descriptor number that has since
  // been given out again.
  if (transfer.socket_ == socket) transfer.socket_ = CURL_SOCKET_BAD;
  return ::close(socket);
}

CURLcode CurlTransfer::perform() {
  if (owner_.transferAborted()) throw VerIRException(kNetCancelled, "cancelled");
  if (timedOut_) return CURLE_OPERATION_TIMEDOUT;
  curl_multi_add_handle(multi_, easy_);
  CURLcode result = CURLE_OK;
  bytesMoved_ = 0;
  const auto started = std::chrono::steady_clock::now();
  // The silence is counted from here, so the time spent connecting is part of it.
  lastActivity_ = started;
  for (bool finished = false; !finished;) {
    if (owner_.transferAborted()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    if (idleLimit_.count() && std::chrono::steady_clock::now() - lastActivity_ > idleLimit_) {
      result = CURLE_OPERATION_TIMEDOUT;
      break;
    }
    int running = 0;
    if (curl_multi_perform(multi_, &running) != CURLM_OK) {
      result = CURLE_OUT_OF_MEMORY;
      break;
    }
    int left = 0;
    // Reading the messages is the only way to learn the request's own result; curl_multi_perform
    // reports only failures of the multi handle.
    while (CURLMsg* message = curl_multi_info_read(multi_, &left))
      if (message->msg == CURLMSG_DONE) {
        result = message->data.result;
        finished = true;
      }
    // Returns early on socket traffic or a wake(). The 250 ms bound how late a passed idle limit
    // is noticed.
    if (!finished) curl_multi_poll(multi_, nullptr, 0, 250, nullptr);
  }
  // Removing an unfinished transfer closes its connection. A silent
  // server gets no goodbye: the library would wait for its answer without
  // end, its limit counted from the request's start. Its socket shut
  // first, the goodbye fails at once and the library frees the session
  // (SSH's) it would otherwise leave behind.
  if (result == CURLE_OPERATION_TIMEDOUT) {
    // This limit counts from the request's start: after 40 seconds it is set to 40100 ms, which
    // leaves the goodbye 100 ms.
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - started + kGoodbyeToSilence)
                                           .count()));
    if (socket_ != CURL_SOCKET_BAD) ::shutdown(socket_, SHUT_RDWR);
  }
  curl_multi_remove_handle(multi_, easy_);
  // Asked again because an abort shows up as various libcurl errors, or comes just as the request
  // ends; the caller gets kNetCancelled in each case.
  if (owner_.transferAborted()) throw VerIRException(kNetCancelled, "cancelled");
  if (result == CURLE_OPERATION_TIMEDOUT) {
    // The library's connect limit words its own text; every time-out reads
    // alike and counts the silence through the close.
    timedOut_ = true;
    const auto silence = std::chrono::steady_clock::now() - lastActivity_;
    timeOutText_ = "the server stayed silent for " +
                   std::to_string(std::chrono::round<std::chrono::seconds>(silence).count()) + " seconds";
  }
  // To libcurl this was just a failed write, so the flag from onWrite is what gives the error its
  // real reason.
  if (textTooLong_)
    throw VerIRException(kNetProtocolError, "the server's reply is longer than " + std::to_string(kMaxTextReply >> 20) +
                                                " MB; it was not read");
  return result;
}

std::string CurlTransfer::errorText() const { return timedOut_ ? timeOutText_ : error_; }

long CurlTransfer::responseCode() const {
  long code = 0;
  curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
  return code;
}

size_t CurlTransfer::onWrite(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  const size_t bytes = size * count;
  // Taking fewer bytes than offered makes libcurl end the transfer with a write error.
  if (transfer->owner_.transferAborted()) return 0;
  if (transfer->textSink_) {
    // min keeps the subtraction from wrapping below zero, and comparing with the room left avoids
    // a sum that could overflow.
    if (bytes > kMaxTextReply - std::min(kMaxTextReply, transfer->textSink_->size())) {
      transfer->textTooLong_ = true;
      return 0;
    }
    transfer->textSink_->append(data, bytes);
    return bytes;
  }
  if (!transfer->sink_) return bytes;  // a body nobody asked for
  if (transfer->sinkOnlySuccess_) {
    const long status = transfer->responseCode();
    // The body of an error reply is dropped but reported as taken, so the request ends normally
    // and its status can still be read.
    if (status < 200 || status > 299) return bytes;
  }
  transfer->sink_->write(data, static_cast<std::streamsize>(bytes));
  // A sink that can no longer write, for instance on a full disk, ends the transfer.
  return *transfer->sink_ ? bytes : 0;
}

size_t CurlTransfer::onRead(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (transfer->owner_.transferAborted()) return CURL_READFUNC_ABORT;
  const size_t room = size * count;
  if (transfer->hasBody_) {
    // Once the body is used up n is 0, which libcurl takes as the end of the data.
    const size_t n = std::min(room, transfer->body_.size() - transfer->bodyOffset_);
    std::memcpy(data, transfer->body_.data() + transfer->bodyOffset_, n);
    transfer->bodyOffset_ += n;
    return n;
  }
  if (!transfer->source_) return 0;
  transfer->source_->read(data, static_cast<std::streamsize>(room));
  const std::streamsize got = transfer->source_->gcount();
  // Nothing read without reaching the end is a stream failure; returning 0 for it would pass a
  // cut-off upload as complete.
  if (got == 0 && !transfer->source_->eof()) return CURL_READFUNC_ABORT;
  return static_cast<size_t>(got);
}

// An authentication round may send the body again from its start.
int CurlTransfer::onSeek(void* self, curl_off_t offset, int origin) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
  if (transfer->hasBody_) {
    // An offset equal to the size is allowed; the next read then returns 0.
    if (offset < 0 || static_cast<size_t>(offset) > transfer->body_.size()) return CURL_SEEKFUNC_FAIL;
    transfer->bodyOffset_ = static_cast<size_t>(offset);
    return CURL_SEEKFUNC_OK;
  }
  if (!transfer->source_ || transfer->sourceStart_ < 0) return CURL_SEEKFUNC_CANTSEEK;
  // Reading to the end left the stream's eof and fail bits set, and seekg does nothing while the
  // fail bit stands. Offsets count from sourceStart_, so with a start of 100, offset 0 goes to
  // 100.
  transfer->source_->clear();
  return transfer->source_->seekg(transfer->sourceStart_ + static_cast<std::streamoff>(offset)) ? CURL_SEEKFUNC_OK
                                                                                                : CURL_SEEKFUNC_FAIL;
}

size_t CurlTransfer::onHeader(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // A status line starts the headers of another response (after a 401 or
  // a 100 Continue): only the last response's count.
  if (line.starts_with("HTTP/")) transfer->headers_.clear();
  if (!line.empty()) transfer->headers_.push_back(std::move(line));
  // libcurl expects the full count back, line end included, and otherwise ends the transfer.
  return size * count;
}

int CurlTransfer::onProgress(void* self, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                             curl_off_t upNow) {
  auto* transfer = static_cast<CurlTransfer*>(self);
  if (transfer->owner_.transferAborted()) return 1;
  // libcurl also calls this while nothing moves, so only a changed sum counts as activity;
  // otherwise the idle limit would never be reached.
  if (const int64_t moved = downNow + upNow; moved != transfer->bytesMoved_) {
    transfer->bytesMoved_ = moved;
    transfer->lastActivity_ = std::chrono::steady_clock::now();
  }
  if (transfer->source_) {
    const int64_t total = transfer->sourceSize_ >= 0 ? transfer->sourceSize_ : upTotal;
    // The total is never below the count: with 500 bytes sent and an unknown total of 0, the
    // report is 500 of 500.
    transfer->owner_.transferProgress(upNow, std::max<int64_t>(total, upNow));
  } else if (transfer->sink_) {
    transfer->owner_.transferProgress(downNow, std::max<int64_t>(downTotal, downNow));
  }
  return 0;
}

int CurlTransfer::onDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
  // The other kinds carry body data, TLS records and libcurl's own remarks.
  if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;
  auto* transfer = static_cast<CurlTransfer*>(self);
  std::string_view text(data, size);
  while (!text.empty()) {
    // One call may bring a whole block of request headers, so it is split into lines; a last piece
    // without a line end is taken whole.
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.empty()) continue;
    // Credentials never leave the channel.
    const bool secret = type == CURLINFO_HEADER_OUT &&
                        ((line.size() >= 14 && strncasecmp(line.data(), "Authorization:", 14) == 0) ||
                         (line.size() >= 20 && strncasecmp(line.data(), "Proxy-Authorization:", 20) == 0));
    if (secret) line = line.substr(0, line.find(':') + 1);
    transfer->owner_.transferLine(type == CURLINFO_HEADER_OUT, line);
  }
  return 0;
}

}  // namespace QVVerIR
