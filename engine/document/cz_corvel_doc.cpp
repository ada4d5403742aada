/*
 * Implements the MFC run-time class support that lets the framework create CZCorvelDoc
 * dynamically.
 */
#include "engine/document/cz_corvel_doc.h"

IMPLEMENT_DYNCREATE(CZCorvelDoc, CorvelDoc)
