/*
 * Collects a tree's lines and holds back at most one line move until the lines are read: GetLines
 * commits it, and GetText reads through GetLines.
 */
#include "script/api/application/trees/tree_builder.h"

#include <string>

#include "foundation/strings/xml_entities.h"

Run* AbstractTreeBuilder::FindNode(const CString& id) const {
  const auto found = nodes_.find(std::u16string(id.View()));
  return found == nodes_.end() ? nullptr : found->second;
}

bool AbstractTreeBuilder::GetText(CString& out) {
  out.Empty();
  for (const CString& line : GetLines()) out += line;
  // Tells whether there are lines, not whether the text is empty.
  return !lines_.empty();
}

void AbstractTreeBuilder::SetNode(const CString& id, Run* node) { nodes_[std::u16string(id.View())] = node; }

void AbstractTreeBuilder::CommitMove() {
  if (!movePending_) return;
  // Cleared before the range check, so a move that can't be done is dropped and not tried again.
  movePending_ = false;
  if (moveTarget_ < 0 || moveSource_ < 0 || moveSource_ >= static_cast<int>(lines_.size())) return;
  const CString line = lines_[moveSource_];
  lines_.erase(lines_.begin() + moveSource_);
  // Counted after the marked line is gone and held to the end: with three lines, source 2 and
  // target 2, two remain and the line goes back to index 2.
  const size_t at = std::min(lines_.size(), static_cast<size_t>(moveTarget_) + 2);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line);
}

CString AbstractTreeBuilder::FormatKeys(const CString& keys, std::u16string_view mode) {
  CString text = keys;
  if (mode == u"display") {
    text.Replace(u"Cmd", u"Ctrl");
    text.Replace(u"Opt", u"Alt");
  } else if (mode == u"store") {
    text.Replace(u"Ctrl", u"Cmd");
    text.Replace(u"Alt", u"Opt");
  }
  return text;
}

const std::vector<CString>& AbstractTreeBuilder::GetLines() {
  CommitMove();
  return lines_;
}

void AbstractTreeBuilder::MarkLastLineForMove() {
  moveSource_ = static_cast<int>(lines_.size()) - 1;
  movePending_ = true;
}

void AbstractTreeBuilder::SetMoveTarget(int index) {
  // The last line is fixed now; lines added later don't shift the target.
  moveTarget_ = index == -1 ? static_cast<int>(lines_.size()) - 1 : index;
}

CString TreeAttributeText(const CString& value) {
  CString text;
  EscapeXMLEntities(value, text);
  return text;
}
