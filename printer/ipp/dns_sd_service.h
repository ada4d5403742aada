// The printer's name on the local network: its IPP service, registered with
// the session's DNS-SD daemon over its message bus as the printer's server
// would register itself, but for the port the printer's front listens on.
// The registration lasts as long as the entry group answered is kept.
#pragma once

#include <QDBusInterface>
#include <QString>
#include <memory>

namespace skellion_ipp {

// None with the daemon's reason when it does not take the registration.
std::unique_ptr<QDBusInterface> RegisterPrinterService(const QString& name, int port, QString& error);

}  // namespace skellion_ipp
