// The transfers' message with an action button of its own, asked with the
// custom message dialog for as long as the asker lives.
#pragma once

#include "SiteFTP/transfer/glue/custom_message.h"

class CustomMessageDialogAsker : public CustomMessageAsker {
 public:
  CustomMessageDialogAsker() : former_(SetCustomMessageDialog(this)) {}
  ~CustomMessageDialogAsker() override { SetCustomMessageDialog(former_); }
  CustomMessageDialogAsker(const CustomMessageDialogAsker&) = delete;
  CustomMessageDialogAsker& operator=(const CustomMessageDialogAsker&) = delete;

  int Show(const CustomMessageRequest& request) override;

 private:
  CustomMessageAsker* former_;
};
