// Whether the machine is connected to a network, as the internet client
// library answers it: connected through a local network when an interface
// other than the loopback one is up and running.
#pragma once

#include "platform/base/system/windef.h"

constexpr DWORD INTERNET_CONNECTION_MODEM = 0x01;
constexpr DWORD INTERNET_CONNECTION_LAN = 0x02;
constexpr DWORD INTERNET_CONNECTION_PROXY = 0x04;
constexpr DWORD INTERNET_CONNECTION_OFFLINE = 0x20;

// TRUE, with the kind in flags, when connected; FALSE with flags 0 otherwise.
BOOL InternetGetConnectedState(DWORD* flags, DWORD reserved);
// Nothing to dial: a network interface comes up by itself. ERROR_SUCCESS.
DWORD InternetAttemptConnect(DWORD reserved);
