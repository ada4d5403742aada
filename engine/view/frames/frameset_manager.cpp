/*
 * Turns the FRAMESET and FRAME runs of a page into a tree of nodes, and carries later attribute
 * edits between that tree and the markup. Build recurses: a frameset takes its grid from the entry
 * counts of ROWS and COLS and hands each cell the next frame element, while a frame reads its
 * attributes and asks the host for a view. The size lists get their length from the grid, so
 * allocation must come before the sizes are read. OnElementChanged is the entry for edits and
 * either re-reads the attributes in place or clears and rebuilds the node.
 */
#include "engine/view/frames/frameset_manager.h"

#include <algorithm>

#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/run_factory.h"
#include "engine/view/frames/frame_elements.h"
#include "engine/view/frames/frameset_host.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/desktop/html_color.h"
#include "platform/gdi/sys_colors.h"

namespace {

// Edit opcodes whose flags mark an attribute-only change and an edit that
// keeps no views.
constexpr int kAttributeOnlyOpcodeFlag = 0x4;
constexpr int kDropViewsOpcodeFlag = 0x200;

CString AttributeText(Run* element, int attrId) {
  CString text;
  element->GetAttributeInto(attrId, u"", text, false);
  return text;
}

bool HasAttribute(Run* element, int attrId) { return element->GetAttribute(attrId, nullptr, false) != nullptr; }

bool IsFrameElement(const Run* run) {
  return run && run->IsTagged() && (run->tag == TAG_FRAME || run->tag == TAG_FRAMESET);
}

// The next FRAME or FRAMESET after run inside element, walking the tree in
// document order without entering a FRAMESET below element.
Run* NextFrameElement(Run* element, Run* run) {
  Run* next = nullptr;
  if (run == element) {
    next = element->FirstChildRaw();
  } else if (run->tag != TAG_FRAMESET && run->FirstChildRaw()) {
    next = run->FirstChildRaw();
  } else {
    // A nested FRAMESET also ends up here: its frames belong to the grid that its own Build fills,
    // so the walk steps past it. Climbing stops at element, which leaves next null when nothing
    // follows.
    for (Run* up = run; up && up != element; up = up->GetParent()) {
      if ((next = up->NextRaw()) != nullptr) break;
    }
  }
  while (next && !IsFrameElement(next)) {
    if (next->tag != TAG_FRAMESET && next->FirstChildRaw()) {
      next = next->FirstChildRaw();
      continue;
    }
    Run* up = next;
    next = nullptr;
    for (; up && up != element; up = up->GetParent()) {
      if ((next = up->NextRaw()) != nullptr) break;
    }
  }
  return next;
}

// Counts entries by commas, so "100,*" gives 2 and "120,,3*" gives 3. A text without a comma gives
// 0, not 1; "50%" and an empty list therefore look the same, and AllocateGrid relies on that.
int CountEntries(Run* element, int attrId) {
  const CString text = AttributeText(element, attrId);
  int commas = 0;
  for (int at = text.Find(u','); at >= 0; at = text.Find(u',', at + 1)) ++commas;
  return commas == 0 ? 0 : commas + 1;
}

// The frameset colour text: a colour gives its palette-relative value.
bool ParseFrameColor(const CString& text, int& colour) {
  CString copy = text;
  HTMLColor parsed;
  if (!ParseHTMLColor(copy, parsed) || parsed.unset) return false;
  // RGB puts red in the low byte, so "#FF0000" becomes 0x020000FF.
  colour = static_cast<int>(kPaletteRelative | RGB(parsed.red, parsed.green, parsed.blue));
  return true;
}

// YES and NO, and the standard markup's 1 and 0, in any case; -1 otherwise.
int FrameBorderKeyword(const CString& text) {
  CString value = text;
  value.Trim();
  value.MakeUpper();
  if (value == u"YES" || value == u"1") return kFrameBorderYes;
  if (value == u"NO" || value == u"0") return kFrameBorderNo;
  return -1;
}

// Unlike FRAMEBORDER, no digit forms are known here; -1 lets each caller choose its own fallback
// for other text.
int ScrollingKeyword(const CString& text) {
  CString value = text;
  value.Trim();
  value.MakeUpper();
  if (value == u"YES") return kScrollingYes;
  if (value == u"NO") return kScrollingNo;
  if (value == u"AUTO") return kScrollingAuto;
  return -1;
}

}  // namespace

