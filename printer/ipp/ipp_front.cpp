/*
 * Answers IPP clients on loopback, taking job requests to the queue and passing the rest to the
 * server on serverPort_. Accept wraps each connection in an exchange whose requests come to
 * Handle, which relays GETs as pages and decodes POSTs into a message and a document for Dispatch.
 * Dispatch answers through a Reply callback, called at once for the queue's answers and after a
 * network round trip for relayed ones, so the later callbacks hold copies of what they need.
 * Listen has to come first, since port_ goes into the URIs given out and rewritten.
 */
#include "printer/ipp/ipp_front.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "printer/ipp/ipp_http_exchange.h"

namespace skellion_ipp {
namespace {

constexpr char kIppType[] = "application/ipp";

// IPP numbers its client and server errors from 0x0400 up and its successes from 0, so a success
// with ignored attributes (0x0001) is no refusal.
bool Refused(const IppMessage& answer) { return ippGetStatusCode(answer.get()) >= IPP_STATUS_ERROR_BAD_REQUEST; }

// The job command reads the document as it came: one sent compressed is
// refused rather than printed as a failure.
bool Compressed(const IppMessage& request) {
  return request.Find(IPP_TAG_OPERATION, "compression") && request.Text(IPP_TAG_OPERATION, "compression") != "none";
}

// The front speaks plain IPP: the server's secure addresses reach the server
// alone, so they are left out, with their security and authentication.
void KeepPlainPrinterUris(IppMessage& answer) {
  ipp_attribute_t* uris = answer.Find(IPP_TAG_PRINTER, "printer-uri-supported");
  if (!uris) return;
  // The flags are taken before anything is dropped, because the loop below also trims
  // printer-uri-supported and its positions would shift. With an ipp URI at 0 and an ipps one at
  // 1, plain is {true, false} and value 0 is kept in each list.
  std::vector<bool> plain;
  for (int i = 0; i < ippGetCount(uris); ++i)
    plain.push_back(!QByteArray(ippGetString(uris, i, nullptr)).startsWith("ipps:"));
  for (const char* name : {"printer-uri-supported", "uri-security-supported", "uri-authentication-supported"}) {
    ipp_attribute_t* attribute = answer.Find(IPP_TAG_PRINTER, name);
    // The three lists run in parallel, one entry per URI. A list of another length cannot be
    // matched by position and is left whole.
    if (!attribute || ippGetCount(attribute) != static_cast<int>(plain.size())) continue;
    answer.KeepValues(attribute, [&](int i) { return plain[i]; });
  }
}

// The server's operations on jobs that the front does not answer (the
// server knows no job) are not offered.
void KeepAnsweredOperations(IppMessage& answer) {
  // This list has to follow Dispatch: an operation given a case there is advertised only once it
  // stands here too. Validate-Job, Get-Printer-Attributes and Identify-Printer have no case and
  // are answered by relaying.
  static constexpr int kAnswered[] = {
      IPP_OP_PRINT_JOB,       IPP_OP_VALIDATE_JOB,       IPP_OP_CREATE_JOB, IPP_OP_SEND_DOCUMENT,
      IPP_OP_CANCEL_JOB,      IPP_OP_GET_JOB_ATTRIBUTES, IPP_OP_GET_JOBS,   IPP_OP_GET_PRINTER_ATTRIBUTES,
      IPP_OP_IDENTIFY_PRINTER};
  ipp_attribute_t* operations = answer.Find(IPP_TAG_PRINTER, "operations-supported");
  if (operations)
    answer.KeepValues(operations,
                      [&](int i) { return std::ranges::count(kAnswered, ippGetInteger(operations, i)) > 0; });
}

// The jobs a which-jobs keyword names; none for a keyword that names none.
std::optional<std::function<bool(const PrintJob&)>> JobsWhich(const QString& which) {
  // The result is a test that Get-Jobs runs on each job in the queue. No test at all means a bad
  // keyword and an error, while a test that is false for every job means a good keyword and an
  // empty list.
  if (which == "all") return [](const PrintJob&) { return true; };
  if (which == "completed") return [](const PrintJob& job) { return job.Ended(); };
  if (which == "not-completed") return [](const PrintJob& job) { return !job.Ended(); };
  static const std::pair<const char*, JobState> kStates[] = {{"pending", JobState::kPending},
                                                             {"processing", JobState::kProcessing},
                                                             {"canceled", JobState::kCanceled},
                                                             {"aborted", JobState::kAborted}};
  for (const auto& [keyword, state] : kStates)
    if (which == keyword) return [state](const PrintJob& job) { return job.state == state; };
  // This printer neither holds nor stops jobs.
  if (which == "pending-held" || which == "processing-stopped") return [](const PrintJob&) { return false; };
  return std::nullopt;
}

}  // namespace

IppFront::IppFront(PrintQueue& queue, int serverPort) : queue_(queue), serverPort_(serverPort) {}

bool IppFront::Listen(int port) {
  // Set before a connection can arrive, since answers build their URIs from it.
  port_ = port;
  for (const QHostAddress& address :
       {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
    auto server = std::make_unique<QTcpServer>();
    // A machine without IPv6 on loopback has the IPv4 one.
    if (!server->listen(address, static_cast<quint16>(port))) continue;
    // The reference outlives the move below: only the unique_ptr moves, not the server it points
    // to.
    QTcpServer& listening = *server;
    connect(server.get(), &QTcpServer::newConnection, this, [this, &listening] { Accept(listening); });
    servers_.push_back(std::move(server));
  }
  // One bound address is enough; false means that neither could be had.
  return !servers_.empty();
}

void IppFront::Accept(QTcpServer& server) {
  // One newConnection signal can stand for several waiting sockets, so all of them are taken. The
  // exchange becomes its socket's child and is deleted with it, which is why no pointer is kept
  // here.
  while (QTcpSocket* socket = server.nextPendingConnection())
    new IppHttpExchange(socket,
                        [this](IppHttpExchange& exchange, const HttpRequest& request) { Handle(exchange, request); });
}

QByteArray IppFront::PrinterUri() const { return "ipp://localhost:" + QByteArray::number(port_) + "/ipp/print"; }

void IppFront::Handle(IppHttpExchange& exchange, const HttpRequest& request) {
  // This check comes first because a request that is too large arrives without method, path or
  // body.
  if (request.tooLarge) return exchange.Answer(413, "Request Entity Too Large", {}, {});
  if (request.method == "GET") return RelayPage(exchange, request.path);
  if (request.method != "POST") return exchange.Answer(405, "Method Not Allowed", {}, {});
  // Only the start is compared, so a type followed by parameters passes as well.
  if (!request.contentType.startsWith(kIppType)) return exchange.Answer(400, "Bad Request", {}, {});
  // Decode sets this to where the IPP attributes end in the body; the bytes from there on are the
  // document, empty when none was sent.
  qsizetype dataStart = 0;
  const std::optional<IppMessage> message = IppMessage::Decode(request.body, dataStart);
  if (!message) return exchange.Answer(400, "Bad Request", {}, {});
  // A relayed answer can come after the client has gone and its exchange was deleted with the
  // socket. The pointer is then null and the answer is dropped.
  QPointer<IppHttpExchange> client(&exchange);
  Dispatch(*message, request.body.mid(dataStart), [client](const IppMessage& answer) {
    if (!client) return;
    const std::optional<QByteArray> bytes = answer.Encode();
    if (!bytes) return client->Answer(500, "Internal Server Error", {}, {});
    client->Answer(200, "OK", kIppType, *bytes);
  });
}

IppMessage IppFront::Answer(const IppMessage& request, ipp_status_t code, const QString& message) const {
  IppMessage answer(request, code);
  ipp_t* ipp = answer.get();
  // IPP wants the charset and the language as the first two operation attributes, in this order,
  // so status-message has to follow them.
  ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr, "utf-8");
  ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language", nullptr, "en");
  if (!message.isEmpty())
    ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_TEXT, "status-message", nullptr, message.toUtf8().constData());
  return answer;
}

