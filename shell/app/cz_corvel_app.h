// The product's application object: the one instance the program makes.
#pragma once

#include "shell/app/corvel_app.h"

class CZCorvelApp : public CorvelApp {
  DECLARE_DYNAMIC(CZCorvelApp)

 public:
  CZCorvelApp();
};
