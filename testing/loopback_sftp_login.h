// A user's way into the tests' loopback SFTP server as a real program
// walks it: his client key where SSH clients look for it in his home, and
// the trust he gives the server's key when his program first meets it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/net/verir/ssh_test_server.h"
#include "testing/desktop_session.h"
#include "testing/event_loop_ping.h"

// The server's client key as the home folder's default key.
inline void PutClientKeyInHome(const QVVerIR::testing::SshTestServer& server, const std::filesystem::path& home) {
  std::filesystem::create_directories(home / ".ssh");
  std::filesystem::copy_file(server.clientKey(), home / ".ssh/id_rsa");
}

// A server never met before shows its key, which the user trusts: Return
// once the question takes input.
inline testing::AssertionResult TrustServerIdentity(desktop_session::DesktopSession& desktop,
                                                    desktop_session::EventLoopPing& ping) {
  if (!desktop.WaitForActiveWindow("Server Identity"))
    return testing::AssertionFailure() << "no Server Identity question but " << desktop.ActiveWindowName();
  if (!ping.Answered(desktop.ActiveWindow(), kPatience))
    return testing::AssertionFailure() << "the Server Identity question takes no input";
  if (!desktop.Xdotool({"key", "--delay", "100", "Return"})) return testing::AssertionFailure() << "no key sent";
  return testing::AssertionSuccess();
}