void IppFront::AddJob(IppMessage& answer, const PrintJob& job) const {
  ipp_t* ipp = answer.get();
  // Each job is a group of its own.
  ippAddSeparator(ipp);
  const auto integer = [&](ipp_tag_t tag, const char* name, int value) {
    ippAddInteger(ipp, IPP_TAG_JOB, tag, name, value);
  };
  const auto string = [&](ipp_tag_t tag, const char* name, const QByteArray& value) {
    ippAddString(ipp, IPP_TAG_JOB, tag, name, nullptr, value.constData());
  };
  integer(IPP_TAG_INTEGER, "job-id", job.id);
  // Job 12 gets the printer's URI with /12 after it, and JobOf reads the number back from there.
  string(IPP_TAG_URI, "job-uri", PrinterUri() + "/" + QByteArray::number(job.id));
  string(IPP_TAG_URI, "job-printer-uri", PrinterUri());
  string(IPP_TAG_NAME, "job-name", job.name.toUtf8());
  string(IPP_TAG_NAME, "job-originating-user-name", job.user.toUtf8());
  // The cast sends the enum's own number, so the values of JobState have to be those IPP gives
  // job-state.
  integer(IPP_TAG_ENUM, "job-state", static_cast<int>(job.state));
  string(IPP_TAG_KEYWORD, "job-state-reasons", job.reason);
  string(IPP_TAG_TEXT, "job-state-message", job.message.toUtf8());
  integer(IPP_TAG_INTEGER, "job-printer-up-time", queue_.UpTime());
  integer(IPP_TAG_INTEGER, "time-at-creation", job.createdAt);
  // A zero in the job stands for a moment not reached: a job created at 40 and still waiting shows
  // 40 for its creation and no value for the other two times.
  const auto time = [&](const char* name, int at) {
    // Not yet there is "no value", as the protocol writes it.
    if (at)
      integer(IPP_TAG_INTEGER, name, at);
    else
      ippAddOutOfBand(ipp, IPP_TAG_JOB, IPP_TAG_NOVALUE, name);
  };
  time("time-at-processing", job.processingAt);
  time("time-at-completed", job.completedAt);
}

