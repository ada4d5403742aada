/*
 * Looks up a document's tag rules and run manager.
 */
#include "engine/edit/doc_edit_services.h"

#include "engine/document/corvel_doc.h"
#include "engine/markup/html_tag_rules.h"
#include "engine/model/corvel_run_manager.h"

const HTMLTagRules& DocTagRules(CorvelDoc&) { return WritingTagRules(); }

// Null when the document's manager is of another type.
CorvelRunManager* DocRunManager(CorvelDoc& doc) { return dynamic_cast<CorvelRunManager*>(&doc.GetRunManager()); }
