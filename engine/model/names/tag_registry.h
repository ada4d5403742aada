// The tag registry: tag names to ids and back. Built-in names come from a
// compiled table; every other name gets a run-time id on first sight.
#pragma once

#include "engine/model/names/tag_ids.h"
#include "platform/base/strings/cstring.h"

// The built-in name below 276, the registered name for run-time ids, null
// otherwise.
const char16_t* TagIdToName(CORVEL_TAG_ID id);
// Every name gets an id: a template or instance tag (149 to 166) is taken for
// its built-in id only when written exactly as built in.
CORVEL_TAG_ID TagNameToId(const char16_t* name, bool caseSensitive);
// The name the markup writer uses.
const char16_t* TagIdToWriteName(CORVEL_TAG_ID id);
void GetUpperCaseTagName(CString& out, CORVEL_TAG_ID id);

bool IsKnownTagName(const char16_t* name);
inline bool IsTemplateTagId(CORVEL_TAG_ID id) { return id >= TAG_QVTEMPLATE_EDITABLE && id <= TAG_QVTEMPLATE_REPEAT; }
// The server data-list template tags (item, header, footer, ...).
inline bool IsDataListTemplateTag(CORVEL_TAG_ID id) {
  return id == TAG_ALTERNATINGITEMTEMPLATE || id == TAG_EDITITEMTEMPLATE || id == TAG_FOOTERTEMPLATE ||
         id == TAG_HEADERTEMPLATE || id == TAG_ITEMTEMPLATE || id == TAG_SELECTEDITEMTEMPLATE ||
         id == TAG_SEPARATORTEMPLATE;
}
inline bool IsInstanceTagId(CORVEL_TAG_ID id) {
  return id >= TAG_QVTINSTANCE_EDITABLE && id <= TAG_QVTINSTANCE_REPEATENTRY;
}
// The name begins with "qv:", "qvtemplate:" or "qvtinstance:", case ignored.
bool IsPrivateTagId(CORVEL_TAG_ID id);
// The name has at least three characters and begins with the application
// server's prefix BQ, case ignored.
bool IsAppServerTagId(CORVEL_TAG_ID id);
bool TagHasLibraryText(CORVEL_TAG_ID id, bool include143);

// A -1-ended id list in the "_Utility_TagItem" pool from a comma list (empty
// names skipped, names registered when new); null when the pool has no
// memory.
int* ParseTagIdList(const char16_t* commaList);

// Empties the run-time part; called while the application shuts down.
void ResetTagRegistry();