// A job-id decides alone when there is one, even if the queue has no such job. Otherwise the text
// after the last slash of job-uri is read as the number, and a URI that does not end in one gives
// null, which Dispatch answers as not found.
const PrintJob* IppFront::JobOf(const IppMessage& request) const {
  if (std::optional<int> id = request.Integer(IPP_TAG_OPERATION, "job-id")) return queue_.Find(*id);
  if (request.Find(IPP_TAG_OPERATION, "job-uri")) {
    bool ok = false;
    const int value = request.Text(IPP_TAG_OPERATION, "job-uri").section('/', -1).toInt(&ok);
    if (ok) return queue_.Find(value);
  }
  return nullptr;
}

// Each path has to call reply once, or pass it on to something that does: the exchange hands on no
// further request of this client until the current one is answered.
void IppFront::Dispatch(const IppMessage& request, const QByteArray& document, Reply reply) {
  const auto name = [&](const char* attribute, const QString& otherwise) {
    const QString found = request.Text(IPP_TAG_OPERATION, attribute);
    return found.isEmpty() ? otherwise : found;
  };
  switch (request.Code()) {
    case IPP_OP_PRINT_JOB:
    case IPP_OP_CREATE_JOB:
      if (Compressed(request))
        return reply(Answer(request, IPP_STATUS_ERROR_COMPRESSION_NOT_SUPPORTED, "Documents are taken uncompressed."));
      if (request.Code() == IPP_OP_PRINT_JOB && document.isEmpty())
        return reply(Answer(request, IPP_STATUS_ERROR_BAD_REQUEST, "No document data in the request."));
      // The job is created only after the server has accepted its attributes, so a refused one
      // leaves nothing in the queue. The callback runs when the caller's request and document may
      // be gone; the = capture copies both, and the two names are worked out beforehand.
      return Validate(request, reply,
                      [=, this, jobName = name("job-name", "Untitled"),
                       user = name("requesting-user-name", "anonymous")](IppMessage answer) {
                        PrintJob& job = queue_.Create(jobName, user);
                        const int id = job.id;
                        // A document that is not taken turns the server's success into an internal
                        // error, though the job is still described. It is looked up again by id so
                        // that the answer shows its state after Receive.
                        if (request.Code() == IPP_OP_PRINT_JOB && !queue_.Receive(id, document))
                          ippSetStatusCode(answer.get(), IPP_STATUS_ERROR_INTERNAL);
                        AddJob(answer, *queue_.Find(id));
                        reply(answer);
                      });
    case IPP_OP_SEND_DOCUMENT: {
      const PrintJob* job = JobOf(request);
      if (!job) return reply(Answer(request, IPP_STATUS_ERROR_NOT_FOUND, "No such job."));
      if (Compressed(request))
        return reply(Answer(request, IPP_STATUS_ERROR_COMPRESSION_NOT_SUPPORTED, "Documents are taken uncompressed."));
      ipp_attribute_t* last = request.Find(IPP_TAG_OPERATION, "last-document");
      // A missing or non-boolean last-document counts as false. As a job holds one document, a
      // client announcing more is turned away before anything is stored.
      if (!last || ippGetValueTag(last) != IPP_TAG_BOOLEAN || !ippGetBoolean(last, 0))
        return reply(Answer(request, IPP_STATUS_ERROR_MULTIPLE_JOBS_NOT_SUPPORTED,
                            "A job takes one document, sent as the last."));
      // A document already held means an earlier Send-Document went through, so a second is
      // refused even while the job still waits.
      if (job->Ended() || !job->document.isEmpty())
        return reply(Answer(request, IPP_STATUS_ERROR_NOT_POSSIBLE, "The job takes no further document."));
      if (document.isEmpty())
        return reply(Answer(request, IPP_STATUS_ERROR_BAD_REQUEST, "No document data in the request."));
      // The id is copied because Receive changes the queue that job points into; the answer is
      // built from a fresh lookup.
      const int id = job->id;
      IppMessage answer = Answer(request, queue_.Receive(id, document) ? IPP_STATUS_OK : IPP_STATUS_ERROR_INTERNAL);
      AddJob(answer, *queue_.Find(id));
      return reply(answer);
    }
    case IPP_OP_CANCEL_JOB: {
      const PrintJob* job = JobOf(request);
      if (!job) return reply(Answer(request, IPP_STATUS_ERROR_NOT_FOUND, "No such job."));
      if (!queue_.Cancel(job->id))
        return reply(Answer(request, IPP_STATUS_ERROR_NOT_POSSIBLE, "The job has already ended."));
      return reply(Answer(request, IPP_STATUS_OK));
    }
    case IPP_OP_GET_JOB_ATTRIBUTES: {
      const PrintJob* job = JobOf(request);
      if (!job) return reply(Answer(request, IPP_STATUS_ERROR_NOT_FOUND, "No such job."));
      IppMessage answer = Answer(request, IPP_STATUS_OK);
      AddJob(answer, *job);
      return reply(answer);
    }
    case IPP_OP_GET_JOBS: {
      // A request without which-jobs gets the unfinished jobs, the default IPP sets.
      const std::optional<std::function<bool(const PrintJob&)>> listed = JobsWhich(name("which-jobs", "not-completed"));
      if (!listed) return reply(Answer(request, IPP_STATUS_ERROR_BAD_REQUEST, "which-jobs names no kind of job."));
      IppMessage answer = Answer(request, IPP_STATUS_OK);
      for (const PrintJob& job : queue_.Jobs())
        if ((*listed)(job)) AddJob(answer, job);
      return reply(answer);
    }
    default:
      // Whatever has no case above goes to the server, unknown operations included, and its answer
      // decides.
      return Relay(request, [this, reply, code = request.Code()](IppMessage answer) {
        // An answer without a printer group, as an error may be, has nothing to correct. In the
        // others the state and the count come from the queue, because the waiting jobs are known
        // only there.
        if (code == IPP_OP_GET_PRINTER_ATTRIBUTES && answer.HasGroup(IPP_TAG_PRINTER)) {
          answer.SetInteger(IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state",
                            queue_.Printing() ? IPP_PSTATE_PROCESSING : IPP_PSTATE_IDLE);
          answer.SetInteger(IPP_TAG_PRINTER, IPP_TAG_INTEGER, "queued-job-count", queue_.Unfinished());
          KeepPlainPrinterUris(answer);
          KeepAnsweredOperations(answer);
          // This agrees with Compressed, which turns down other values; the attribute is rewritten
          // where the server sent it, not added.
          if (answer.Find(IPP_TAG_PRINTER, "compression-supported"))
            answer.SetKeyword(IPP_TAG_PRINTER, "compression-supported", "none");
        }
        reply(answer);
      });
  }
}

