#include "shell/app/cz_corvel_app.h"

#include "shell/app/frames/managers/corvel_doc_manager.h"

IMPLEMENT_DYNAMIC(CZCorvelApp, CorvelApp)

CZCorvelApp::CZCorvelApp() : CorvelApp(u"Quillory") {}

CZCorvelApp::~CZCorvelApp() = default;

BOOL CZCorvelApp::InitMain() {
  if (!launchAndAdminister) docManager_ = std::make_unique<CZCorvelDocManager>();
  return CorvelApp::InitMain();
}
