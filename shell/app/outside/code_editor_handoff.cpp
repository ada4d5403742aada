/*
 * Sends one page path over a local socket and reports whether the peer accepted it and answered 1.
 * Every earlier obstacle, such as an empty path, another editor, no socket path or a failed
 * connection, also gives false.
 */
#include "shell/app/outside/code_editor_handoff.h"

#include <string>

#include "shell/app/prefs/store/prefs_model.h"
#include "shell/app/startup/instance_channel.h"

namespace {

// The editor's answer that the page is in front of the user.
constexpr int kCodeEditorShowsPage = 1;

}  // namespace

bool HandPageToCodeEditor(const CString& path) {
  if (path.IsEmpty() || !GetPrefsModel().externalEditor.isLodgeline) return false;
  const std::string socket = InstanceChannel::CodeEditorSocketPath();
  if (socket.empty()) return false;
  InstanceChannel channel(socket);
  if (!channel.Connect()) return false;
  const HandoffReply reply = channel.Send(std::u16string(path.View()));
  return reply.status == HandoffStatus::Accepted && reply.answer == kCodeEditorShowsPage;
}
