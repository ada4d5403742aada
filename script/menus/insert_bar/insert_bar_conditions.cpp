/*
 * Evaluates the keyword conditions against one cached set of facts, held in a function-local
 * static that the functions here share. RefreshConditionState fills the set from the frame's
 * callbacks and the current script document, and InvalidateConditionState marks it stale.
 * EvaluateCondition reads whatever is cached without checking freshness, so a caller must refresh
 * first when ConditionStateIsFresh returns false. ParseViewGatingFlags needs no facts: it sorts
 * the same keywords by the kind of change that can alter them.
 */
#include "script/menus/insert_bar/insert_bar_conditions.h"

#include <functional>

#include "engine/document/core/corvel_doc.h"
#include "engine/edit/commands/selection_command.h"
#include "script/runtime/js_interp.h"

namespace {

struct ConditionFacts {
  bool fresh = false;
  bool designView = false;
  bool layoutMode = false;
  bool expandedTables = false;
  bool isTemplate = false;
  bool canInsertRow = false;
  bool canInsertColumn = false;
  // Nothing in the program names a server model, so it stays empty.
  CString serverModel;
};

ConditionFacts& Facts() {
  static ConditionFacts facts;
  return facts;
}

bool Ask(bool (*source)()) { return source && source(); }

bool KeywordHolds(const CString& keyword) {
  const ConditionFacts& f = Facts();
  auto is = [&](const char16_t* name) { return keyword.CompareNoCase(name) == 0; };
  auto modelHas = [&](const char16_t* part) { return f.serverModel.Find(part) >= 0; };
  if (is(u"_VIEW_CODE")) return false;
  if (is(u"_VIEW_DESIGN")) return f.designView;
  if (is(u"_VIEW_LAYOUT")) return f.layoutMode;
  if (is(u"_VIEW_EXPANDED_TABLES")) return f.expandedTables;
  if (is(u"_FILE_TEMPLATE")) return f.isTemplate;
  if (is(u"_TABLE_CAN_INSERT_ROW")) return f.canInsertRow;
  if (is(u"_TABLE_CAN_INSERT_COLUMN")) return f.canInsertColumn;
  if (is(u"_SERVERMODEL_ALL")) return !f.serverModel.IsEmpty();
  // The trailing space keeps "ASP.NET" models from counting as ASP.
  if (is(u"_SERVERMODEL_ASP")) return modelHas(u"ASP ");
  if (is(u"_SERVERMODEL_ASPNET")) return modelHas(u"ASP.NET");
  if (is(u"_SERVERMODEL_JSP")) return modelHas(u"JSP");
  if (is(u"_SERVERMODEL_PHP")) return modelHas(u"PHP");
  if (is(u"_SERVERMODEL_BQML") || is(u"_SERVERMODEL_BQML_ZR")) return modelHas(u"Brimstack");
  if (is(u"_SERVERMODEL_BQML_VX4")) return false;
  // An unknown keyword holds, so "_FOO" never blocks a text while "!_FOO" always fails it.
  return true;
}

// Calls visit with each trimmed, non-empty keyword of the text.
void ForEachKeyword(const CString& text, const std::function<void(const CString&)>& visit) {
  int start = 0;
  while (start <= text.GetLength()) {
    int comma = text.Find(u',', start);
    // The last keyword has no comma after it, so the text's length stands in for one. For "a,b"
    // start goes 0, 2, 4, and 4 ends the loop.
    if (comma < 0) comma = text.GetLength();
    CString keyword = text.Mid(start, comma - start);
    keyword.Trim();
    if (!keyword.IsEmpty()) visit(keyword);
    start = comma + 1;
  }
}

}  // namespace

InsertBarFactSources& GetInsertBarFactSources() {
  static InsertBarFactSources sources;
  return sources;
}

bool DesignViewIsActive() { return Ask(GetInsertBarFactSources().designViewActive); }

bool LayoutModeIsActive() { return Ask(GetInsertBarFactSources().layoutMode); }

void RefreshConditionState() {
  const InsertBarFactSources& s = GetInsertBarFactSources();
  ConditionFacts& f = Facts();
  // Everything goes back to false first, because the table facts below are set only in design view
  // and would otherwise survive from an earlier document.
  f = ConditionFacts();
  f.layoutMode = Ask(s.layoutMode);
  f.expandedTables = Ask(s.expandedTablesMode);
  f.designView = Ask(s.designViewActive);
  CorvelDoc* document = GetJSCurrentDocument();
  f.isTemplate = document && document->IsTemplate();
  if (document && f.designView) {
    RunRange selection;
    document->GetSelection(&selection);
    SelectionCommand table(*document);
    f.canInsertRow = selection.type != 0 && table.CanInsertTableRows(selection);
    f.canInsertColumn = selection.type != 0 && table.CanInsertTableColumns(selection);
  }
  f.fresh = true;
}

// Only the flag changes; the old facts stay readable until the next refresh.
void InvalidateConditionState() { Facts().fresh = false; }

bool ConditionStateIsFresh() { return Facts().fresh; }

bool EvaluateCondition(const CString& text) {
  bool holds = true;
  ForEachKeyword(text, [&](const CString& keyword) {
    // ForEachKeyword passes no empty keyword, so the first character exists. The second trim
    // allows "! _VIEW_DESIGN".
    const bool negated = keyword[0] == u'!';
    CString name = negated ? keyword.Mid(1) : keyword;
    name.Trim();
    // A plain keyword fails when it is false, a negated one when it is true. Later keywords cannot
    // set the result back to true.
    if (KeywordHolds(name) == negated) holds = false;
  });
  return holds;
}

int ParseViewGatingFlags(const CString& text) {
  int flags = 0;
  ForEachKeyword(text, [&](const CString& keyword) {
    CString upper = keyword;
    upper.MakeUpper();
    // Searching inside the keyword makes a leading '!' harmless.
    // "_VIEW_DESIGN,!_TABLE_CAN_INSERT_ROW" gives 4 | 1 = 5.
    if (upper.Find(u"_VIEW_CODE") >= 0 || upper.Find(u"_VIEW_DESIGN") >= 0 || upper.Find(u"_VIEW_LAYOUT") >= 0 ||
        upper.Find(u"_VIEW_EXPANDED_TABLES") >= 0) {
      flags |= kGatesOnView;
    } else if (upper.Find(u"_FILE_TEMPLATE") >= 0 || upper.Find(u"_TABLE_") >= 0) {
      flags |= kGatesOnDocument;
    } else if (upper.Find(u"_SERVERMODEL_") >= 0) {
      flags |= kGatesOnServerModel;
    }
  });
  return flags;
}
