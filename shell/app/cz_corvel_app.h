// The product's application object: the one instance the program makes.
#pragma once

#include "shell/app/corvel_app.h"

class CZCorvelApp : public CorvelApp {
  DECLARE_DYNAMIC(CZCorvelApp)

 public:
  CZCorvelApp();

  // The template of page documents in document frames with the editing
  // view, the main window, the frame manager, and the pages the command
  // line names.
  BOOL InitMain() override;
};
