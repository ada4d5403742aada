// What the document operations of the edit contexts take from a page: the
// program's markup tag rules and the page's run manager.
#pragma once

class CorvelDoc;
class CorvelRunManager;
class HTMLTagRules;

const HTMLTagRules& DocTagRules(CorvelDoc& doc);
// Null for a page whose run manager is not the program's.
CorvelRunManager* DocRunManager(CorvelDoc& doc);