void IppFront::Validate(const IppMessage& request, Reply reply, std::function<void(IppMessage)> ok) {
  // Only the operation code of the copy changes, so the server judges the same attributes without
  // making a job. The document stays behind, as only the message is relayed.
  IppMessage validate = request;
  ippSetOperation(validate.get(), IPP_OP_VALIDATE_JOB);
  Relay(validate, [reply, ok](IppMessage answer) { Refused(answer) ? reply(answer) : ok(answer); });
}

void IppFront::Relay(const IppMessage& request, Reply reply) {
  // The closing slash ends the port number, so that port 800 is not found inside 8000. With the
  // front on 8000 and the server on 9000, 8000 becomes 9000 on the way out and 9000 becomes 8000
  // on the way back.
  const QByteArray front = "localhost:" + QByteArray::number(port_) + "/";
  const QByteArray server = "localhost:" + QByteArray::number(serverPort_) + "/";
  IppMessage relayed = request;
  relayed.ReplaceInUris(front, server);
  QNetworkRequest http(QUrl(QString("http://localhost:%1/ipp/print").arg(serverPort_)));
  http.setHeader(QNetworkRequest::ContentTypeHeader, kIppType);
  const std::optional<QByteArray> bytes = relayed.Encode();
  if (!bytes) return reply(Answer(request, IPP_STATUS_ERROR_INTERNAL, "The request could not be passed on."));
  QNetworkReply* answer = network_.post(http, *bytes);
  // With this as the context, the callback is dropped if the front is destroyed first. The copies
  // it holds include the request, from which an error answer is still built.
  connect(answer, &QNetworkReply::finished, this, [=, this] {
    // The reply is in the middle of its own signal and cannot be deleted on the spot; it lives
    // until control is back in the event loop, so it can still be read below.
    answer->deleteLater();
    qsizetype end = 0;
    std::optional<IppMessage> message;
    // A failed connection, an HTTP error status and a body that does not decode all leave message
    // empty and end in the same internal error.
    if (answer->error() == QNetworkReply::NoError) message = IppMessage::Decode(answer->readAll(), end);
    if (!message) return reply(Answer(request, IPP_STATUS_ERROR_INTERNAL, "The printer's server did not answer."));
    message->ReplaceInUris(server, front);
    // This has to follow the line above, which has just put the front's port in these addresses.
    // The front speaks no TLS, so they are told as http.
    message->ReplaceInUris("https://" + front, "http://" + front);
    reply(*message);
  });
}

void IppFront::RelayPage(IppHttpExchange& exchange, const QByteArray& path) {
  QPointer<IppHttpExchange> client(&exchange);
  QNetworkReply* page =
      network_.get(QNetworkRequest(QUrl(QString("http://localhost:%1").arg(serverPort_) + QString::fromUtf8(path))));
  connect(page, &QNetworkReply::finished, this, [client, page] {
    page->deleteLater();
    // Without an HTTP response there is no status and this is 0, answered as 502. An error such as
    // 404 has its code and is passed on with its page.
    const int code = page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!client) return;
    if (code == 0) return client->Answer(502, "Bad Gateway", {}, {});
    client->Answer(code, page->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(),
                   page->header(QNetworkRequest::ContentTypeHeader).toByteArray(), page->readAll());
  });
}

}  // namespace skellion_ipp
