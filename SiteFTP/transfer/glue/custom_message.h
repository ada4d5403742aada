// The message dialog with an action button of its own (a folder site whose
// folder cannot be reached offers to edit the site): shown through whoever
// installs it; without one it is a message box whose OK stands for the
// action button, so automated runs and scripted tests answer it too.
#pragma once

#include <functional>

#include "platform/base/strings/cstring.h"

struct CustomMessageRequest {
  CString text;
  CString title;
  CString buttonText;
  int dialogId = 0;
  // When set, the message offers Help, which shows the message's topic
  // and leaves the message up.
  std::function<void()> showHelp;
};

class CustomMessageAsker {
 public:
  virtual ~CustomMessageAsker() = default;
  // 1 when the action button was pressed.
  virtual int Show(const CustomMessageRequest& request) = 0;
};

int ShowCustomMessage(const CustomMessageRequest& request);
CustomMessageAsker* SetCustomMessageDialog(CustomMessageAsker* dialog);