CorvelFramesetManager::CorvelFramesetManager(FramesetViewHost* host, CorvelFramesetManager* parent)
    : host_(host), parent_(parent) {
  Init();
  ready_ = true;
  // A child starts without a colour and with the parent's border values, which its own attributes
  // may then replace. A node without a parent starts from the system button face.
  if (parent) {
    borderColour_ = kNoFrameColor;
    frameBorder_ = parent->frameBorder_;
    borderWidth_ = parent->GetBorderWidth();
  } else {
    borderColour_ = static_cast<int>(GetSysColor(COLOR_BTNFACE));
    frameBorder_ = kFrameBorderInherit;
    borderWidth_ = kDefaultFrameBorderWidth;
  }
}

CorvelFramesetManager::~CorvelFramesetManager() { Clear(false); }

void CorvelFramesetManager::Init() {
  borderWidth_ = kDefaultFrameBorderWidth;
  frameView_ = nullptr;
  frameBorder_ = kFrameBorderInherit;
  scrolling_ = kScrollingAuto;
  borderColour_ = kNoFrameColor;
  layoutRect_ = RECT{0, 0, 0, 0};
  hitRect_ = RECT{0, 0, 0, 0};
}

bool CorvelFramesetManager::IsRootOfView() const { return !parent_ || parent_->host_ != host_; }

bool CorvelFramesetManager::ParentSharesHost() const { return parent_ && parent_->host_ == host_; }

void CorvelFramesetManager::ClearChildren(bool keepViews) {
  for (auto& row : grid_) {
    // Children are cleared by hand first because their destructor clears with keepViews false.
    // After this call their view pointer is null, so destroying them in grid_.clear() releases
    // nothing a second time.
    for (auto& child : row) child->Clear(keepViews);
  }
  grid_.clear();
  rowSizes_.clear();
  columnSizes_.clear();
  rowSplitters_.clear();
  columnSplitters_.clear();
  rows_ = columns_ = 0;
}

// Leaves element_, parent_, the margins and the border width as they are. The node is not ready
// again until AllocateGrid or SetFrameView runs.
void CorvelFramesetManager::Clear(bool keepViews) {
  ClearChildren(keepViews);
  if (frameView_ && host_) host_->ReleaseFrameView(frameView_, keepViews);
  frameView_ = nullptr;
  layoutRect_ = RECT{0, 0, 0, 0};
  hitRect_ = RECT{0, 0, 0, 0};
  frameBorder_ = kFrameBorderInherit;
  scrolling_ = kScrollingAuto;
  isFrameset_ = false;
  ready_ = false;
  borderColour_ = kNoFrameColor;
  // The unset colour turns into the button face for the root of a view, so a cleared root still
  // has a colour to draw with.
  if (IsRootOfView()) SetBorderColor(kNoFrameColor);
}

bool CorvelFramesetManager::BuildFromDocument(CorvelDoc* doc) {
  Run* frameset = doc ? FirstElementWithTag(doc->GetRootRun(), {TAG_FRAMESET}) : nullptr;
  if (!frameset) return false;
  const bool built = Build(frameset, false);
  // Colours and visibility of the splitters are worked out once the whole tree is built, since
  // they depend on the attributes of the cells on both sides.
  ComputeSplitterColors();
  ComputeSplitterVisibility();
  return built;
}

