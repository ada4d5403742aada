/*
 * Holds the one set of slots that installers and commands share, created on first use.
 */
#include "engine/view/commands/object_command_services.h"

ObjectCommandServices& GetObjectCommandServices() {
  static ObjectCommandServices services;
  return services;
}
