// The product's application object: the one instance the program makes.
#pragma once

#include <memory>

#include "shell/app/corvel_app.h"

class CorvelDocManager;

class CZCorvelApp : public CorvelApp {
  DECLARE_DYNAMIC(CZCorvelApp)

 public:
  CZCorvelApp();
  ~CZCorvelApp() override;

  // The document manager comes first, unless the program only administers.
  BOOL InitMain() override;

  // Opens the files the shell and the recent-file list name; null before
  // start-up made it.
  CorvelDocManager* GetDocManager() const { return docManager_.get(); }

 private:
  std::unique_ptr<CorvelDocManager> docManager_;
};
