// The printer's own IPP front on its public port. It keeps the jobs
// (print_queue.h): Print-Job, Create-Job with Send-Document, Cancel-Job,
// Get-Jobs and Get-Job-Attributes are answered here, so a job sent while
// another prints waits its turn instead of being refused. What a printer
// says of itself, and whether it takes a job's attributes, stays the
// printer's server's, which runs on a port of its own: those requests are
// relayed to it (a new job's as Validate-Job), its addresses told as the
// front's, its state as the queue's.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QTcpServer>
#include <functional>
#include <memory>
#include <vector>

#include "printer/ipp/ipp_message.h"
#include "printer/ipp/print_queue.h"

namespace skellion_ipp {

class IppHttpExchange;
struct HttpRequest;

class IppFront : public QObject {
 public:
  IppFront(PrintQueue& queue, int serverPort);

  // Listens on the loopback addresses; false when the port is taken.
  bool Listen(int port);

 private:
  using Reply = std::function<void(IppMessage)>;

  void Accept(QTcpServer& server);
  void Handle(IppHttpExchange& exchange, const HttpRequest& request);
  void Dispatch(const IppMessage& request, const QByteArray& document, Reply reply);
  void Relay(const IppMessage& request, Reply reply);
  // The server's pages and icons, as a browser asks for them.
  void RelayPage(IppHttpExchange& exchange, const QByteArray& path);
  // The server's view of a new job's attributes; ok goes on with the answer
  // to build on, a refusal is the answer.
  void Validate(const IppMessage& request, Reply reply, std::function<void(IppMessage)> ok);

  IppMessage Answer(const IppMessage& request, ipp_status_t status, const QString& message = {}) const;
  void AddJob(IppMessage& answer, const PrintJob& job) const;
  const PrintJob* JobOf(const IppMessage& request) const;
  QByteArray PrinterUri() const;

  PrintQueue& queue_;
  int serverPort_;
  int port_ = 0;
  std::vector<std::unique_ptr<QTcpServer>> servers_;
  QNetworkAccessManager network_;
};

}  // namespace skellion_ipp
