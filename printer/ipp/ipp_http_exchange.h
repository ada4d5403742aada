// The HTTP side of one client connection to the printer's front: requests
// read whole off the socket (a body sent with its length or in chunks, after
// the "100 Continue" a client waiting for it asks for), handed on one at a
// time, each answered before the next is read, on a connection kept open
// until the client closes it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>

class QTcpSocket;

namespace skellion_ipp {

struct HttpRequest {
  QByteArray method;
  QByteArray path;
  QByteArray contentType;
  QByteArray body;
  // Over the size the printer holds: answered without its body.
  bool tooLarge = false;
};

class IppHttpExchange : public QObject {
 public:
  using Handler = std::function<void(IppHttpExchange&, const HttpRequest&)>;
  // Takes the socket; ends itself when the client has gone.
  IppHttpExchange(QTcpSocket* socket, Handler handler);

  // The answer to the request last handed on; the next is read after it.
  void Answer(int status, const QByteArray& reason, const QByteArray& contentType, const QByteArray& body);

 private:
  void Read();
  // The next request once it is whole; none while it is still arriving.
  std::optional<HttpRequest> TakeRequest();
  // The rest of the connection's bytes are dropped and it is closed.
  HttpRequest TooLarge();
  bool TakeChunkedBody(qsizetype from, QByteArray& body, qsizetype& end) const;

  QTcpSocket* socket_;
  Handler handler_;
  QByteArray buffer_;
  bool answering_ = false;
  bool continued_ = false;
  bool closeAfterAnswer_ = false;
};

}  // namespace skellion_ipp
