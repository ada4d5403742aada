// The document of a server model file: a UI document whose scripts describe
// a server language to the program. The program registers no model yet, so
// it behaves as any UI document.
#pragma once

#include "extensions-ui/js_mfc_doc.h"

class ServerModelDoc : public JSMfcDoc {
  DECLARE_DYNCREATE(ServerModelDoc)
};
