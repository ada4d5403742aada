// A ready-made idle handler base: registers itself with the application at
// construction (priority INT_MIN + 1, so it runs after everything else) and
// removes its registration when destroyed.
#pragma once

#include "shell/app/idle/idle_handler.h"

class IdleRecipient : public IdleHandler {
 public:
  IdleRecipient();
  ~IdleRecipient() override;
  IdleRecipient(const IdleRecipient&) = delete;
  IdleRecipient& operator=(const IdleRecipient&) = delete;

  IdleNode* Node() const { return node_; }

 private:
  IdleNode* node_ = nullptr;
};
