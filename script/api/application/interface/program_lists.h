// The program's lists that dynamic menus and list natives show: the titles
// of the open documents, the loaded translators' names and the recent
// files as file URLs.
#pragma once

#include "platform/base/collections/afxcoll.h"

// In the frame manager's order.
void GetOpenDocumentTitles(CStringArray& titles);
// The translators are loaded first.
void GetTranslatorNames(CStringArray& names);
// From the first entry up to the first missing one; empty entries are left
// out.
void GetRecentFileURLs(CStringArray& urls);
