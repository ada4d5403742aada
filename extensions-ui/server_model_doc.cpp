/*
 * Lets MFC create a ServerModelDoc from its runtime class.
 */
#include "extensions-ui/server_model_doc.h"

IMPLEMENT_DYNCREATE(ServerModelDoc, JSMfcDoc)
