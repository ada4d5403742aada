/*
 * Keeps one process-wide pointer to the installed services and answers with a shared neutral
 * object while it is null, so callers get a usable reference either way. Installing hands back the
 * former pointer for restoring; nothing here deletes an installed object.
 */
#include "engine/view/commands/frame/frame_command_services.h"

namespace {

FrameCommandServices& NeutralFrameCommandServices() {
  static FrameCommandServices neutral;
  return neutral;
}

FrameCommandServices* installedFrameCommandServices = nullptr;

}  // namespace

FrameCommandServices& GetFrameCommandServices() {
  return installedFrameCommandServices ? *installedFrameCommandServices : NeutralFrameCommandServices();
}

FrameCommandServices* InstallFrameCommandServices(FrameCommandServices* services) {
  FrameCommandServices* previous = installedFrameCommandServices;
  installedFrameCommandServices = services;
  return previous;
}
