/*
 * Overwrites the caller's string with the fixed product name literal.
 */
#include "shell/dialogs/base/product_name.h"

void GetProductName(CString& out) { out = u"Quillory"; }