// Returns false for a run that is no frame element, and as soon as a cell fails; the cells built
// up to then stay in the grid.
bool CorvelFramesetManager::Build(Run* element, bool reuseViews) {
  if (!IsFrameElement(element)) return false;
  if (element->tag == TAG_FRAME) {
    element_ = element;
    ReadFrameAttributes(element);
    if (!host_ || !host_->ObtainFrameView(*this, element, reuseViews)) return false;
    // The attributes were read before there was a view, so scrolling and margins are passed on to
    // it now.
    ApplyScrolling();
    SetMargins(marginWidth_, marginHeight_);
    return true;
  }
  // Must be set before AllocateGrid, which may write a new ROWS list to this element.
  element_ = element;
  if (!AllocateGrid(CountEntries(element, ATTR_ROWS), CountEntries(element, ATTR_COLS))) return false;
  ReadFramesetAttributes(element);
  CorvelDoc* doc = host_ ? host_->FramesetDocument() : nullptr;
  Run* child = NextFrameElement(element, element);
  for (int i = 0; i < rows_; ++i) {
    for (int j = 0; j < columns_; ++j) {
      if (!child) {
        if (!doc) return false;
        // The markup has fewer frames than the grid has cells, so a new FRAME is appended to the
        // document for this cell. It becomes the last child, the next search finds nothing, and
        // each further empty cell gets its own.
        child = doc->GetRunFactory().CreateElement(TAG_FRAME, nullptr, nullptr);
        if (!child) return false;
        element->AppendChild(child);
      }
      if (!grid_[i][j]->Build(child, reuseViews)) return false;
      // Cells are filled row by row in document order; frames left over after the last cell are
      // not visited.
      child = NextFrameElement(element, child);
    }
  }
  return true;
}

bool CorvelFramesetManager::AllocateGrid(int rows, int columns) {
  // Neither list has a comma, so there is no grid to split. The element is rewritten to two equal
  // rows, and the host is told that loading changed the page. With only one list given, the other
  // axis gets a single line: 0 and 3 make 1 x 3.
  if (rows == 0 && columns == 0) {
    if (host_) host_->NoteChangedWhileLoading();
    if (element_) element_->SetAttribute(ATTR_ROWS, u"*,*", nullptr);
    rows = 2;
    columns = 1;
  }
  rows = rows < 1 ? 1 : rows;
  columns = columns < 1 ? 1 : columns;
  ClearChildren(false);
  rows_ = rows;
  columns_ = columns;
  grid_.resize(rows);
  for (auto& row : grid_) {
    for (int j = 0; j < columns; ++j) row.push_back(std::make_unique<CorvelFramesetManager>(host_, this));
  }
  FrameSizeEntry unset;
  unset.value = 1;
  unset.unit = kFrameRelative;
  rowSizes_.assign(rows, unset);
  columnSizes_.assign(columns, unset);
  // Splitters lie between lines, so there is one fewer than lines; the counts are at least 1 here,
  // which keeps the size from going negative.
  rowSplitters_.assign(rows - 1, FrameSplitter{});
  columnSplitters_.assign(columns - 1, FrameSplitter{});
  ready_ = true;
  isFrameset_ = true;
  return true;
}

void CorvelFramesetManager::ReadFramesetAttributes(Run* element) {
  CString rows = AttributeText(element, ATTR_ROWS);
  CString columns = AttributeText(element, ATTR_COLS);
  if (rows.IsEmpty()) rows = u"*";
  if (columns.IsEmpty()) columns = u"*";
  // Reads exactly as many entries as the grid has lines, each into its own slot.
  for (int k = 0; k < static_cast<int>(rowSizes_.size()); ++k) ReadFrameSizeEntry(rows, k, rowSizes_[k]);
  for (int k = 0; k < static_cast<int>(columnSizes_.size()); ++k) ReadFrameSizeEntry(columns, k, columnSizes_[k]);
  int width = 0;
  // FRAMESPACING is consulted only when BORDER holds no readable number; a border of 0 counts as
  // read.
  if (ReadFrameNumber(AttributeText(element, ATTR_BORDER), width) ||
      ReadFrameNumber(AttributeText(element, ATTR_FRAMESPACING), width)) {
    borderWidth_ = FrameBorderWidthWithinLimits(width);
  } else {
    borderWidth_ = kDefaultFrameBorderWidth;
  }
  ReadFrameBorder(element);
  ReadBorderColor(element);
}

