// The product's application object: the one instance the program makes.
#pragma once

#include "shell/app/corvel_app.h"

class CZCorvelApp : public CorvelApp {
  DECLARE_DYNAMIC(CZCorvelApp)

 public:
  CZCorvelApp();

  // The main window, the template of page documents in document frames
  // with the editing view, and the pages the command line names, each in a
  // frame of its own.
  BOOL InitMain() override;
};
