/*
 * Turns the bytes of one socket into HTTP requests for a handler and writes the answers back. Read
 * gathers bytes in buffer_ and calls TakeRequest, which parses from the start of the buffer on
 * each arrival until a request is whole, then cuts it off. answering_ holds back the next request
 * until Answer clears it and calls Read again, so requests sent ahead are served in order.
 */
#include "printer/ipp/ipp_http_exchange.h"

#include <QTcpSocket>

namespace skellion_ipp {
namespace {

// A document larger than this is refused rather than held, and so is a
// request whose head runs on past any a client sends.
constexpr qsizetype kLargestRequest = 1024LL * 1024 * 1024;
constexpr qsizetype kLargestHead = 64 * 1024;

struct RequestHead {
  QByteArray method, path, contentType, transferEncoding, connection, expect;
  std::optional<qsizetype> contentLength;
};

RequestHead ParseHead(const QByteArray& head) {
  RequestHead parsed;
  const QList<QByteArray> lines = head.split('\n');
  const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
  parsed.method = start.value(0);
  parsed.path = start.value(1);
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon < 0) continue;
    // HTTP field names ignore case, so they are compared in lower case.
    const QByteArray name = lines[i].left(colon).trimmed().toLower();
    const QByteArray value = lines[i].mid(colon + 1).trimmed();
    if (name == "content-type") parsed.contentType = value;
    if (name == "transfer-encoding") parsed.transferEncoding = value.toLower();
    if (name == "connection") parsed.connection = value.toLower();
    if (name == "expect") parsed.expect = value.toLower();
    bool ok = false;
    if (name == "content-length") {
      const qsizetype length = value.toLongLong(&ok);
      if (ok && length >= 0) parsed.contentLength = length;
    }
  }
  return parsed;
}

}  // namespace

// As the socket's child, the exchange is deleted along with it after a disconnect.
IppHttpExchange::IppHttpExchange(QTcpSocket* socket, Handler handler)
    : QObject(socket), socket_(socket), handler_(std::move(handler)) {
  connect(socket_, &QTcpSocket::readyRead, this, &IppHttpExchange::Read);
  connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
}

void IppHttpExchange::Read() {
  buffer_ += socket_->readAll();
  if (answering_) return;
  if (std::optional<HttpRequest> request = TakeRequest()) {
    // Set before the call, because the handler may answer at once: set afterwards, it would undo
    // the reset in Answer and block further requests.
    answering_ = true;
    handler_(*this, *request);
  }
}

// For "5\r\nhello\r\n0\r\n\r\n" read from 0, the size line ends at 1, ten bytes are needed, body
// gets "hello" and at moves to 10; the zero chunk then sets end to 15. On false, body may hold a
// part, which the caller drops with its request.
bool IppHttpExchange::TakeChunkedBody(qsizetype from, QByteArray& body, qsizetype& end) const {
  qsizetype at = from;
  while (true) {
    const qsizetype lineEnd = buffer_.indexOf("\r\n", at);
    if (lineEnd < 0) return false;
    bool ok = false;
    const qsizetype size = buffer_.mid(at, lineEnd - at).split(';').value(0).trimmed().toLongLong(&ok, 16);
    if (!ok || size < 0) return false;
    if (size == 0) {
      // Trailing fields, if any, end with an empty line.
      const qsizetype trailerEnd = buffer_.indexOf("\r\n\r\n", lineEnd);
      const bool bare = buffer_.mid(lineEnd, 4) == "\r\n\r\n";
      if (!bare && trailerEnd < 0) return false;
      end = bare ? lineEnd + 4 : trailerEnd + 4;
      return true;
    }
    if (buffer_.size() < lineEnd + 2 + size + 2) return false;
    body += buffer_.mid(lineEnd + 2, size);
    at = lineEnd + 2 + size + 2;
  }
}

HttpRequest IppHttpExchange::TooLarge() {
  buffer_.clear();
  // Bytes still arriving belong to the refused request and could not be told from a new one, so
  // the connection cannot be kept.
  closeAfterAnswer_ = true;
  HttpRequest refused;
  refused.tooLarge = true;
  return refused;
}

std::optional<HttpRequest> IppHttpExchange::TakeRequest() {
  const qsizetype headEnd = buffer_.indexOf("\r\n\r\n");
  if (headEnd < 0 && buffer_.size() > kLargestHead) return TooLarge();
  if (headEnd < 0) return std::nullopt;
  const RequestHead head = ParseHead(buffer_.left(headEnd));
  closeAfterAnswer_ = head.connection == "close";
  const qsizetype bodyStart = headEnd + 4;
  // This code runs again on each arrival until the body is whole; continued_ keeps the interim
  // answer to one per request.
  if (head.expect == "100-continue" && !continued_) {
    continued_ = true;
    socket_->write("HTTP/1.1 100 Continue\r\n\r\n");
  }
  HttpRequest request{head.method, head.path, head.contentType, {}};
  qsizetype end = bodyStart;
  // Chunked coding takes precedence over a Content-Length, as HTTP requires.
  if (head.transferEncoding.contains("chunked")) {
    if (!TakeChunkedBody(bodyStart, request.body, end)) {
      if (buffer_.size() > kLargestRequest) return TooLarge();
      return std::nullopt;
    }
  } else if (head.contentLength) {
    if (*head.contentLength > kLargestRequest) return TooLarge();
    // With the body starting at 104 and a length of 50, the request is whole at 154 bytes; those
    // are cut off and later ones stay for the next request.
    if (buffer_.size() < bodyStart + *head.contentLength) return std::nullopt;
    request.body = buffer_.mid(bodyStart, *head.contentLength);
    end = bodyStart + *head.contentLength;
  }
  buffer_.remove(0, end);
  continued_ = false;
  return request;
}

void IppHttpExchange::Answer(int status, const QByteArray& reason, const QByteArray& contentType,
                             const QByteArray& body) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n";
  if (!contentType.isEmpty()) head += "Content-Type: " + contentType + "\r\n";
  head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
  head += closeAfterAnswer_ ? "Connection: close\r\n\r\n" : "\r\n";
  socket_->write(head + body);
  answering_ = false;
  if (closeAfterAnswer_) {
    // Qt sends what is still waiting to be written before it closes.
    socket_->disconnectFromHost();
    return;
  }
  // The next request may already lie in buffer_, with no readyRead to come for it.
  Read();
}

}  // namespace skellion_ipp
