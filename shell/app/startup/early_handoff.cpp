/*
 * Offers the command line to a running copy and turns its reply into an exit code, or into nothing
 * when this start must go on.
 */
#include "shell/app/startup/early_handoff.h"

#include <string>

#include "shell/app/startup/instance_channel.h"
#include "shell/app/startup/launch_command.h"

std::optional<int> HandOverBeforeStarting(const CString& commandLine) {
  if (ReadLaunchAndAdministerSwitches(commandLine).present) return std::nullopt;
  InstanceChannel channel;
  if (!channel.Connect()) return std::nullopt;
  const HandoffReply reply = channel.Send(std::u16string(commandLine.View()));
  channel.Disconnect();
  if (reply.status != HandoffStatus::Accepted) return std::nullopt;
  // Only a document query hands on the answer; another accepted line exits with 0.
  return IsCheckDocOpenCommand(commandLine) ? reply.answer : 0;
}
