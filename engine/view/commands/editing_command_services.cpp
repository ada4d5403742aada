/*
 * Holds the single record of editing-command hooks, made on first use.
 */
#include "engine/view/commands/editing_command_services.h"

EditingCommandServices& GetEditingCommandServices() {
  static EditingCommandServices services;
  return services;
}
