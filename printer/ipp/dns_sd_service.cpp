/*
 * Publishes a printer as an IPP service through the Avahi daemon on the system bus.
 * RegisterPrinterService asks for an entry group, adds a service and a subtype to it, then commits
 * it, in that order, since Avahi announces a group's entries only on commit. A failing step skips
 * the later ones and gives null with the reason in error, which stays untouched on success.
 */
#include "printer/ipp/dns_sd_service.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace skellion_ipp {
namespace {

constexpr char kAvahi[] = "org.freedesktop.Avahi";
constexpr int kAnyInterface = -1;
constexpr int kAnyProtocol = -1;

QVariant TxtRecord(const QList<QByteArray>& entries) {
  QDBusArgument record;
  record.beginArray(qMetaTypeId<QByteArray>());
  for (const QByteArray& entry : entries) record << entry;
  record.endArray();
  return QVariant::fromValue(record);
}

}  // namespace

std::unique_ptr<QDBusInterface> RegisterPrinterService(const QString& name, int port, QString& error) {
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    error = "the system message bus cannot be reached, so DNS-SD cannot be";
    return nullptr;
  }
  QDBusInterface server(kAvahi, "/", "org.freedesktop.Avahi.Server", bus);
  const QDBusReply<QDBusObjectPath> path = server.call("EntryGroupNew");
  if (!path.isValid()) {
    error = "the DNS-SD daemon does not answer: " + path.error().message();
    return nullptr;
  }
  auto group = std::make_unique<QDBusInterface>(kAvahi, path.value().path(), "org.freedesktop.Avahi.EntryGroup", bus);
  // The rp entry has to match the path in IppFront::PrinterUri, without its leading slash.
  const QList<QByteArray> txt = {"txtvers=1",           "qtotal=1",
                                 "rp=ipp/print",        "ty=" + name.toUtf8(),
                                 "pdl=application/pdf", "product=(" + name.toUtf8() + ")"};
  // The D-Bus signature is strict about number types: flags go as unsigned (0u) and the port as 16
  // bits, where a plain int would not match.
  const QDBusMessage added = group->call("AddService", kAnyInterface, kAnyProtocol, 0u, name, "_ipp._tcp", "", "",
                                         QVariant::fromValue(static_cast<quint16>(port)), TxtRecord(txt));
  // An earlier error is carried along in place of the next call, so the message reported at the
  // end is that of the first failure.
  const QDBusMessage subtype = added.type() == QDBusMessage::ErrorMessage
                                   ? added
                                   : group->call("AddServiceSubtype", kAnyInterface, kAnyProtocol, 0u, name,
                                                 "_ipp._tcp", "", "_print._sub._ipp._tcp");
  const QDBusMessage committed = subtype.type() == QDBusMessage::ErrorMessage ? subtype : group->call("Commit");
  if (committed.type() == QDBusMessage::ErrorMessage) {
    error = "the DNS-SD daemon did not register the printer: " + committed.errorMessage();
    return nullptr;
  }
  return group;
}

}  // namespace skellion_ipp