void CorvelFramesetManager::ReadFrameAttributes(Run* element) {
  ReadFrameBorder(element);
  ReadBorderColor(element);
  SetMarginTexts(AttributeText(element, ATTR_MARGINWIDTH), AttributeText(element, ATTR_MARGINHEIGHT));
  if (!HasAttribute(element, ATTR_SCROLLING)) {
    scrolling_ = kScrollingAuto;
  } else if (const int value = ScrollingKeyword(AttributeText(element, ATTR_SCROLLING)); value >= 0) {
    // A missing SCROLLING means auto, but an unknown word leaves the current value alone.
    scrolling_ = value;
  }
}

void CorvelFramesetManager::ReadFrameBorder(Run* element) {
  // Unknown or missing text keeps the current value, whereas SetFrameBorderText falls back to
  // inherit.
  if (const int value = FrameBorderKeyword(AttributeText(element, ATTR_FRAMEBORDER)); value >= 0) frameBorder_ = value;
}

void CorvelFramesetManager::ReadBorderColor(Run* element) {
  int colour = 0;
  if (ParseFrameColor(AttributeText(element, ATTR_BORDERCOLOR), colour)) SetBorderColor(colour);
}

void CorvelFramesetManager::SetBorderColor(int colour) {
  // Only the root of a view replaces "no colour" with the button face; other nodes keep
  // kNoFrameColor so that a colour can be inherited.
  borderColour_ = colour == kNoFrameColor && IsRootOfView() ? static_cast<int>(GetSysColor(COLOR_BTNFACE)) : colour;
}

void CorvelFramesetManager::SetMargins(int width, int height) {
  marginWidth_ = width;
  marginHeight_ = height;
  // The values are stored in any case, but only an editing view takes them; a null view or one of
  // another class is passed over.
  if (auto* view = dynamic_cast<CorvelView*>(frameView_)) view->SetMarginOverrides(width, height);
}

// Makes the node a frame and marks it ready, even when the view is null.
void CorvelFramesetManager::SetFrameView(CWnd* view) {
  frameView_ = view;
  ready_ = true;
  isFrameset_ = false;
}

bool CorvelFramesetManager::SetFrameBorderText(const CString& text) {
  const int keyword = FrameBorderKeyword(text);
  const int value = keyword < 0 ? kFrameBorderInherit : keyword;
  const bool changed = value != frameBorder_;
  frameBorder_ = value;
  return changed;
}

bool CorvelFramesetManager::SetBorderColorText(const CString& text) {
  int colour = kNoFrameColor;
  // Text that is no colour clears the node's own colour, unlike ReadBorderColor, which would keep
  // it.
  if (!ParseFrameColor(text, colour)) colour = kNoFrameColor;
  const int before = borderColour_;
  SetBorderColor(colour);
  return before != borderColour_;
}

bool CorvelFramesetManager::SetBorderWidthText(const CString& text) {
  if (!isFrameset_) return false;
  int width = 0;
  if (!ReadFrameNumber(text, width)) {
    borderWidth_ = kDefaultFrameBorderWidth;
    return false;
  }
  width = FrameBorderWidthWithinLimits(width);
  const bool changed = width != borderWidth_;
  borderWidth_ = width;
  return changed;
}

bool CorvelFramesetManager::SetMarginTexts(const CString& width, const CString& height) {
  // -1 stands for a margin that is missing or unreadable; width and height are judged separately.
  int w = -1, h = -1;
  if (!ReadFrameNumber(width, w)) w = -1;
  const bool heightRead = ReadFrameNumber(height, h);
  if (!heightRead) h = -1;
  marginWidth_ = w;
  marginHeight_ = h;
  return heightRead;
}

bool CorvelFramesetManager::SetScrollingText(const CString& text) {
  const int keyword = ScrollingKeyword(text);
  const int value = keyword == kScrollingYes || keyword == kScrollingNo ? keyword : kScrollingAuto;
  const bool changed = value != scrolling_;
  scrolling_ = value;
  ApplyScrolling();
  return changed;
}

void CorvelFramesetManager::ApplyScrolling() {
  auto* view = dynamic_cast<CorvelView*>(frameView_);
  if (!view) return;
  // The bar modes of the scroll view are numbered as the attribute's values.
  const int mode = scrolling_ == kScrollingYes  ? CScrollView32::kBarAlways
                   : scrolling_ == kScrollingNo ? CScrollView32::kBarNever
                                                : CScrollView32::kBarWhenNeeded;
  view->SetBarMode(mode);
}

