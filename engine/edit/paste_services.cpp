/*
 * Keeps one shared set of paste hooks; RoleByteHold restores the byte only if both its hooks were
 * installed at construction.
 */
#include "engine/edit/paste_services.h"

PasteServices& GetPasteServices() {
  static PasteServices services;
  return services;
}

RoleByteHold::RoleByteHold() {
  const PasteServices& services = GetPasteServices();
  if (services.holdRoleByte && services.restoreRoleByte) {
    saved_ = services.holdRoleByte();
    held_ = true;
  }
}

RoleByteHold::~RoleByteHold() {
  if (held_) GetPasteServices().restoreRoleByte(saved_);
}
