/*
 * Ties an idle handler's registration to its object's lifetime; without an application, both ends
 * do nothing.
 */
#include "shell/app/idle/idle_recipient.h"

#include "shell/app/corvel_app.h"

IdleRecipient::IdleRecipient() {
  if (CorvelApp* app = GetCorvelApp()) app->AddIdleHandler(this, IdlePriorityRecipient, &node_);
}

IdleRecipient::~IdleRecipient() {
  if (node_ == nullptr) return;
  if (CorvelApp* app = GetCorvelApp()) app->RemoveIdleHandler(node_);
}
