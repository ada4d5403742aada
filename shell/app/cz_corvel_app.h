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

  // The template of page documents in document frames with the editing
  // view, the main window, the frame manager, and the pages the command
  // line names.
  BOOL InitMain() override;

  // Opens the files the shell and the recent-file list name; null before
  // start-up made it.
  CorvelDocManager* GetDocManager() const { return docManager_.get(); }

 private:
  std::unique_ptr<CorvelDocManager> docManager_;
};
