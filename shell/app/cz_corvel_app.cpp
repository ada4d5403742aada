/*
 * Makes the document manager before the base class's InitMain runs, so that start-up ends early
 * with FALSE when none can be made.
 */
#include "shell/app/cz_corvel_app.h"

#include "shell/app/frames/managers/corvel_doc_manager.h"
#include "shell/app/services/product_factories.h"

IMPLEMENT_DYNAMIC(CZCorvelApp, CorvelApp)

CZCorvelApp::CZCorvelApp() : CorvelApp(u"Quillory") {}

CZCorvelApp::~CZCorvelApp() = default;

BOOL CZCorvelApp::InitMain() {
  if (!launchAndAdminister) {
    docManager_.reset(NewCZCorvelDocManager());
    if (!docManager_) return FALSE;
  }
  return CorvelApp::InitMain();
}
