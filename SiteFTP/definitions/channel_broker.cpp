/*
 * Keeps one callback kind for the whole process, built empty on first use.
 */
#include "SiteFTP/definitions/channel_broker.h"

namespace {

NetCallbackKind& CallbackKind() {
  static NetCallbackKind kind;
  return kind;
}

}  // namespace

void SetNetCallbackKind(const NetCallbackKind& kind) { CallbackKind() = kind; }

const NetCallbackKind& GetNetCallbackKind() { return CallbackKind(); }
