#include "printer/ipp/ipp_front.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>
#include <QtEndian>
#include <utility>

#include "printer/ipp/ipp_http_exchange.h"

namespace skellion_ipp {
namespace {

namespace op {
constexpr std::uint16_t kPrintJob = 0x0002, kValidateJob = 0x0004, kCreateJob = 0x0005, kSendDocument = 0x0006,
                        kCancelJob = 0x0008, kGetJobAttributes = 0x0009, kGetJobs = 0x000A,
                        kGetPrinterAttributes = 0x000B, kIdentifyPrinter = 0x003C;
}  // namespace op

namespace status {
constexpr std::uint16_t kOk = 0x0000, kBadRequest = 0x0400, kNotPossible = 0x0404, kNotFound = 0x0406,
                        kCompressionNotSupported = 0x040F, kInternalError = 0x0500, kMultipleDocuments = 0x0509;
}  // namespace status

constexpr char kIppType[] = "application/ipp";

bool Refused(const IppMessage& answer) { return answer.code >= status::kBadRequest; }

// The job command reads the document as it came: one sent compressed is
// refused rather than printed as a failure.
bool Compressed(const IppMessage& request) {
  const IppAttribute* compression = request.Find(ipp_tag::kOperation, "compression");
  return compression && compression->Text() != "none";
}

// The front speaks plain IPP: the server's secure addresses reach the server
// alone, so they are left out, with their security and authentication.
void KeepPlainPrinterUris(IppGroup& printer) {
  std::vector<bool> plain;
  for (const IppAttribute& attribute : printer.attributes)
    if (attribute.name == "printer-uri-supported")
      for (const IppValue& value : attribute.values) plain.push_back(!value.bytes.startsWith("ipps:"));
  for (IppAttribute& attribute : printer.attributes) {
    const bool parallel = attribute.name == "printer-uri-supported" || attribute.name == "uri-security-supported" ||
                          attribute.name == "uri-authentication-supported";
    if (!parallel || attribute.values.size() != plain.size()) continue;
    std::vector<IppValue> kept;
    for (std::size_t i = 0; i < plain.size(); ++i)
      if (plain[i]) kept.push_back(attribute.values[i]);
    attribute.values = std::move(kept);
  }
}

// The server's operations on jobs that the front does not answer (the
// server knows no job) are not offered.
void KeepAnsweredOperations(IppGroup& printer) {
  for (IppAttribute& attribute : printer.attributes)
    if (attribute.name == "operations-supported")
      std::erase_if(attribute.values, [](const IppValue& value) {
        const quint32 operation = value.bytes.size() == 4 ? qFromBigEndian<quint32>(value.bytes.constData()) : 0;
        return operation != op::kPrintJob && operation != op::kValidateJob && operation != op::kCreateJob &&
               operation != op::kSendDocument && operation != op::kCancelJob && operation != op::kGetJobAttributes &&
               operation != op::kGetJobs && operation != op::kGetPrinterAttributes && operation != op::kIdentifyPrinter;
      });
}

// The jobs a which-jobs keyword names; none for a keyword that names none.
std::optional<std::function<bool(const PrintJob&)>> JobsWhich(const QString& which) {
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
  port_ = port;
  for (const QHostAddress& address :
       {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
    auto server = std::make_unique<QTcpServer>();
    // A machine without IPv6 on loopback has the IPv4 one.
    if (!server->listen(address, static_cast<quint16>(port))) continue;
    QTcpServer& listening = *server;
    connect(server.get(), &QTcpServer::newConnection, this, [this, &listening] { Accept(listening); });
    servers_.push_back(std::move(server));
  }
  return !servers_.empty();
}

void IppFront::Accept(QTcpServer& server) {
  while (QTcpSocket* socket = server.nextPendingConnection())
    new IppHttpExchange(socket,
                        [this](IppHttpExchange& exchange, const HttpRequest& request) { Handle(exchange, request); });
}

QByteArray IppFront::PrinterUri() const { return "ipp://localhost:" + QByteArray::number(port_) + "/ipp/print"; }

void IppFront::Handle(IppHttpExchange& exchange, const HttpRequest& request) {
  if (request.tooLarge) return exchange.Answer(413, "Request Entity Too Large", {}, {});
  if (request.method == "GET") return RelayPage(exchange, request.path);
  if (request.method != "POST") return exchange.Answer(405, "Method Not Allowed", {}, {});
  if (!request.contentType.startsWith(kIppType)) return exchange.Answer(400, "Bad Request", {}, {});
  IppMessage message;
  qsizetype dataStart = 0;
  if (!DecodeIpp(request.body, message, dataStart)) return exchange.Answer(400, "Bad Request", {}, {});
  QPointer<IppHttpExchange> client(&exchange);
  Dispatch(message, request.body.mid(dataStart), [client](const IppMessage& answer) {
    if (client) client->Answer(200, "OK", kIppType, EncodeIpp(answer));
  });
}

IppMessage IppFront::Answer(const IppMessage& request, std::uint16_t code, const QString& message) const {
  IppMessage answer;
  answer.major = request.major;
  answer.minor = request.minor;
  answer.code = code;
  answer.requestId = request.requestId;
  IppGroup& operation = answer.AddGroup(ipp_tag::kOperation);
  operation.Add(ipp_tag::kCharset, "attributes-charset", "utf-8");
  operation.Add(ipp_tag::kLanguage, "attributes-natural-language", "en");
  if (!message.isEmpty()) operation.AddText(ipp_tag::kText, "status-message", message);
  return answer;
}

void IppFront::AddJob(IppMessage& answer, const PrintJob& job) const {
  IppGroup& group = answer.AddGroup(ipp_tag::kJob);
  group.AddInteger(ipp_tag::kInteger, "job-id", job.id);
  group.Add(ipp_tag::kUri, "job-uri", PrinterUri() + "/" + QByteArray::number(job.id));
  group.Add(ipp_tag::kUri, "job-printer-uri", PrinterUri());
  group.AddText(ipp_tag::kName, "job-name", job.name);
  group.AddText(ipp_tag::kName, "job-originating-user-name", job.user);
  group.AddInteger(ipp_tag::kEnum, "job-state", static_cast<int>(job.state));
  group.Add(ipp_tag::kKeyword, "job-state-reasons", job.reason);
  group.AddText(ipp_tag::kText, "job-state-message", job.message);
  group.AddInteger(ipp_tag::kInteger, "job-printer-up-time", queue_.UpTime());
  group.AddInteger(ipp_tag::kInteger, "time-at-creation", job.createdAt);
  const auto time = [&](const QByteArray& name, int at) {
    // Not yet there is "no value", as the protocol writes it.
    if (at)
      group.AddInteger(ipp_tag::kInteger, name, at);
    else
      group.Add(ipp_tag::kNoValue, name, {});
  };
  time("time-at-processing", job.processingAt);
  time("time-at-completed", job.completedAt);
}

const PrintJob* IppFront::JobOf(const IppMessage& request) const {
  if (const IppAttribute* id = request.Find(ipp_tag::kOperation, "job-id"))
    if (std::optional<int> value = id->Integer()) return queue_.Find(*value);
  if (const IppAttribute* uri = request.Find(ipp_tag::kOperation, "job-uri")) {
    bool ok = false;
    const int value = uri->Text().section('/', -1).toInt(&ok);
    if (ok) return queue_.Find(value);
  }
  return nullptr;
}

void IppFront::Dispatch(const IppMessage& request, const QByteArray& document, Reply reply) {
  const auto name = [&](const QByteArray& attribute, const QString& otherwise) {
    const IppAttribute* found = request.Find(ipp_tag::kOperation, attribute);
    return found && !found->Text().isEmpty() ? found->Text() : otherwise;
  };
  switch (request.code) {
    case op::kPrintJob:
    case op::kCreateJob:
      if (Compressed(request))
        return reply(Answer(request, status::kCompressionNotSupported, "Documents are taken uncompressed."));
      if (request.code == op::kPrintJob && document.isEmpty())
        return reply(Answer(request, status::kBadRequest, "No document data in the request."));
      return Validate(request, reply,
                      [=, this, jobName = name("job-name", "Untitled"),
                       user = name("requesting-user-name", "anonymous")](IppMessage answer) {
                        PrintJob& job = queue_.Create(jobName, user);
                        const int id = job.id;
                        if (request.code == op::kPrintJob && !queue_.Receive(id, document))
                          answer.code = status::kInternalError;
                        AddJob(answer, *queue_.Find(id));
                        reply(answer);
                      });
    case op::kSendDocument: {
      const PrintJob* job = JobOf(request);
      if (!job) return reply(Answer(request, status::kNotFound, "No such job."));
      if (Compressed(request))
        return reply(Answer(request, status::kCompressionNotSupported, "Documents are taken uncompressed."));
      const IppAttribute* last = request.Find(ipp_tag::kOperation, "last-document");
      if (!last || last->values.empty() || last->values[0].bytes != QByteArray(1, '\1'))
        return reply(Answer(request, status::kMultipleDocuments, "A job takes one document, sent as the last."));
      if (job->Ended() || !job->document.isEmpty())
        return reply(Answer(request, status::kNotPossible, "The job takes no further document."));
      if (document.isEmpty()) return reply(Answer(request, status::kBadRequest, "No document data in the request."));
      const int id = job->id;
      IppMessage answer = Answer(request, queue_.Receive(id, document) ? status::kOk : status::kInternalError);
      AddJob(answer, *queue_.Find(id));
      return reply(answer);
    }
    case op::kCancelJob: {
      const PrintJob* job = JobOf(request);
      if (!job) return reply(Answer(request, status::kNotFound, "No such job."));
      if (!queue_.Cancel(job->id)) return reply(Answer(request, status::kNotPossible, "The job has already ended."));
      return reply(Answer(request, status::kOk));
    }
    case op::kGetJobAttributes: {
      const PrintJob* job = JobOf(request);
      if (!job) return reply(Answer(request, status::kNotFound, "No such job."));
      IppMessage answer = Answer(request, status::kOk);
      AddJob(answer, *job);
      return reply(answer);
    }
    case op::kGetJobs: {
      const std::optional<std::function<bool(const PrintJob&)>> listed = JobsWhich(name("which-jobs", "not-completed"));
      if (!listed) return reply(Answer(request, status::kBadRequest, "which-jobs names no kind of job."));
      IppMessage answer = Answer(request, status::kOk);
      for (const PrintJob& job : queue_.Jobs())
        if ((*listed)(job)) AddJob(answer, job);
      return reply(answer);
    }
    default:
      return Relay(request, [this, reply, code = request.code](IppMessage answer) {
        if (code == op::kGetPrinterAttributes)
          if (IppGroup* printer = answer.FirstGroup(ipp_tag::kPrinter)) {
            printer->SetInteger(ipp_tag::kEnum, "printer-state", queue_.Printing() ? 4 : 3);
            printer->SetInteger(ipp_tag::kInteger, "queued-job-count", queue_.Unfinished());
            KeepPlainPrinterUris(*printer);
            KeepAnsweredOperations(*printer);
            if (printer->Find("compression-supported")) printer->SetKeyword("compression-supported", "none");
          }
        reply(answer);
      });
  }
}

void IppFront::Validate(const IppMessage& request, Reply reply, std::function<void(IppMessage)> ok) {
  IppMessage validate = request;
  validate.code = op::kValidateJob;
  Relay(validate, [reply, ok](IppMessage answer) { Refused(answer) ? reply(answer) : ok(answer); });
}

void IppFront::Relay(const IppMessage& request, Reply reply) {
  const QByteArray front = "localhost:" + QByteArray::number(port_) + "/";
  const QByteArray server = "localhost:" + QByteArray::number(serverPort_) + "/";
  IppMessage relayed = request;
  relayed.ReplaceInUris(front, server);
  QNetworkRequest http(QUrl(QString("http://localhost:%1/ipp/print").arg(serverPort_)));
  http.setHeader(QNetworkRequest::ContentTypeHeader, kIppType);
  QNetworkReply* answer = network_.post(http, EncodeIpp(relayed));
  connect(answer, &QNetworkReply::finished, this, [=, this] {
    answer->deleteLater();
    IppMessage message;
    qsizetype end = 0;
    if (answer->error() != QNetworkReply::NoError || !DecodeIpp(answer->readAll(), message, end))
      return reply(Answer(request, status::kInternalError, "The printer's server did not answer."));
    message.ReplaceInUris(server, front);
    message.ReplaceInUris("https://" + front, "http://" + front);
    reply(message);
  });
}

void IppFront::RelayPage(IppHttpExchange& exchange, const QByteArray& path) {
  QPointer<IppHttpExchange> client(&exchange);
  QNetworkReply* page =
      network_.get(QNetworkRequest(QUrl(QString("http://localhost:%1").arg(serverPort_) + QString::fromUtf8(path))));
  connect(page, &QNetworkReply::finished, this, [client, page] {
    page->deleteLater();
    const int code = page->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!client) return;
    if (code == 0) return client->Answer(502, "Bad Gateway", {}, {});
    client->Answer(code, page->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray(),
                   page->header(QNetworkRequest::ContentTypeHeader).toByteArray(), page->readAll());
  });
}

}  // namespace skellion_ipp