void CorvelFramesetManager::SetRowsCols(const CString& rows, const CString& columns) {
  const CString rowText = rows.IsEmpty() ? CString(u"*") : rows;
  const CString columnText = columns.IsEmpty() ? CString(u"*") : columns;
  // The lists keep their length, so callers must have checked that the new texts fit the present
  // grid.
  for (int k = 0; k < static_cast<int>(rowSizes_.size()); ++k) ReadFrameSizeEntry(rowText, k, rowSizes_[k]);
  for (int k = 0; k < static_cast<int>(columnSizes_.size()); ++k) ReadFrameSizeEntry(columnText, k, columnSizes_[k]);
  needsLayout_ = true;
}

CString CorvelFramesetManager::FormatSizeList(bool isColumn) const {
  return FormatFrameSizeList(isColumn ? columnSizes_ : rowSizes_);
}

void CorvelFramesetManager::WriteRowsCols(Run* element) {
  if (!element) return;
  bool changed = false;
  const auto write = [&](int attrId, const CString& text) {
    // Nothing is written when the attribute already holds this text, so an unchanged list does not
    // mark the document as modified.
    if (AttributeText(element, attrId) == text && (HasAttribute(element, attrId) || text.IsEmpty())) return;
    changed = true;
    if (text.IsEmpty()) {
      element->RemoveAttribute(attrId);
    } else {
      element->SetAttribute(attrId, text, nullptr);
    }
  };
  write(ATTR_ROWS, FormatSizeList(false));
  write(ATTR_COLS, FormatSizeList(true));
  if (changed && host_ && host_->FramesetDocument()) host_->FramesetDocument()->SetModifiedFlag(TRUE);
}

void CorvelFramesetManager::ApplyAttributeList(Run* element) {
  if (!element) return;
  const int oldBorder = frameBorder_;
  const int oldColour = borderColour_;
  ReadFrameBorder(element);
  ReadBorderColor(element);
  // Compared with the values from before the read, so borders are marked only on a real change;
  // the flag is not reset here.
  if (oldBorder != frameBorder_ || oldColour != borderColour_) bordersDirty_ = true;
  if (isFrameset_) {
    SetRowsCols(AttributeText(element, ATTR_ROWS), AttributeText(element, ATTR_COLS));
    SetBorderWidthText(AttributeText(element, ATTR_BORDER));
  } else {
    SetMarginTexts(AttributeText(element, ATTR_MARGINWIDTH), AttributeText(element, ATTR_MARGINHEIGHT));
    SetScrollingText(AttributeText(element, ATTR_SCROLLING));
    attributesChanged_ = true;
  }
}

void CorvelFramesetManager::OnElementChanged(Run* element, int opcodeFlags) {
  if (!element) return;
  // Attributes are read in place only while the grid keeps its shape.
  const int rows = CountEntries(element, ATTR_ROWS);
  const int columns = CountEntries(element, ATTR_COLS);
  // A missing list counts as one line: with only COLS="100,*" the counts 0 and 2 match a 1 x 2
  // grid. If both are 0 the node is rebuilt, so that AllocateGrid can supply its default rows.
  const bool sameGrid = (rows || columns) && std::max(rows, 1) == rows_ && std::max(columns, 1) == columns_;
  if ((opcodeFlags & kAttributeOnlyOpcodeFlag) && isFrameset_ && sameGrid) {
    ApplyAttributeList(element);
    return;
  }
  // Views may go with the old tree, and nested trees with them.
  if (host_ && Contains(host_->GetSelectedNode(), true)) host_->SetSelectedNode(nullptr);
  const bool keepViews = (opcodeFlags & kDropViewsOpcodeFlag) == 0;
  CorvelFramesetManager* parent = parent_;
  Clear(keepViews);
  parent_ = parent;
  // The same flag serves both steps: views released for keeping by Clear may be handed out again
  // by the host during Build.
  Build(element, keepViews);
  if (host_) host_->SetSelectedNode(this);
  needsLayout_ = true;
}
