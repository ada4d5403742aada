#include "shell/app/cz_corvel_app.h"

IMPLEMENT_DYNAMIC(CZCorvelApp, CorvelApp)

CZCorvelApp::CZCorvelApp() : CorvelApp(u"Quillory") {}
