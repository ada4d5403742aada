/*
 * Answers from the machine's own list of network interfaces, without contacting any host: one
 * interface that is up, running and not the loopback is enough, and flags may be null.
 */
#include "platform/net/connected_state.h"

#include <QNetworkInterface>

#include "platform/base/system/winerror.h"

BOOL InternetGetConnectedState(DWORD* flags, DWORD) {
  bool connected = false;
  for (const QNetworkInterface& face : QNetworkInterface::allInterfaces()) {
    const auto state = face.flags();
    if (state.testFlag(QNetworkInterface::IsUp) && state.testFlag(QNetworkInterface::IsRunning) &&
        !state.testFlag(QNetworkInterface::IsLoopBack))
      connected = true;
  }
  if (flags) *flags = connected ? INTERNET_CONNECTION_LAN : 0;
  return connected ? TRUE : FALSE;
}

DWORD InternetAttemptConnect(DWORD) { return ERROR_SUCCESS; }
