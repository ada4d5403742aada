/*
 * Supplies edit contexts with one set of writing rules, whatever the page, and the page's run
 * manager by checked cast.
 */
#include "engine/edit/contexts/doc_edit_services.h"

#include "engine/document/core/corvel_doc.h"
#include "engine/model/runs/corvel_run_manager.h"
#include "engine/model/tag_rules/html_tag_rules.h"

const HTMLTagRules& DocTagRules(CorvelDoc&) { return WritingTagRules(); }

CorvelRunManager* DocRunManager(CorvelDoc& doc) { return dynamic_cast<CorvelRunManager*>(&doc.GetRunManager()); }
