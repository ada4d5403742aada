/*
 * Runs the Win32 tree view control on top of a QTreeWidget. Window messages arrive in Handle,
 * which changes a tree of TreeNode records first and then mirrors the change into the Qt rows;
 * mouse, key, edit and paint events travel the other way, from the widget through the control to
 * the owner as notifications. The node tree holds the truth about order, state and selection, and
 * a node's address serves as its item handle. The flag syncing_ marks changes the control makes to
 * the widget itself, so that they don't come back as user selections. Without a host there is no
 * widget, and the node tree still answers messages.
 */
#include "platform/commctrl/tree_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>
#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/base/strings/ascii_case.h"
#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"
#include "platform/commctrl/item_delegate.h"
#include "platform/win/input/window_input.h"

namespace pl {

namespace {

// One tree item. The control owns the nodes through live_; parent, kids and qt are plain links, so
// deleting a node frees neither its children nor its row, and DeleteNode has to see to both.
struct TreeNode {
  std::u16string text;
  bool textCallback = false;
  int image = 0;
  int selectedImage = 0;
  UINT state = 0;
  LPARAM lParam = 0;
  // Kept apart from the real kids, so that an owner can announce children before it inserts them.
  // It counts only once childrenSet is true.
  int children = 0;  // cChildren as set: 0, 1 or I_CHILDRENCALLBACK
  bool childrenSet = false;
  TreeNode* parent = nullptr;
  std::vector<TreeNode*> kids;
  QTreeWidgetItem* qt = nullptr;
};

// The handle is the node's address and a null node gives a null handle, so lookups can pass their
// result straight through. Live is the way back, as it checks the address first.
HTREEITEM ToHandle(TreeNode* node) { return reinterpret_cast<HTREEITEM>(node); }

// Orders by folded characters, then by length: "ab" and "abc" agree on the first two, so the
// shorter sorts first and the result is -1. Returns 0 for texts that differ only in what FoldAscii
// folds.
int TreeCompareText(const std::u16string& a, const std::u16string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

class TreeViewControl;

// Turns raw Qt events into calls on the control. Where a handler returns without calling the
// QTreeWidget version, Qt's own reaction to that event is left out on purpose of the control's
// state.
class TreeWidget : public QTreeWidget {
 public:
  TreeWidget(TreeViewControl* owner, QWidget* parent) : QTreeWidget(parent), owner_(owner) {}
  // The button zone is the strip one indentation wide just left of the item's rectangle. With the
  // rectangle starting at 40 and an indentation of 20, x from 20 to 39 hits. The point is in
  // viewport coordinates.
  bool OnButton(QTreeWidgetItem* item, QPoint at) const {
    const QRect rect = visualItemRect(item);
    return at.x() < rect.left() && at.x() >= rect.left() - indentation();
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Not owned. The control deletes this widget in its destructor, so the pointer stays good for
  // the widget's life.
  TreeViewControl* owner_;
  // Where the last press happened, in viewport coordinates; a drag is measured from here and
  // reported for the item at this point.
  QPoint pressPoint_;
  Qt::MouseButton pressButton_ = Qt::NoButton;
  // Set once the owner has heard of a drag, so that one press gives at most one drag notification
  // and its release gives no click.
  bool dragSent_ = false;
};

// Keeps the node tree and the widget in step. Select and Expand are the shared gates for messages
// and user input alike: they ask the owner, update the node state, then the row, and then report
// the change.
class TreeViewControl : public CommonControl {
 public:
  // The root counts as expanded from the start. It is a member and is not entered in live_, so
  // Live doesn't return it and each message that accepts TVI_ROOT has to test for it.
  explicit TreeViewControl(HWND hwnd) : CommonControl(hwnd) { root_.state = TVIS_EXPANDED; }
  ~TreeViewControl() override;
  void Created() override;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Reads the node address that InsertItem stored in the row. A null item gives null, which lets
  // callers pass the result of itemAt or itemBelow unchecked.
  TreeNode* NodeOf(QTreeWidgetItem* item) const {
    return item ? reinterpret_cast<TreeNode*>(item->data(0, Qt::UserRole + 1).value<quintptr>()) : nullptr;
  }
  // Looks the address up without dereferencing it, so a handle whose node has been deleted, or a
  // special value such as TVI_ROOT, yields null instead of a bad read.
  TreeNode* Live(HTREEITEM h) const {
    auto* node = reinterpret_cast<TreeNode*>(h);
    return live_.count(node) ? node : nullptr;
  }
  bool HasChildren(const TreeNode* node) const;
  bool Expand(TreeNode* node, UINT code, bool byUser);
  bool Select(TreeNode* node, UINT action);
  void NotifyMouse(UINT code);
  void BeginDrag(QTreeWidgetItem* item, QPoint at, bool right);
  bool KeyNotify(QKeyEvent* event);
  TreeNode* Caret() const { return caret_; }
  DWORD StyleBits() const { return Style(); }
  // Position of the viewport inside the widget. Qt's item rectangles and mouse points are relative
  // to the viewport, while the owner gets control coordinates: add this on the way out, subtract
  // it on the way in.
  QPoint ViewportOffset() const { return tree_ ? tree_->viewport()->mapTo(tree_, QPoint(0, 0)) : QPoint(); }
  // Custom draw of a paint pass: the owner is asked before it and, when it
  // wants, before each item.
  void StartPaint();
  void EndPaint();
  bool PaintItem(QPainter* painter, QStyleOptionViewItem& option, const QModelIndex& index);

 private:
  HTREEITEM InsertItem(const TVINSERTSTRUCTW& insert);
  void DeleteNode(TreeNode* node);
  BOOL DeleteItem(HTREEITEM h);
  BOOL SetItem(const TVITEMW& item);
  BOOL GetItem(TVITEMW& item) const;
  void FillItem(TreeNode* node);
  std::u16string TextOfNode(TreeNode* node) const;
  TVITEMW Describe(TreeNode* node) const;
  HTREEITEM NextItem(HTREEITEM h, UINT code) const;
  void SortChildren(TreeNode* parent, bool recurse, PFNTVCOMPARE compare, LPARAM data);
  void PlaceChildren(TreeNode* parent);
  BOOL ItemRect(HTREEITEM h, bool textOnly, RECT* rect) const;
  HTREEITEM HitTest(TVHITTESTINFO& info) const;
  void SetDropHilite(TreeNode* node);

  TreeNode root_;
  // Holds every inserted node and owns it. It serves as the handle check, as the item count and as
  // the list the destructor frees.
  std::unordered_set<TreeNode*> live_;
  // The selected node, or null. Select moves it together with the TVIS_SELECTED bit, and
  // DeleteNode clears it so that it can't point to freed memory.
  TreeNode* caret_ = nullptr;
  TreeNode* drop_ = nullptr;
  HIMAGELIST images_ = nullptr;
  HIMAGELIST stateImages_ = nullptr;
  TreeWidget* tree_ = nullptr;
  ItemDelegate* delegate_ = nullptr;
  // True while the control itself changes the widget. The currentItemChanged handler then returns
  // at once, which prevents a second round of selection notifications.
  bool syncing_ = false;
  // The owner's answer for the paint pass under way. Outside a pass it is CDRF_DODEFAULT, so
  // PaintItem asks nothing then.
  LRESULT paintAnswer_ = CDRF_DODEFAULT;
};

TreeViewControl::~TreeViewControl() {
  // The widget goes first, telling the control nothing on the way.
  syncing_ = true;
  // Deleting the widget also deletes its rows, so the qt pointers dangle from here on. The loop
  // below only frees the nodes and doesn't touch them.
  delete Inner();
  for (TreeNode* node : live_) delete node;
}

// Builds the widget and wires its callbacks. Without a host tree_ stays null, which is why the
// other methods test it. Styles are read here once, except those that FillItem and BeginDrag look
// up again.
void TreeViewControl::Created() {
  QWidget* host = Host();
  if (!host) return;
  tree_ = new TreeWidget(this, host);
  // Top-level rows go under Qt's invisible root, so InsertItem and PlaceChildren can treat the
  // root like any other parent.
  root_.qt = tree_->invisibleRootItem();
  const DWORD style = Style();
  tree_->setHeaderHidden(true);
  tree_->setColumnCount(1);
  // Qt must not expand rows on user input by itself: expansion has to pass through Expand, where
  // the owner can refuse it and TVIS_EXPANDED is kept. Calls to setExpanded still work.
  tree_->setItemsExpandable(false);
  tree_->setExpandsOnDoubleClick(false);
  tree_->setRootIsDecorated((style & TVS_LINESATROOT) != 0);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setEditTriggers((style & TVS_EDITLABELS)
                             ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                             : QAbstractItemView::NoEditTriggers);
  delegate_ = new ItemDelegate(tree_);
  tree_->setItemDelegate(delegate_);
  // The owner may veto the edit: a nonzero answer to TVN_BEGINLABELEDIT makes this return false.
  // The text is held in a local because the notification only carries a pointer to it.
  delegate_->beginEdit = [this](const QModelIndex& index) {
    TreeNode* node = NodeOf(tree_->itemFromIndex(index));
    if (!node) return false;
    NMTVDISPINFOW info{};
    info.item = Describe(node);
    const std::u16string text = TextOfNode(node);
    info.item.mask |= TVIF_TEXT;
    info.item.pszText = const_cast<LPWSTR>(text.c_str());
    return Notify(info.hdr, TVN_BEGINLABELEDITW) == 0;
  };
  // Here the answer means the opposite of the one at the start: nonzero accepts the new text. A
  // cancelled edit arrives as an empty optional and is reported with a null pszText, and the node
  // then keeps its text whatever the answer.
  delegate_->endEdit = [this](const QModelIndex& index, const std::optional<std::u16string>& text) {
    TreeNode* node = NodeOf(tree_->itemFromIndex(index));
    if (!node) return false;
    NMTVDISPINFOW info{};
    info.item = Describe(node);
    std::u16string copy = text.value_or(std::u16string());
    info.item.mask |= TVIF_TEXT;
    info.item.pszText = text ? copy.data() : nullptr;
    // Room for the terminator is counted, so "abc" gives 4.
    info.item.cchTextMax = static_cast<int>(copy.size()) + 1;
    const bool accepted = Notify(info.hdr, TVN_ENDLABELEDITW) != 0;
    if (!text || !accepted) return false;
    node->text = copy;
    // Text the user has typed replaces a callback text, so the owner is no longer asked for it.
    node->textCallback = false;
    return true;
  };
  // Catches selection changes that Qt makes by itself, from a click or the arrow keys. Qt has
  // already moved when this runs, so if Select reports a refusal the previous row is put back
  // under syncing_.
  QObject::connect(tree_, &QTreeWidget::currentItemChanged, tree_,
                   [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                     if (syncing_) return;
                     // A mouse button held down at this moment is taken as the sign of a mouse
                     // selection; anything else counts as the keyboard.
                     const UINT action = QApplication::mouseButtons() != Qt::NoButton ? TVC_BYMOUSE : TVC_BYKEYBOARD;
                     if (!Select(NodeOf(current), action)) {
                       syncing_ = true;
                       tree_->setCurrentItem(previous);
                       syncing_ = false;
                     }
                   });
  delegate_->customPaint = [this](QPainter* painter, QStyleOptionViewItem& option, const QModelIndex& index) {
    return PaintItem(painter, option, index);
  };
  Embed(tree_);
}

// Asks the owner once per paint pass what it wants to hear. The answer's bits steer the pass:
// CDRF_NOTIFYITEMDRAW turns on PaintItem and CDRF_NOTIFYPOSTPAINT the call in EndPaint.
void TreeViewControl::StartPaint() {
  const QRect client(QPoint(0, 0), tree_->size());
  DrawSurface surface(client, Qt::white);
  NMTVCUSTOMDRAW draw{};
  draw.nmcd.hdc = surface.Dc();
  draw.nmcd.rc = ToRect(client);
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  paintAnswer_ = Notify(draw.nmcd.hdr, NM_CUSTOMDRAW);
}

void TreeViewControl::EndPaint() {
  if (paintAnswer_ & CDRF_NOTIFYPOSTPAINT) {
    const QRect client(QPoint(0, 0), tree_->size());
    DrawSurface surface(client, Qt::white);
    NMTVCUSTOMDRAW draw{};
    draw.nmcd.hdc = surface.Dc();
    draw.nmcd.rc = ToRect(client);
    draw.nmcd.dwDrawStage = CDDS_POSTPAINT;
    Notify(draw.nmcd.hdr, NM_CUSTOMDRAW);
  }
  // Forget the answer, so that an item drawn outside a paint pass isn't offered to the owner.
  paintAnswer_ = CDRF_DODEFAULT;
}

// Offers one item to the owner before it is drawn. True means the owner's picture has been painted
// and the item is done; false lets normal drawing go on with whatever was changed in option.
bool TreeViewControl::PaintItem(QPainter* painter, QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!(paintAnswer_ & CDRF_NOTIFYITEMDRAW)) return false;
  TreeNode* node = NodeOf(tree_->itemFromIndex(index));
  if (!node) return false;
  int level = 0;
  // Counts the ancestors below the hidden root: a top-level item has level 0, its child level 1.
  for (TreeNode* up = node->parent; up && up != &root_; up = up->parent) ++level;
  const bool selected = (node->state & TVIS_SELECTED) != 0;
  const QColor back = selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Base);
  const QColor fore = selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
  // The owner gets the row in control coordinates, while the painter works in viewport ones; that
  // is why the image is later drawn at option.rect and not at row.
  const QRect row = option.rect.translated(ViewportOffset());
  DrawSurface surface(row, back);
  NMTVCUSTOMDRAW draw{};
  draw.nmcd.hdc = surface.Dc();
  draw.nmcd.rc = ToRect(row);
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  draw.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(node);
  draw.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (node == caret_ ? CDIS_FOCUS : 0);
  draw.nmcd.lItemlParam = node->lParam;
  draw.iLevel = level;
  const COLORREF foreRef =
      RGB(static_cast<BYTE>(fore.red()), static_cast<BYTE>(fore.green()), static_cast<BYTE>(fore.blue()));
  const COLORREF backRef =
      RGB(static_cast<BYTE>(back.red()), static_cast<BYTE>(back.green()), static_cast<BYTE>(back.blue()));
  draw.clrText = foreRef;
  draw.clrTextBk = backRef;
  const LRESULT answer = Notify(draw.nmcd.hdr, NM_CUSTOMDRAW);
  if (answer & CDRF_SKIPDEFAULT) {
    painter->drawImage(option.rect.topLeft(), surface.Image());
    return true;
  }
  // Only a colour the owner has changed is applied, so an untouched one keeps its palette value.
  // Both text roles are set because a selected row uses HighlightedText and others use Text.
  if (draw.clrText != foreRef) {
    const QColor text(GetRValue(draw.clrText), GetGValue(draw.clrText), GetBValue(draw.clrText));
    option.palette.setColor(QPalette::Text, text);
    option.palette.setColor(QPalette::HighlightedText, text);
  }
  if (draw.clrTextBk != backRef && draw.clrTextBk != CLR_NONE) {
    option.backgroundBrush =
        QBrush(QColor(GetRValue(draw.clrTextBk), GetGValue(draw.clrTextBk), GetBValue(draw.clrTextBk)));
    // A row still marked as selected would be painted with the highlight colour, hiding the
    // background the owner asked for.
    option.state &= ~QStyle::State_Selected;
  }
  return false;
}

// Real children win; otherwise the declared value decides. Any nonzero value counts, so
// I_CHILDRENCALLBACK is treated as having children.
bool TreeViewControl::HasChildren(const TreeNode* node) const {
  if (!node->kids.empty()) return true;
  return node->childrenSet && node->children != 0;
}

// For a callback text the owner is asked on each call. It may fill the buffer or point pszText at
// a string of its own, so the result is read through pszText and not from the buffer.
std::u16string TreeViewControl::TextOfNode(TreeNode* node) const {
  if (!node->textCallback) return node->text;
  char16_t buffer[260] = {};
  NMTVDISPINFOW info{};
  info.item.mask = TVIF_TEXT;
  info.item.hItem = ToHandle(node);
  info.item.pszText = buffer;
  info.item.cchTextMax = 260;
  info.item.lParam = node->lParam;
  Notify(info.hdr, TVN_GETDISPINFOW);
  return TextOf(info.item.pszText);
}

// Snapshot of a node for notifications, without its text. A null node gives an item of zeros,
// which is how Select reports "no item" on either side.
TVITEMW TreeViewControl::Describe(TreeNode* node) const {
  TVITEMW item{};
  if (!node) return item;
  item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = ToHandle(node);
  item.state = node->state;
  item.stateMask = 0xFFFF;
  item.lParam = node->lParam;
  item.iImage = node->image;
  item.iSelectedImage = node->selectedImage;
  return item;
}

// Rewrites the row from the node, so call it after any change to text, state, images or children.
// The root has no row and is skipped.
void TreeViewControl::FillItem(TreeNode* node) {
  if (!node->qt || node == &root_) return;
  // The old value is put back at the end instead of false, so a caller that is already syncing
  // stays covered.
  const bool wasSyncing = syncing_;
  syncing_ = true;
  node->qt->setText(0, QString::fromStdU16String(TextOfNode(node)));
  // ShowIndicator draws the expand button even while the row has no child rows, which items filled
  // on demand rely on.
  node->qt->setChildIndicatorPolicy(HasChildren(node) ? QTreeWidgetItem::ShowIndicator
                                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (StyleBits() & TVS_EDITLABELS) flags |= Qt::ItemIsEditable;
  node->qt->setFlags(flags);
  QFont font = node->qt->font(0);
  font.setBold((node->state & TVIS_BOLD) != 0);
  node->qt->setFont(0, font);
  if (images_) {
    QIcon icon;
    icon.addPixmap(ImageListPixmap(images_, node->image), QIcon::Normal);
    icon.addPixmap(ImageListPixmap(images_, node->selectedImage), QIcon::Selected);
    node->qt->setIcon(0, icon);
  }
  if (node->state & TVIS_DROPHILITED) {
    node->qt->setBackground(0, tree_->palette().brush(QPalette::Highlight));
    node->qt->setForeground(0, tree_->palette().brush(QPalette::HighlightedText));
  } else {
    // An empty brush drops the override and brings the view's normal colours back once the drop
    // highlight has gone.
    node->qt->setBackground(0, QBrush());
    node->qt->setForeground(0, QBrush());
  }
  syncing_ = wasSyncing;
}

// Makes the child rows follow the order of kids after a sort. The rows are detached without being
// deleted, then added again in the new order.
void TreeViewControl::PlaceChildren(TreeNode* parent) {
  if (!parent->qt) return;
  syncing_ = true;
  QList<QTreeWidgetItem*> taken = parent->qt->takeChildren();
  (void)taken;
  for (TreeNode* kid : parent->kids) parent->qt->addChild(kid->qt);
  for (TreeNode* kid : parent->kids) {
    // Qt forgets the expansion of a row that is taken out, so it is restored from the node's
    // state, and so is the current row below.
    if (kid->qt) kid->qt->setExpanded((kid->state & TVIS_EXPANDED) != 0);
  }
  if (caret_ && caret_->qt) tree_->setCurrentItem(caret_->qt);
  syncing_ = false;
}

// Adds the node, then its row at the same index, and returns its handle. A null parent or TVI_ROOT
// means the top level; a parent that isn't live gives null and nothing is inserted.
HTREEITEM TreeViewControl::InsertItem(const TVINSERTSTRUCTW& insert) {
  TreeNode* parent = (!insert.hParent || insert.hParent == TVI_ROOT) ? &root_ : Live(insert.hParent);
  if (!parent) return nullptr;
  auto* node = new TreeNode;
  const TVITEMW& in = insert.item;
  if (in.mask & TVIF_TEXT) {
    node->textCallback = in.pszText == LPSTR_TEXTCALLBACKW;
    if (!node->textCallback) node->text = TextOf(in.pszText);
  }
  if (in.mask & TVIF_IMAGE) node->image = in.iImage;
  if (in.mask & TVIF_SELECTEDIMAGE) node->selectedImage = in.iSelectedImage;
  if (in.mask & TVIF_PARAM) node->lParam = in.lParam;
  // A new item starts neither selected nor expanded, because those two bits must change together
  // with caret_ and the Qt row, in Select and Expand.
  if (in.mask & TVIF_STATE) node->state = in.state & in.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
  if (in.mask & TVIF_CHILDREN) {
    node->children = in.cChildren;
    node->childrenSet = true;
  }
  node->parent = parent;
  size_t position = parent->kids.size();
  if (insert.hInsertAfter == TVI_FIRST) {
    position = 0;
  } else if (insert.hInsertAfter == TVI_SORT) {
    position = 0;
    // Stops at the first sibling that sorts after the new text, so equal texts keep their order of
    // insertion. Adding "BOB" to "apple", "Bob", "cat" passes the first two and gives position 2.
    while (position < parent->kids.size() && TreeCompareText(TextOfNode(parent->kids[position]), node->text) <= 0)
      ++position;
  } else if (insert.hInsertAfter && insert.hInsertAfter != TVI_LAST) {
    // A handle that isn't live becomes null and isn't found, and neither is a child of another
    // parent; both leave the position at the end.
    auto it = std::find(parent->kids.begin(), parent->kids.end(), Live(insert.hInsertAfter));
    if (it != parent->kids.end()) position = static_cast<size_t>(it - parent->kids.begin()) + 1;
  }
  parent->kids.insert(parent->kids.begin() + static_cast<std::ptrdiff_t>(position), node);
  live_.insert(node);
  if (tree_) {
    node->qt = new QTreeWidgetItem;
    // Stored before the row joins the tree, so NodeOf works for it from the moment the view knows
    // it.
    node->qt->setData(0, Qt::UserRole + 1, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    syncing_ = true;
    parent->qt->insertChild(static_cast<int>(position), node->qt);
    syncing_ = false;
    FillItem(node);
    // The parent may just have got its first child and needs its expand button.
    if (parent != &root_) FillItem(parent);
  }
  return ToHandle(node);
}

// Deletes the subtree from the leaves up, so that the owner hears of each item while its handle
// and its parent are still valid. The caller refreshes the former parent's row if needed.
void TreeViewControl::DeleteNode(TreeNode* node) {
  // Iterates over a copy, since each child removes itself from node->kids.
  for (TreeNode* kid : std::vector<TreeNode*>(node->kids)) DeleteNode(kid);
  NMTREEVIEWW info{};
  info.action = 0;
  info.itemOld = Describe(node);
  Notify(info.hdr, TVN_DELETEITEMW);
  if (caret_ == node) caret_ = nullptr;
  if (drop_ == node) drop_ = nullptr;
  auto& siblings = node->parent->kids;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
  live_.erase(node);
  if (node->qt) {
    // Removing the current row makes Qt pick another one; the flag keeps that from being handled
    // as a selection by the user.
    syncing_ = true;
    delete node->qt;
    syncing_ = false;
  }
  delete node;
}

// A null handle or TVI_ROOT clears the whole tree, again over a copy of the list.
BOOL TreeViewControl::DeleteItem(HTREEITEM h) {
  if (!h || h == TVI_ROOT) {
    for (TreeNode* kid : std::vector<TreeNode*>(root_.kids)) DeleteNode(kid);
    return TRUE;
  }
  TreeNode* node = Live(h);
  if (!node) return FALSE;
  // Fetched beforehand because the node is gone after DeleteNode; the parent's expand button may
  // have to disappear.
  TreeNode* parent = node->parent;
  DeleteNode(node);
  if (parent != &root_) FillItem(parent);
  return TRUE;
}

// Changes only the fields named in the mask, then redraws the row from the node.
BOOL TreeViewControl::SetItem(const TVITEMW& in) {
  TreeNode* node = Live(in.hItem);
  if (!node) return FALSE;
  if (in.mask & TVIF_TEXT) {
    node->textCallback = in.pszText == LPSTR_TEXTCALLBACKW;
    node->text = node->textCallback ? std::u16string() : TextOf(in.pszText);
  }
  if (in.mask & TVIF_IMAGE) node->image = in.iImage;
  if (in.mask & TVIF_SELECTEDIMAGE) node->selectedImage = in.iSelectedImage;
  if (in.mask & TVIF_PARAM) node->lParam = in.lParam;
  if (in.mask & TVIF_CHILDREN) {
    node->children = in.cChildren;
    node->childrenSet = true;
  }
  if (in.mask & TVIF_STATE) {
    // Selection and expansion have their own messages; the rest is set here.
    const UINT mask = in.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
    // Bits outside the mask stay. With state 0x42, stateMask 0x12 and new state 0x10, the selected
    // bit 0x02 is dropped from the mask, leaving 0x10, and the result is 0x52.
    node->state = (node->state & ~mask) | (in.state & mask);
    if (in.stateMask & TVIS_EXPANDED) Expand(node, (in.state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE, false);
  }
  FillItem(node);
  return TRUE;
}

BOOL TreeViewControl::GetItem(TVITEMW& out) const {
  TreeNode* node = Live(out.hItem);
  if (!node) return FALSE;
  if (out.mask & TVIF_TEXT) CopyText(TextOfNode(node), out.pszText, out.cchTextMax);
  if (out.mask & TVIF_IMAGE) out.iImage = node->image;
  if (out.mask & TVIF_SELECTEDIMAGE) out.iSelectedImage = node->selectedImage;
  if (out.mask & TVIF_PARAM) out.lParam = node->lParam;
  if (out.mask & TVIF_STATE) out.state = node->state & out.stateMask;
  // A declared count is returned as it was set; otherwise 0 or 1 is derived from the real
  // children.
  if (out.mask & TVIF_CHILDREN) out.cChildren = node->childrenSet ? node->children : (node->kids.empty() ? 0 : 1);
  return TRUE;
}

// Returns true when the node ends up as asked, even if nothing had to change, and false for the
// root, for an expand without children or when the owner refuses.
bool TreeViewControl::Expand(TreeNode* node, UINT code, bool byUser) {
  if (!node || node == &root_) return false;
  const bool expanded = (node->state & TVIS_EXPANDED) != 0;
  // The low two bits hold the action and flags lie above them: TVE_COLLAPSE with TVE_COLLAPSERESET
  // is 0x8001, and the mask leaves 1, a collapse.
  const UINT action = code & 0x3;
  const bool want = action == TVE_TOGGLE ? !expanded : action == TVE_EXPAND;
  if (want && !HasChildren(node)) return false;
  // A reset goes on even if the node is already collapsed, since its children still have to be
  // removed.
  if (want == expanded && !(code & TVE_COLLAPSERESET)) return true;
  // A request of the program tells the owner only the first time; the user
  // is heard each time.
  const bool notify = byUser || !(node->state & TVIS_EXPANDEDONCE);
  NMTREEVIEWW info{};
  info.action = want ? TVE_EXPAND : TVE_COLLAPSE;
  info.itemNew = Describe(node);
  // Sent before any state changes, so a refusal needs no undo. The owner may also insert the
  // children during this call, and they are then present when the row is expanded.
  if (notify && Notify(info.hdr, TVN_ITEMEXPANDINGW) != 0) return false;
  if (want) {
    node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    node->state &= ~TVIS_EXPANDED;
    if (code & TVE_COLLAPSERESET) {
      // Clearing this bit makes the next expand by the program notify again, giving the owner the
      // chance to refill the node.
      node->state &= ~TVIS_EXPANDEDONCE;
      for (TreeNode* kid : std::vector<TreeNode*>(node->kids)) DeleteNode(kid);
    }
  }
  if (node->qt) {
    syncing_ = true;
    node->qt->setExpanded(want);
    syncing_ = false;
    FillItem(node);
  }
  if (notify) {
    NMTREEVIEWW done{};
    done.action = info.action;
    done.itemNew = Describe(node);
    Notify(done.hdr, TVN_ITEMEXPANDEDW);
  }
  return true;
}

// Moves the selection; a null node clears it. Choosing the current node again succeeds without any
// notification, and a nonzero answer to TVN_SELCHANGING leaves everything as it was.
bool TreeViewControl::Select(TreeNode* node, UINT action) {
  if (node == caret_) return true;
  NMTREEVIEWW info{};
  info.action = action;
  info.itemOld = Describe(caret_);
  info.itemNew = Describe(node);
  if (Notify(info.hdr, TVN_SELCHANGINGW) != 0) return false;
  if (caret_) caret_->state &= ~TVIS_SELECTED;
  caret_ = node;
  if (node) node->state |= TVIS_SELECTED;
  if (tree_) {
    syncing_ = true;
    // The handler of currentItemChanged would call back into Select here, hence the flag around
    // it.
    tree_->setCurrentItem(node ? node->qt : nullptr);
    if (!node) tree_->clearSelection();
    syncing_ = false;
  }
  NMTREEVIEWW done{};
  done.action = action;
  // Taken from the snapshot because caret_ already names the new node; only the selected bit has
  // to be corrected.
  done.itemOld = info.itemOld;
  done.itemOld.state &= ~TVIS_SELECTED;
  done.itemNew = Describe(node);
  Notify(done.hdr, TVN_SELCHANGEDW);
  return true;
}

// At most one node carries the drop highlight: the old one is cleared and redrawn before the new
// one is set. Null just removes it.
void TreeViewControl::SetDropHilite(TreeNode* node) {
  if (drop_) {
    drop_->state &= ~TVIS_DROPHILITED;
    FillItem(drop_);
  }
  drop_ = node;
  if (node) {
    node->state |= TVIS_DROPHILITED;
    FillItem(node);
  }
}

// Walks the node tree for relations and asks the widget for what depends on the visible rows. A
// dead handle gives null for the codes that start from an item.
HTREEITEM TreeViewControl::NextItem(HTREEITEM h, UINT code) const {
  TreeNode* node = Live(h);
  auto sibling = [](TreeNode* n, int step) -> TreeNode* {
    const auto& kids = n->parent->kids;
    auto it = std::find(kids.begin(), kids.end(), n);
    // Index plus step, checked against both ends: of three siblings the last is at 2, a step of 1
    // gives 3, and the result is null.
    const std::ptrdiff_t at = (it - kids.begin()) + step;
    return at >= 0 && at < static_cast<std::ptrdiff_t>(kids.size()) ? kids[static_cast<size_t>(at)] : nullptr;
  };
  switch (code) {
    case TVGN_ROOT: return root_.kids.empty() ? nullptr : ToHandle(root_.kids.front());
    case TVGN_CARET: return ToHandle(caret_);
    case TVGN_DROPHILITE: return ToHandle(drop_);
    case TVGN_NEXT: return node ? ToHandle(sibling(node, 1)) : nullptr;
    case TVGN_PREVIOUS: return node ? ToHandle(sibling(node, -1)) : nullptr;
    case TVGN_PARENT: return node && node->parent != &root_ ? ToHandle(node->parent) : nullptr;
    case TVGN_CHILD: {
      const TreeNode* parent = (!h || h == TVI_ROOT) ? &root_ : node;
      return parent && !parent->kids.empty() ? ToHandle(parent->kids.front()) : nullptr;
    }
    case TVGN_FIRSTVISIBLE:
      if (tree_) return ToHandle(NodeOf(tree_->itemAt(1, 1)));
      return root_.kids.empty() ? nullptr : ToHandle(root_.kids.front());
    case TVGN_NEXTVISIBLE: return node && tree_ ? ToHandle(NodeOf(tree_->itemBelow(node->qt))) : nullptr;
    case TVGN_PREVIOUSVISIBLE: return node && tree_ ? ToHandle(NodeOf(tree_->itemAbove(node->qt))) : nullptr;
    case TVGN_LASTVISIBLE: {
      // Follows the last child down through expanded nodes, so this is the last row of the
      // unfolded tree, whether or not it is scrolled into view.
      TreeNode* last = root_.kids.empty() ? nullptr : root_.kids.back();
      while (last && (last->state & TVIS_EXPANDED) && !last->kids.empty()) last = last->kids.back();
      return ToHandle(last);
    }
    default: return nullptr;
  }
}

// Stable, so items that compare equal keep their order. The owner's function is given the lParam
// values of the two items, not their handles. The rows are rearranged level by level, after the
// nodes.
void TreeViewControl::SortChildren(TreeNode* parent, bool recurse, PFNTVCOMPARE compare, LPARAM data) {
  std::stable_sort(parent->kids.begin(), parent->kids.end(), [&](TreeNode* a, TreeNode* b) {
    if (compare) return compare(a->lParam, b->lParam, data) < 0;
    return TreeCompareText(TextOfNode(a), TextOfNode(b)) < 0;
  });
  PlaceChildren(parent);
  if (recurse) {
    for (TreeNode* kid : parent->kids) SortChildren(kid, true, compare, data);
  }
}

BOOL TreeViewControl::ItemRect(HTREEITEM h, bool textOnly, RECT* rect) const {
  TreeNode* node = Live(h);
  if (!node || !tree_ || !node->qt) return FALSE;
  QRect r = tree_->visualItemRect(node->qt);
  // A row that isn't laid out, such as one under a collapsed parent, has an empty rectangle and is
  // reported as FALSE.
  if (r.isEmpty()) return FALSE;
  // The full row starts at the left edge of the viewport and spans its width; only top and height
  // come from the item.
  if (!textOnly) r = QRect(0, r.top(), tree_->viewport()->width(), r.height());
  *rect = ToRect(r.translated(ViewportOffset()));
  return TRUE;
}

// Fills in both the item and the part that was hit. With the rectangle at 40, an indentation of 20
// and icons 16 wide, x = 10 is the indent, 30 the button, 50 the icon and 60 the label.
HTREEITEM TreeViewControl::HitTest(TVHITTESTINFO& info) const {
  info.hItem = nullptr;
  info.flags = TVHT_NOWHERE;
  if (!tree_) return nullptr;
  const QPoint at = QPoint(info.pt.x, info.pt.y) - ViewportOffset();
  QTreeWidgetItem* item = tree_->itemAt(at);
  TreeNode* node = NodeOf(item);
  if (!node) return nullptr;
  info.hItem = ToHandle(node);
  const QRect rect = tree_->visualItemRect(item);
  if (tree_->OnButton(item, at))
    info.flags = TVHT_ONITEMBUTTON;
  else if (at.x() < rect.left())
    info.flags = TVHT_ONITEMINDENT;
  else if (images_ && at.x() < rect.left() + tree_->iconSize().width())
    info.flags = TVHT_ONITEMICON;
  else
    info.flags = TVHT_ONITEMLABEL;
  return info.hItem;
}

void TreeViewControl::NotifyMouse(UINT code) {
  NMHDR head{};
  Notify(head, code);
}

// Tells the owner about the drag and does no dragging itself. The point reported is that of the
// press, moved into control coordinates.
void TreeViewControl::BeginDrag(QTreeWidgetItem* item, QPoint at, bool right) {
  TreeNode* node = NodeOf(item);
  if (!node || (Style() & TVS_DISABLEDRAGDROP)) return;
  NMTREEVIEWW info{};
  info.action = 0;
  info.itemNew = Describe(node);
  const QPoint client = at + ViewportOffset();
  info.ptDrag = POINT{client.x(), client.y()};
  Notify(info.hdr, right ? TVN_BEGINRDRAGW : TVN_BEGINDRAGW);
}

// Reports the key to the owner, then handles what must pass through Expand and Select. True means
// the widget should ignore the key; with false Qt goes on, so Up and Down move the current row and
// reach Select through currentItemChanged.
bool TreeViewControl::KeyNotify(QKeyEvent* event) {
  WORD vk = 0;
  switch (event->key()) {
    case Qt::Key_Left: vk = VK_LEFT; break;
    case Qt::Key_Right: vk = VK_RIGHT; break;
    case Qt::Key_Up: vk = VK_UP; break;
    case Qt::Key_Down: vk = VK_DOWN; break;
    case Qt::Key_Delete: vk = VK_DELETE; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: vk = VK_RETURN; break;
    case Qt::Key_Plus: vk = 0x6B; break;
    case Qt::Key_Minus: vk = 0x6D; break;
    case Qt::Key_F2: vk = VK_F1 + 1; break;
    default:
      if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        vk = static_cast<WORD>('A' + event->key() - Qt::Key_A);
      break;
  }
  if (vk) {
    NMTVKEYDOWN key{};
    key.wVKey = vk;
    Notify(key.hdr, TVN_KEYDOWN);
  }
  if (vk == VK_RETURN) NotifyMouse(NM_RETURN);
  // Read after the notifications, because the owner may have moved the selection or deleted the
  // item while handling them.
  TreeNode* node = caret_;
  if (!node) return false;
  switch (vk) {
    case 0x6B: Expand(node, TVE_EXPAND, true); return true;
    case 0x6D: Expand(node, TVE_COLLAPSE, true); return true;
    case VK_LEFT:
      // Left first collapses an open node and only then moves to the parent; Right mirrors this
      // with expanding and the first child.
      if ((node->state & TVIS_EXPANDED) && HasChildren(node))
        Expand(node, TVE_COLLAPSE, true);
      else if (node->parent != &root_)
        Select(node->parent, TVC_BYKEYBOARD);
      return true;
    case VK_RIGHT:
      if (!(node->state & TVIS_EXPANDED) && HasChildren(node))
        Expand(node, TVE_EXPAND, true);
      else if (!node->kids.empty())
        Select(node->kids.front(), TVC_BYKEYBOARD);
      return true;
    default: return false;
  }
}

// Decodes each message and passes it on. Handles go through Live before use, and messages that
// aren't handled here go to CommonControl.
LRESULT TreeViewControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case TVM_INSERTITEMW:
      return lParam ? reinterpret_cast<LRESULT>(InsertItem(*reinterpret_cast<const TVINSERTSTRUCTW*>(lParam))) : 0;
    case TVM_DELETEITEM: return DeleteItem(reinterpret_cast<HTREEITEM>(lParam));
    case TVM_SETITEMW: return lParam ? SetItem(*reinterpret_cast<const TVITEMW*>(lParam)) : FALSE;
    case TVM_GETITEMW: return lParam ? GetItem(*reinterpret_cast<TVITEMW*>(lParam)) : FALSE;
    case TVM_EXPAND:
      return Expand(Live(reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam), false) ? TRUE : FALSE;
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(NextItem(reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam)));
    case TVM_SELECTITEM: {
      TreeNode* node = Live(reinterpret_cast<HTREEITEM>(lParam));
      // A null handle is a valid request to clear the selection or highlight, but one that is
      // given and isn't live is an error.
      if (lParam && !node) return FALSE;
      switch (wParam) {
        case TVGN_CARET: return Select(node, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE: SetDropHilite(node); return TRUE;
        case TVGN_FIRSTVISIBLE:
          if (node && tree_) tree_->scrollToItem(node->qt, QAbstractItemView::PositionAtTop);
          return TRUE;
        default: return FALSE;
      }
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(live_.size());
    case TVM_GETINDENT: return tree_ ? tree_->indentation() : 19;
    case TVM_SETINDENT:
      if (tree_) tree_->setIndentation(static_cast<int>(wParam));
      return 0;
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? stateImages_ : images_);
    case TVM_SETIMAGELIST: {
      HIMAGELIST& slot = wParam == TVSIL_STATE ? stateImages_ : images_;
      HIMAGELIST old = slot;
      slot = reinterpret_cast<HIMAGELIST>(lParam);
      int cx = 0, cy = 0;
      // The view has one icon size, taken from the normal list; it is set before the rows are
      // filled again with their pictures.
      if (tree_ && images_ && ImageList_GetIconSize(images_, &cx, &cy)) tree_->setIconSize(QSize(cx, cy));
      for (TreeNode* node : live_) FillItem(node);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return FALSE;
      // The caller passes the item in the rectangle's first bytes.
      HTREEITEM item;
      // Copied out before ItemRect overwrites the same memory with its result. memcpy is used
      // because a RECT needn't be aligned for a pointer.
      std::memcpy(&item, rect, sizeof item);
      return ItemRect(item, wParam != 0, rect);
    }
    case TVM_HITTEST: return lParam ? reinterpret_cast<LRESULT>(HitTest(*reinterpret_cast<TVHITTESTINFO*>(lParam))) : 0;
    case TVM_GETVISIBLECOUNT: {
      if (!tree_ || root_.kids.empty() || !root_.kids.front()->qt) return 0;
      // At least 1, so an empty rectangle can't cause a division by zero. A viewport 200 high with
      // rows of 18 counts 11 full rows.
      const int row = std::max(1, tree_->visualItemRect(root_.kids.front()->qt).height());
      return tree_->viewport()->height() / row;
    }
    case TVM_ENSUREVISIBLE: {
      TreeNode* node = Live(reinterpret_cast<HTREEITEM>(lParam));
      if (!node) return FALSE;
      // The ancestors have to be open before the scroll, since a row under a collapsed parent has
      // no place to scroll to.
      for (TreeNode* up = node->parent; up && up != &root_; up = up->parent) Expand(up, TVE_EXPAND, false);
      if (tree_ && node->qt) tree_->scrollToItem(node->qt);
      return TRUE;
    }
    case TVM_SORTCHILDREN: {
      TreeNode* parent = (!lParam || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT)
                             ? &root_
                             : Live(reinterpret_cast<HTREEITEM>(lParam));
      if (!parent) return FALSE;
      SortChildren(parent, wParam != 0, nullptr, 0);
      return TRUE;
    }
    case TVM_SORTCHILDRENCB: {
      const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
      if (!sort || !sort->lpfnCompare) return FALSE;
      TreeNode* parent = (!sort->hParent || sort->hParent == TVI_ROOT) ? &root_ : Live(sort->hParent);
      if (!parent) return FALSE;
      SortChildren(parent, wParam != 0, sort->lpfnCompare, sort->lParam);
      return TRUE;
    }
    case TVM_GETITEMSTATE: {
      TreeNode* node = Live(reinterpret_cast<HTREEITEM>(wParam));
      return node ? (node->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_EDITLABELW: {
      TreeNode* node = Live(reinterpret_cast<HTREEITEM>(lParam));
      if (!node || !tree_) return 0;
      // Allows this row to be edited even without TVS_EDITLABELS. The next FillItem sets the flags
      // from the style again.
      node->qt->setFlags(node->qt->flags() | Qt::ItemIsEditable);
      Select(node, TVC_UNKNOWN);
      tree_->editItem(node->qt);
      return 0;  // the editor is a widget of the view, not a window
    }
    case TVM_ENDEDITLABELNOW:
      if (tree_ && delegate_->Editor()) {
        QWidget* editor = delegate_->Editor();
        // Nonzero drops what was typed. Otherwise the data is committed first, while the editor
        // still exists, and the editor is closed after that.
        if (wParam) {
          delegate_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        } else {
          delegate_->commitData(editor);
          delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
      }
      return TRUE;
    case TVM_GETEDITCONTROL: return 0;
    default: return CommonControl::Handle(message, wParam, lParam);
  }
}

void TreeWidget::mousePressEvent(QMouseEvent* event) {
  pressPoint_ = event->position().toPoint();
  pressButton_ = event->button();
  dragSent_ = false;
  QTreeWidgetItem* item = itemAt(pressPoint_);
  // A right press is reported at once and not given to Qt, so it doesn't change the selection.
  if (event->button() == Qt::RightButton) {
    owner_->NotifyMouse(NM_RCLICK);
    return;
  }
  // A press on the button toggles the node and stops here, so the selection stays where it was.
  if (item && event->button() == Qt::LeftButton && OnButton(item, pressPoint_)) {
    owner_->Expand(owner_->NodeOf(item), TVE_TOGGLE, true);
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void TreeWidget::mouseReleaseEvent(QMouseEvent* event) {
  // Qt finishes its own handling first, so the owner gets NM_CLICK afterwards. A press that became
  // a drag gives no click.
  QTreeWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && !dragSent_) owner_->NotifyMouse(NM_CLICK);
  pressButton_ = Qt::NoButton;
}

void TreeWidget::mouseMoveEvent(QMouseEvent* event) {
  // A drag starts once the pointer has gone far enough from the press: with a drag distance of 10,
  // a move by 6 and 5 adds up to 11 and counts. A press on empty space has no item and starts
  // none.
  if (pressButton_ != Qt::NoButton && !dragSent_ &&
      (event->position().toPoint() - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    if (QTreeWidgetItem* item = itemAt(pressPoint_)) {
      dragSent_ = true;
      owner_->BeginDrag(item, pressPoint_, pressButton_ == Qt::RightButton);
      return;
    }
  }
  QTreeWidget::mouseMoveEvent(event);
}

// The owner is asked first, and a nonzero answer suppresses the toggle. Qt's own handler isn't
// called.
void TreeWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  NMHDR head{};
  const LRESULT handled = owner_->Notify(head, event->button() == Qt::RightButton ? NM_RDBLCLK : NM_DBLCLK);
  if (!handled && item && event->button() == Qt::LeftButton) owner_->Expand(owner_->NodeOf(item), TVE_TOGGLE, true);
}

// The owner's answer from StartPaint must be in place before Qt draws the items, since PaintItem
// reads it; EndPaint then clears it.
void TreeWidget::paintEvent(QPaintEvent* event) {
  owner_->StartPaint();
  QTreeWidget::paintEvent(event);
  owner_->EndPaint();
}

void TreeWidget::keyPressEvent(QKeyEvent* event) {
  if (owner_->KeyNotify(event)) return;
  QTreeWidget::keyPressEvent(event);
}

// Makes WC_TREEVIEWW windows create a TreeViewControl. CS_DBLCLKS is the class style that lets a
// window receive double-click messages.
void RegisterTreeViewClass() { RegisterControlClass(WC_TREEVIEWW, &MakeControl<TreeViewControl>, CS_DBLCLKS); }

}  // namespace pl
