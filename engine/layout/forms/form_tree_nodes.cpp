/*
 * Reads a tree element's runs into plain column and row lists for the tree view. Rows come out
 * parent before child, so parentRow points to a smaller index and TreeRowShows can climb those
 * links to the top.
 */
#include "engine/layout/forms/form_tree_nodes.h"

#include "engine/layout/forms/form_item_kind.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"

namespace {

bool IsTreeTag(Run* run, int tag) { return run && run->IsTagged() && run->tag == tag; }

void AddNodes(Run* parent, int depth, int parentRow, std::vector<FormTreeRow>& rows) {
  for (Run* child = parent->GetFirstChild(); child; child = child->GetNextSibling()) {
    // A child that is no node is passed over together with whatever is nested in it.
    if (!IsTreeTag(child, TAG_QV_TREENODE)) continue;
    FormTreeRow row;
    row.node = child;
    row.depth = depth;
    row.parentRow = parentRow;
    const char16_t* value = child->GetAttribute(ATTR_VALUE, nullptr, false);
    if (value) row.cells = SplitTreeNodeValue(CString(value));
    const char16_t* selected = child->GetAttribute(ATTR_SELECTED, nullptr, false);
    row.selected = selected && *selected;
    const char16_t* state = child->GetAttribute(ATTR_STATE, nullptr, false);
    row.expanded = state && *state && !FormTextIs(state, u"collapsed");
    const int icon = FormAttrInt(child, ATTR_ICON, -1);
    row.icon = icon >= 0 && icon <= 2 ? icon : -1;
    // The row goes in before its children, so its index is size - 1 and can be handed down as
    // their parentRow.
    rows.push_back(row);
    AddNodes(child, depth + 1, static_cast<int>(rows.size()) - 1, rows);
  }
}

}  // namespace

std::vector<FormTreeColumn> CollectTreeColumns(Run* tree) {
  std::vector<FormTreeColumn> columns;
  Run* at = tree ? tree->GetFirstChild() : nullptr;
  while (at) {
    if (IsTreeTag(at, TAG_QV_TREECOLUMN)) {
      FormTreeColumn c;
      const int w = FormAttrInt(at, ATTR_WIDTH, 0);
      // A missing or zero WIDTH becomes 50, -1 stays, and anything lower, such as -7, becomes -1.
      c.width = w == 0 ? 50 : (w < -1 ? -1 : w);
      if (const char16_t* align = at->GetAttribute(ATTR_ALIGN, nullptr, false)) {
        if (*align && FormIsLeadingPart(align, u"right"))
          c.align = 2;
        else if (*align && FormIsLeadingPart(align, u"center"))
          c.align = 1;
      }
      c.title = at->GetAttribute(ATTR_VALUE, u"", false);
      columns.push_back(c);
    }
    if (Run* child = at->GetFirstChild()) {
      at = child;
      continue;
    }
    while (at && at != tree && !at->GetNextSibling()) at = at->GetParent();
    // The climb stops at tree, so the control's own siblings are not walked.
    at = at && at != tree ? at->GetNextSibling() : nullptr;
  }
  return columns;
}

std::vector<CString> SplitTreeNodeValue(const CString& value) {
  std::vector<CString> cells;
  int from = 0;
  const int n = value.GetLength();
  // For "|a||b|" the cells are "", "a", "" and "b": after the last bar from is 6, equal to the
  // length, and the loop ends without a fifth cell.
  while (from < n) {
    const int bar = value.Find(u'|', from);
    if (bar < 0) {
      cells.push_back(value.Mid(from));
      break;
    }
    cells.push_back(value.Mid(from, bar - from));
    from = bar + 1;
  }
  return cells;
}

std::vector<FormTreeRow> CollectTreeRows(Run* tree) {
  std::vector<FormTreeRow> rows;
  if (tree) AddNodes(tree, 0, -1, rows);
  return rows;
}

// The row's own expanded flag plays no part, and a top row, with parentRow -1, shows. index must
// lie within rows.
bool TreeRowShows(const std::vector<FormTreeRow>& rows, int index) {
  for (int p = rows[static_cast<size_t>(index)].parentRow; p >= 0; p = rows[static_cast<size_t>(p)].parentRow)
    if (!rows[static_cast<size_t>(p)].expanded) return false;
  return true;
}
