/*
 * Answers the list view's window messages from its own vectors of columns and items, and mirrors
 * those into a Qt model shown by a report view and an icon view that share one selection. The
 * vectors are the truth and the model follows, with a flag that keeps the control's own changes
 * from being reported as the user's. Input on the widgets is first turned into window messages;
 * the window's default handling then replays it into the view, so the window procedure sees it
 * first. Header notifications travel through a separate header window, then the list, to the
 * parent.
 */
#include "platform/commctrl/list_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <numeric>
#include <optional>

#include "platform/base/strings/ascii_case.h"
#include "platform/commctrl/control_classes.h"
#include "platform/commctrl/control_host.h"
#include "platform/commctrl/item_delegate.h"
#include "platform/commctrl/list_view_widgets.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/input/window_input.h"
#include "platform/win/input/window_widget_qt.h"
#include "platform/win/paint/scroll_bar.h"

namespace pl {

namespace {

// A COLORREF keeps red in its lowest byte, so the parts are taken out one by one: 0x000000FF is
// pure red.
QColor ToColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF ToColorref(const QColor& c) {
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

// With prefix set, a has only to begin with b: "Report" matches "rep", while "re" fails on length
// at once. Without it the lengths must be equal. An empty b is a prefix of every text. The length
// test comes first and keeps the loop inside a.
bool SameNoCase(const std::u16string& a, const std::u16string& b, bool prefix) {
  if (prefix ? a.size() < b.size() : a.size() != b.size()) return false;
  for (size_t i = 0; i < b.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// Orders by folded code units and not by a language's rules; when one text is the start of the
// other the shorter comes first, so "ab" against "ABC" gives -1 and "ab" against "AB" gives 0.
// InsertItem relies on that 0 to place equal texts.
int CompareNoCase(const std::u16string& a, const std::u16string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldAscii(a[i]), y = FoldAscii(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The list's request to its header window to send a header notification
// (wParam the code, lParam the NMHEADERW); private to the two.
constexpr UINT kSendHeaderNotify = WM_APP + 0x300;

}  // namespace

// The header of a report list view: its own window, so that its messages
// and notifications carry its handle, over the view's header widget.
class ListHeaderControl : public CommonControl {
 public:
  using CommonControl::CommonControl;
  // Takes the list's private request first, then passes header messages to the list, which holds
  // the column data; this class has no state of its own.
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Holds the data and the widgets of one list window. In a window without a widget the model and
// view pointers stay null while the vectors go on working, so code that touches the widgets has to
// test for null first.
class ListViewControl : public CommonControl {
 public:
  explicit ListViewControl(HWND hwnd) : CommonControl(hwnd) {}
  ~ListViewControl() override;
  void Created() override;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

  // For the header window.
  LRESULT HeaderMessage(HWND header, UINT message, WPARAM wParam, LPARAM lParam);
  // For the widgets.
  LRESULT SendCustomDraw(NMLVCUSTOMDRAW& draw, DWORD stage);
  bool PaintCell(QPainter* painter, QStyleOptionViewItem& option, const QModelIndex& index);
  void StartPaint(QWidget* viewport);
  void EndPaint();
  void MouseNotify(UINT code, QPoint viewportPoint, QAbstractItemView* view);
  void BeginDrag(QPoint viewportPoint, QAbstractItemView* view, bool right);
  void KeyNotify(int qtKey);
  // The mouse went down on the header, and up again (ending a drag of a
  // divider, if it was one).
  void HeaderPressed() { headerPressed_ = true; }
  void HeaderReleased();
  // The views' input, to the window; a header's press is offered to the
  // header's window (whose default asks the list), false when eaten.
  void RouteMouse(QAbstractItemView* view, QMouseEvent* event);
  void RouteWheel(QAbstractItemView* view, QWheelEvent* event);
  void RouteKey(QAbstractItemView* view, QKeyEvent* event);
  bool RouteHeaderMouse(QMouseEvent* event);

 private:
  // The width is kept here as well as in the header widget, so it can be answered without a
  // widget, and the two are brought together on each resize.
  struct Column {
    std::u16string text;
    int fmt = LVCFMT_LEFT;
    int width = 0;
    int image = -1;
  };
  // One row. The state holds the selected and focused bits together with the state image number in
  // bits 12 to 15, from which the check box is drawn.
  struct Item {
    std::vector<std::u16string> texts;  // by sub-item
    bool textCallback = false;
    int image = 0;
    UINT state = 0;
    LPARAM lParam = 0;
    int indent = 0;
  };

  DWORD View() const { return view_; }
  QAbstractItemView* ActiveView() const;
  void ApplyView();
  std::u16string ItemText(int item, int sub) const;
  void FillRow(int row);
  // Tells the views, later and once, that cells changed.
  void NoteChangedCells();
  void RebuildModel();
  QModelIndex ModelIndex(int row, int column = 0) const { return model_ ? model_->index(row, column) : QModelIndex(); }
  QPoint ViewportOffset(QAbstractItemView* view) const;
  QRect ItemRect(int item, int code) const;

  int InsertItem(const LVITEMW& item);
  BOOL SetItem(const LVITEMW& item);
  BOOL GetItem(LVITEMW& item) const;
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  int InsertColumn(int index, const LVCOLUMNW& column);
  BOOL SetColumn(int index, const LVCOLUMNW& column);
  BOOL GetColumn(int index, LVCOLUMNW& column) const;
  BOOL DeleteColumn(int index);
  BOOL SetColumnWidth(int index, int width);
  // Sends LVN_ITEMCHANGING (refusal keeps the state) and LVN_ITEMCHANGED.
  bool ChangeState(int index, UINT state, UINT mask, bool fromView);
  void PushSelectionToView();
  void SelectionFromView();
  BOOL Sort(PFNLVCOMPARE compare, LPARAM data, bool byIndex);
  int NextItem(int start, UINT flags) const;
  int FindItem(int start, const LVFINDINFOW& find) const;
  int HitTest(LVHITTESTINFO& info) const;
  bool EditLabel(int index);
  void HeaderNotify(UINT code, int section, int width = -1);
  // Default handling of the input messages: what they stand for, into the
  // active view.
  ListViewBase* ActiveInput() const;
  void ReplayMouse(UINT message, WPARAM keys, LPARAM point);
  void ReplayWheel(WPARAM wParam);
  void ReplayKey(UINT message, WPARAM wParam);
  // A scroll bar of a view was worked: told to the window as WM_VSCROLL or
  // WM_HSCROLL, whose default handling (Scroll) moves the bar.
  void ScrollAction(QScrollBar* bar, UINT message, int action);
  void Scroll(UINT message, WPARAM wParam);
  void ApplyImages();
  QIcon IconFor(const Item& item) const;

  std::vector<Column> columns_;
  std::vector<Item> items_;
  DWORD view_ = LV_VIEW_ICON;
  DWORD exStyle_ = 0;
  // Indexed by the LVSIL_ number of the message, which accepts 0 to 2. The lists belong to the
  // program: nothing here destroys them.
  HIMAGELIST images_[3] = {};
  COLORREF back_ = CLR_NONE;
  COLORREF text_ = CLR_DEFAULT;
  COLORREF textBack_ = CLR_NONE;
  HWND header_ = nullptr;
  // Has no Qt parent, so the destructor deletes it by hand, after the views that use it.
  QStandardItemModel* model_ = nullptr;
  ListReportView* report_ = nullptr;
  ListIconView* icons_ = nullptr;
  ItemDelegate* delegates_[2] = {};  // the report view's, the icon view's
  bool syncing_ = false;             // the control itself is changing the view
  // Tells a divider dragged by the user from a resize made by code: only a resize while this is
  // set starts tracking.
  bool headerPressed_ = false;
  // Set while an announcement is waiting in the event queue, so that many FillRow calls post just
  // one.
  bool changesPending_ = false;
  bool tracking_ = false;  // a header divider is being dragged
  // Set while ReplayKey hands a key to the view, so that RouteKey lets the view have it and
  // doesn't send it back to the window.
  bool replayingKey_ = false;
  bool viewPressed_ = false;  // the view had the press of the button held
  bool scrolling_ = false;    // the window's default handling moves a bar
  // Timestamp of the last press routed to the window; RouteMouse uses it to recognise a double
  // click event that only repeats that press.
  quint64 lastPressTime_ = 0;
  // Custom draw of the paint pass under way.
  LRESULT paintAnswer_ = CDRF_DODEFAULT;
  QWidget* paintingViewport_ = nullptr;
  // PaintCell is called for each cell but the owner is asked once a row. This remembers the row
  // asked about, and the three fields below keep its answer for the row's remaining cells.
  int lastNotifiedRow_ = -1;
  bool rowSkipped_ = false;
  std::optional<QColor> rowText_, rowBack_;
  friend class ListHeaderControl;
};

ListViewControl::~ListViewControl() {
  // The views go before their model, and tell the control nothing on the way.
  syncing_ = true;
  // The frame owns both views, their delegates and the context of the signal connections, so all
  // of them go with it. Inner() is null when the toolkit has already deleted the frame, and
  // deleting null does nothing.
  delete Inner();
  // A queued announcement from NoteChangedCells has the model as its context, so deleting the
  // model also drops that call before it could use this object.
  delete model_;
}

// Makes the header window first, then the model, the two views, their delegates and the
// connections. Without a host widget it stops after the header window, and the control then lives
// on its vectors alone.
void ListViewControl::Created() {
  const DWORD style = Style();
  // The style's type bits and the LV_VIEW_ numbers have the same values (icon 0, report 1, small
  // icon 2, list 3), so the bits are used as the view number. LVM_SETVIEW writes them back on the
  // same footing.
  view_ = style & LVS_TYPEMASK;
  // This window has no size and isn't visible: it serves as the address for header messages and as
  // the sender of header notifications, while the heads on screen are drawn by the report view's
  // own header widget.
  header_ = CreateWindowExW(0, WC_HEADERW, nullptr, WS_CHILD, 0, 0, 0, 0, Hwnd(), nullptr, nullptr, nullptr);
  QWidget* host = Host();
  if (!host) return;
  auto* frame = new QWidget(host);
  model_ = new QStandardItemModel(0, 0);
  report_ = new ListReportView(this, frame);
  icons_ = new ListIconView(this, frame);
  // One delegate each: a delegate's editor belongs to one view.
  delegates_[0] = new ItemDelegate(report_);
  delegates_[1] = new ItemDelegate(icons_);
  report_->setItemDelegate(delegates_[0]);
  icons_->setItemDelegate(delegates_[1]);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
    view->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                   : QAbstractItemView::ExtendedSelection);
    view->setEditTriggers((style & LVS_EDITLABELS)
                              ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                              : QAbstractItemView::NoEditTriggers);
  }
  report_->setModel(model_);
  icons_->setModel(model_);
  // Sharing the selection model keeps the selection when the view is switched, and lets one pair
  // of connections serve both views. It has to follow the setModel calls, because setModel gives a
  // view a new selection model of its own.
  icons_->setSelectionModel(report_->selectionModel());
  report_->setRootIsDecorated(false);
  report_->setUniformRowHeights(true);
  report_->setAllColumnsShowFocus(true);
  report_->setHeaderHidden((style & LVS_NOCOLUMNHEADER) != 0);
  report_->header()->setSectionsClickable((style & LVS_NOSORTHEADER) == 0);
  // A stretched last section would be resized by the toolkit to fill the view, and its width would
  // no longer be the one the program set.
  report_->header()->setStretchLastSection(false);
  report_->header()->setSectionsMovable(false);

  // Asked by the delegate before an editor opens; a zero answer from the owner allows the edit.
  // The local text has to live until Notify returns, because the notification points into it.
  auto beginEdit = [this](const QModelIndex& index) {
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    info.item.iItem = index.row();
    const std::u16string text = ItemText(index.row(), 0);
    info.item.pszText = const_cast<LPWSTR>(text.c_str());
    info.item.lParam = items_[static_cast<size_t>(index.row())].lParam;
    info.item.state = items_[static_cast<size_t>(index.row())].state;
    return Notify(info.hdr, LVN_BEGINLABELEDITW) == 0;
  };
  // The owner learns of a cancelled edit by a null text pointer. For typed text the length
  // includes the terminator, so "abc" gives 4. The item's text changes only when there is a text
  // and the owner's answer is non-zero; otherwise false makes the delegate leave the model alone.
  auto endEdit = [this](const QModelIndex& index, const std::optional<std::u16string>& text) {
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT | LVIF_PARAM;
    info.item.iItem = index.row();
    std::u16string copy = text.value_or(std::u16string());
    info.item.pszText = text ? copy.data() : nullptr;
    info.item.cchTextMax = static_cast<int>(copy.size()) + 1;
    info.item.lParam = items_[static_cast<size_t>(index.row())].lParam;
    const bool accepted = Notify(info.hdr, LVN_ENDLABELEDITW) != 0;
    if (!text || !accepted) return false;
    items_[static_cast<size_t>(index.row())].texts[0] = copy;
    return true;
  };
  for (ItemDelegate* delegate : delegates_) {
    delegate->beginEdit = beginEdit;
    delegate->endEdit = endEdit;
    delegate->customPaint = [this](QPainter* painter, QStyleOptionViewItem& option, const QModelIndex& index) {
      return PaintCell(painter, option, index);
    };
  }
  // The frame is the context object of these connections, so they end when the frame is deleted,
  // and no signal reaches the control after its views are gone.
  QObject::connect(report_->selectionModel(), &QItemSelectionModel::selectionChanged, frame,
                   [this](const QItemSelection&, const QItemSelection&) { SelectionFromView(); });
  QObject::connect(report_->selectionModel(), &QItemSelectionModel::currentChanged, frame,
                   [this](const QModelIndex&, const QModelIndex&) { SelectionFromView(); });
  QHeaderView* header = report_->header();
  // A click on a head is told twice: first as the header's own notification, passed on through the
  // list, then as the list's LVN_COLUMNCLICK, where the item is -1 and the sub-item is the column.
  QObject::connect(header, &QHeaderView::sectionClicked, frame, [this](int section) {
    HeaderNotify(HDN_ITEMCLICKW, section);
    NMLISTVIEW info{};
    info.iItem = -1;
    info.iSubItem = section;
    Notify(info.hdr, LVN_COLUMNCLICK);
  });
  QObject::connect(header, &QHeaderView::sectionHandleDoubleClicked, frame,
                   [this](int section) { HeaderNotify(HDN_DIVIDERDBLCLICKW, section); });
  QObject::connect(header, &QHeaderView::sectionResized, frame, [this](int section, int oldSize, int newSize) {
    // Resizes made by the control itself come here too and are dropped by the syncing flag; the
    // range test covers sections that have no entry in the column vector, such as the implicit
    // column of a list without columns.
    if (syncing_ || section < 0 || section >= static_cast<int>(columns_.size())) return;
    // The first resize while the button is down on the header marks the start of a drag. It is
    // announced with the old width, before the new one is stored, so the owner can answer while
    // the column still has its former size.
    if (!tracking_ && headerPressed_) {
      tracking_ = true;
      NMHEADERW head{};
      HDITEMW item{};
      item.mask = HDI_WIDTH;
      item.cxy = oldSize;
      head.iItem = section;
      head.pitem = &item;
      head.hdr = NMHDR{};
      if (SendMessageW(header_, kSendHeaderNotify, HDN_BEGINTRACKW, reinterpret_cast<LPARAM>(&head))) {
        // The flag keeps this handler from taking the move back to the old width for another
        // resize.
        syncing_ = true;
        report_->header()->resizeSection(section, oldSize);
        syncing_ = false;
        return;
      }
    }
    // The new width is stored before the owner is told, so an owner that asks for the column's
    // width in its handler gets the new one. During a drag two notifications go out, HDN_TRACKW
    // and HDN_ITEMCHANGEDW; otherwise only the second.
    columns_[static_cast<size_t>(section)].width = newSize;
    HeaderNotify(tracking_ ? HDN_TRACKW : HDN_ITEMCHANGEDW, section, newSize);
    if (tracking_) HeaderNotify(HDN_ITEMCHANGEDW, section, newSize);
  });
  QObject::connect(header, &QHeaderView::sectionMoved, frame, [this](int section, int, int) {
    if (!syncing_) HeaderNotify(HDN_ENDDRAG, section);
  });
  // The header's mouse events then pass through ListReportView::eventFilter, which offers them to
  // the header window before the header widget acts on them.
  header->viewport()->installEventFilter(report_);
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
    QScrollBar* vertical = view->verticalScrollBar();
    QScrollBar* horizontal = view->horizontalScrollBar();
    QObject::connect(vertical, &QAbstractSlider::actionTriggered, frame,
                     [this, vertical](int action) { ScrollAction(vertical, WM_VSCROLL, action); });
    QObject::connect(horizontal, &QAbstractSlider::actionTriggered, frame,
                     [this, horizontal](int action) { ScrollAction(horizontal, WM_HSCROLL, action); });
  }
  Embed(frame);
  ApplyView();
}

// Null in a window without a widget. The report view serves only the details view; the icon view
// serves the other three.
QAbstractItemView* ListViewControl::ActiveView() const {
  if (!report_) return nullptr;
  return view_ == LV_VIEW_DETAILS ? static_cast<QAbstractItemView*>(report_) : icons_;
}

// Shows the view widget that fits view_ and sets it up. Small icons and list differ only in flow:
// the first fills rows from left to right, the second fills columns from top to bottom and then
// starts the next column. It needs view_ to be set already, since the images and the focus proxy
// depend on it.
void ListViewControl::ApplyView() {
  if (!report_) return;
  report_->setVisible(view_ == LV_VIEW_DETAILS);
  icons_->setVisible(view_ != LV_VIEW_DETAILS);
  switch (view_) {
    case LV_VIEW_ICON:
      icons_->setViewMode(QListView::IconMode);
      icons_->setFlow(QListView::LeftToRight);
      icons_->setWrapping(true);
      break;
    case LV_VIEW_SMALLICON:
      icons_->setViewMode(QListView::ListMode);
      icons_->setFlow(QListView::LeftToRight);
      icons_->setWrapping(true);
      break;
    case LV_VIEW_LIST:
      icons_->setViewMode(QListView::ListMode);
      icons_->setFlow(QListView::TopToBottom);
      icons_->setWrapping(true);
      break;
    default: break;
  }
  // The icon mode's default movement would let the user drag items about; Static keeps them in the
  // places the layout gives them.
  icons_->setMovement(QListView::Static);
  icons_->setResizeMode(QListView::Adjust);
  QWidget* frame = report_->parentWidget();
  // The focus the window is given goes to the view shown.
  frame->setFocusProxy(ActiveView());
  report_->setGeometry(frame->rect());
  icons_->setGeometry(frame->rect());
  ApplyImages();
}

// The large icon view takes the normal image list and the other views the small one, so a change
// of view or of list means new icons for all rows. Without a list the icon size stays as it was.
void ListViewControl::ApplyImages() {
  if (!model_) return;
  int cx = 0, cy = 0;
  HIMAGELIST list = images_[view_ == LV_VIEW_ICON ? LVSIL_NORMAL : LVSIL_SMALL];
  if (list && ImageList_GetIconSize(list, &cx, &cy)) {
    report_->setIconSize(QSize(cx, cy));
    icons_->setIconSize(QSize(cx, cy));
  }
  for (int row = 0; row < static_cast<int>(items_.size()); ++row) FillRow(row);
}

// No list or a negative image number gives an empty icon. An item inserted without an image has
// number 0 and so shows the list's first picture.
QIcon ListViewControl::IconFor(const Item& item) const {
  HIMAGELIST list = images_[view_ == LV_VIEW_ICON ? LVSIL_NORMAL : LVSIL_SMALL];
  if (!list || item.image < 0) return {};
  return QIcon(ImageListPixmap(list, item.image));
}

// The item index must be valid; callers check it. A callback item has no stored label, so the
// owner is asked on each call and may fill the buffer of 260 units or point pszText at a text of
// its own; whichever the pointer names afterwards is read. A sub-item beyond the stored texts
// gives an empty string.
std::u16string ListViewControl::ItemText(int item, int sub) const {
  const Item& it = items_[static_cast<size_t>(item)];
  if (it.textCallback && sub == 0) {
    char16_t buffer[260] = {};
    NMLVDISPINFOW info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = item;
    info.item.iSubItem = sub;
    info.item.pszText = buffer;
    info.item.cchTextMax = 260;
    info.item.lParam = it.lParam;
    Notify(info.hdr, LVN_GETDISPINFOW);
    return TextOf(info.item.pszText);
  }
  return sub < static_cast<int>(it.texts.size()) ? it.texts[static_cast<size_t>(sub)] : std::u16string();
}

// Copies one row from the item vector into the model, making cells that don't exist yet. It saves
// the syncing flag and puts it back, because RebuildModel calls it with the flag already set and
// must find it set afterwards.
void ListViewControl::FillRow(int row) {
  if (!model_) return;
  const bool wasSyncing = syncing_;
  syncing_ = true;
  // A change of one cell would make the views lay out every row at once
  // (to find the cell's place); the views hear of all changes together,
  // once the program is back in its loop.
  const QSignalBlocker quiet(model_);
  NoteChangedCells();
  const Item& item = items_[static_cast<size_t>(row)];
  // A list without columns still has one column in the model, so that its labels can show.
  const int columns = std::max(1, static_cast<int>(columns_.size()));
  for (int c = 0; c < columns; ++c) {
    QStandardItem* cell = model_->item(row, c);
    if (!cell) {
      cell = new QStandardItem;
      model_->setItem(row, c, cell);
    }
    cell->setText(QString::fromStdU16String(ItemText(row, c)));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (c == 0 && (Style() & LVS_EDITLABELS)) flags |= Qt::ItemIsEditable;
    if (c == 0 && (exStyle_ & LVS_EX_CHECKBOXES)) {
      flags |= Qt::ItemIsUserCheckable;
      // The state image number sits in bits 12 to 15: 0x2000 >> 12 is 2, which means checked,
      // while 0x1000 gives 1, unchecked. A state with no image number, 0, also shows as unchecked.
      cell->setCheckState(((item.state & LVIS_STATEIMAGEMASK) >> 12) == 2 ? Qt::Checked : Qt::Unchecked);
    }
    cell->setFlags(flags);
    if (c == 0) cell->setIcon(IconFor(item));
    if (c < static_cast<int>(columns_.size())) {
      const int fmt = columns_[static_cast<size_t>(c)].fmt & LVCFMT_JUSTIFYMASK;
      cell->setTextAlignment(Qt::AlignVCenter | (fmt == LVCFMT_RIGHT    ? Qt::AlignRight
                                                 : fmt == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft));
    }
  }
  syncing_ = wasSyncing;
}

void ListViewControl::NoteChangedCells() {
  // Filling a thousand rows in one message posts a single call, because the later ones end here.
  if (changesPending_) return;
  changesPending_ = true;
  QMetaObject::invokeMethod(
      model_,
      [this]() {
        // Cleared before the signal goes out, so a cell changed while the views react to it queues
        // a fresh announcement. The counts are tested because rows or columns may have been
        // removed since the call was queued, and there must be a first and a last cell to name.
        changesPending_ = false;
        if (model_->rowCount() > 0 && model_->columnCount() > 0) {
          model_->dataChanged(model_->index(0, 0), model_->index(model_->rowCount() - 1, model_->columnCount() - 1));
        }
      },
      Qt::QueuedConnection);
}

// Used after a sort, when every row may have moved. Setting the row count to 0 first drops all old
// cells, and FillRow then makes new ones. The reset also loses the toolkit's selection, so it is
// restored from the items' state at the end.
void ListViewControl::RebuildModel() {
  if (!model_) return;
  const bool wasSyncing = syncing_;
  syncing_ = true;
  model_->setRowCount(0);
  model_->setColumnCount(std::max(1, static_cast<int>(columns_.size())));
  model_->setRowCount(static_cast<int>(items_.size()));
  for (int row = 0; row < static_cast<int>(items_.size()); ++row) FillRow(row);
  syncing_ = wasSyncing;
  PushSelectionToView();
}

// Makes the toolkit's selection equal to the items' state bits; the flag keeps SelectionFromView
// from reading the change back as the user's. If no item has the focus the current index becomes
// the invalid one.
void ListViewControl::PushSelectionToView() {
  if (!report_) return;
  const bool wasSyncing = syncing_;
  syncing_ = true;
  QItemSelectionModel* selection = report_->selectionModel();
  QItemSelection selected;
  int focused = -1;
  for (int row = 0; row < static_cast<int>(items_.size()); ++row) {
    if (items_[static_cast<size_t>(row)].state & LVIS_SELECTED) selected.select(ModelIndex(row), ModelIndex(row));
    if (items_[static_cast<size_t>(row)].state & LVIS_FOCUSED) focused = row;
  }
  // Selection and current row are set in two steps: the first replaces the whole selection, and
  // the second uses NoUpdate so that moving the current row doesn't select or clear anything.
  selection->select(selected, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  selection->setCurrentIndex(focused >= 0 ? ModelIndex(focused) : QModelIndex(), QItemSelectionModel::NoUpdate);
  syncing_ = wasSyncing;
}

// Compares the toolkit's selection with each item's state and reports only the rows that differ.
// If row 2 was selected and focused and now is neither, its bits go from 3 to 0 in one change.
// Both selection signals lead here, and a second run finds nothing to do where the first has
// already brought the item up to date.
void ListViewControl::SelectionFromView() {
  if (syncing_ || !report_) return;
  QItemSelectionModel* selection = report_->selectionModel();
  const int current = selection->currentIndex().isValid() ? selection->currentIndex().row() : -1;
  bool refused = false;
  for (int row = 0; row < static_cast<int>(items_.size()); ++row) {
    UINT state = 0;
    if (selection->isRowSelected(row, QModelIndex())) state |= LVIS_SELECTED;
    if (row == current) state |= LVIS_FOCUSED;
    const UINT old = items_[static_cast<size_t>(row)].state & (LVIS_SELECTED | LVIS_FOCUSED);
    if (old != state && !ChangeState(row, state, LVIS_SELECTED | LVIS_FOCUSED, true)) refused = true;
  }
  // The toolkit has already shown the change the owner refused, so the items' state is pushed back
  // over it, once after the loop and not for each refused row.
  if (refused) PushSelectionToView();
}

// Asks the owner, stores the new state, then tells the owner; answers false only when the owner
// refuses. The index must be valid. With fromView set the views already show the change, so
// neither the other items nor the view are touched.
bool ListViewControl::ChangeState(int index, UINT state, UINT mask, bool fromView) {
  Item& item = items_[static_cast<size_t>(index)];
  const UINT oldState = item.state;
  // Only the bits in the mask change: with state 0x1003, a new state of 0x2000 and mask 0xF000 the
  // result is 0x2003, a checked box with selection and focus kept. A result equal to the old state
  // counts as success and sends nothing.
  const UINT newState = (oldState & ~mask) | (state & mask);
  if (newState == oldState) return true;
  NMLISTVIEW change{};
  change.iItem = index;
  change.uChanged = LVIF_STATE;
  change.uOldState = oldState;
  change.uNewState = newState;
  change.lParam = item.lParam;
  if (Notify(change.hdr, LVN_ITEMCHANGING) != 0) return false;
  item.state = newState;
  if (!fromView) {
    // In a single-selection list the other selected item gives way. The inner call passes fromView
    // as true, which stops it from pushing the selection half changed; one push below covers both
    // items.
    if ((Style() & LVS_SINGLESEL) && (newState & LVIS_SELECTED)) {
      for (int other = 0; other < static_cast<int>(items_.size()); ++other) {
        if (other != index && (items_[static_cast<size_t>(other)].state & LVIS_SELECTED)) {
          ChangeState(other, 0, LVIS_SELECTED, true);
        }
      }
    }
    // Only one item can have the focus, and the bit is taken from the others without a
    // notification.
    if (newState & LVIS_FOCUSED) {
      for (int other = 0; other < static_cast<int>(items_.size()); ++other) {
        if (other != index) items_[static_cast<size_t>(other)].state &= ~LVIS_FOCUSED;
      }
    }
    PushSelectionToView();
    // The check box is drawn from the model's cell and not from the selection, so a new state
    // image needs the row filled again.
    if ((mask & LVIS_STATEIMAGEMASK) && model_) FillRow(index);
  }
  // Sent after the item and the view are up to date, so an owner that asks for the state from its
  // handler gets the new one.
  NMLISTVIEW changed = change;
  Notify(changed.hdr, LVN_ITEMCHANGED);
  return true;
}

// Adds the row to the vector and the model, tells the owner, and only then applies the initial
// state, so that selecting or focusing a new item goes through ChangeState with its usual pair of
// notifications. Sub-item texts can't be given here; they are set afterwards on the existing item.
int ListViewControl::InsertItem(const LVITEMW& in) {
  if (in.iSubItem != 0) return -1;
  Item item;
  item.texts.resize(std::max<size_t>(1, columns_.size()));
  if (in.mask & LVIF_TEXT) {
    if (in.pszText == LPSTR_TEXTCALLBACKW)
      item.textCallback = true;
    else
      item.texts[0] = TextOf(in.pszText);
  }
  if (in.mask & LVIF_IMAGE) item.image = in.iImage;
  if (in.mask & LVIF_PARAM) item.lParam = in.lParam;
  if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
  const UINT initialState = (in.mask & LVIF_STATE) ? (in.state & in.stateMask) : 0;
  // An index past the end appends and a negative one inserts first: with 3 items, 1000 becomes 3.
  int index = std::clamp(in.iItem, 0, static_cast<int>(items_.size()));
  const DWORD style = Style();
  // A sorted list ignores the index asked for and looks for the first item that has to come after
  // the new one. Equal texts don't stop the search, so "b" put into a, b, c in ascending order
  // lands at 2, behind the older "b". The caller learns the real place from the answer.
  if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
    const bool ascending = (style & LVS_SORTASCENDING) != 0;
    index = 0;
    while (index < static_cast<int>(items_.size())) {
      const std::u16string& other = items_[static_cast<size_t>(index)].texts[0];
      const int order = CompareNoCase(item.texts[0], other);
      const bool before = ascending ? order < 0 : order > 0;
      if (before) break;
      ++index;
    }
  }
  items_.insert(items_.begin() + index, std::move(item));
  if (model_) {
    // Inserting a row can move the toolkit's current and selected rows; the flag keeps that from
    // being reported as a change by the user.
    syncing_ = true;
    model_->insertRow(index);
    syncing_ = false;
    FillRow(index);
  }
  NMLISTVIEW inserted{};
  inserted.iItem = index;
  inserted.lParam = items_[static_cast<size_t>(index)].lParam;
  Notify(inserted.hdr, LVN_INSERTITEM);
  if (initialState) ChangeState(index, initialState, in.stateMask, false);
  return index;
}

// Sub-items carry only text and change without notifications. For the item itself, text, image,
// lParam and indent form one change that the owner can refuse as a whole, and the state follows as
// a second change with its own notifications. If the first is refused the state isn't tried.
BOOL ListViewControl::SetItem(const LVITEMW& in) {
  if (in.iItem < 0 || in.iItem >= static_cast<int>(items_.size())) return FALSE;
  Item& item = items_[static_cast<size_t>(in.iItem)];
  // Sub-item 0 is accepted even in a list without columns; any other must name an existing column.
  if (in.iSubItem < 0 || (in.iSubItem > 0 && in.iSubItem >= static_cast<int>(columns_.size()))) return FALSE;
  if (in.iSubItem > 0) {
    if (!(in.mask & LVIF_TEXT)) return TRUE;
    // Rows may hold fewer texts than there are columns, so the vector grows on demand.
    if (item.texts.size() <= static_cast<size_t>(in.iSubItem)) item.texts.resize(static_cast<size_t>(in.iSubItem) + 1);
    item.texts[static_cast<size_t>(in.iSubItem)] = TextOf(in.pszText);
    FillRow(in.iItem);
    return TRUE;
  }
  const UINT other = in.mask & (LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_INDENT);
  if (other) {
    NMLISTVIEW change{};
    change.iItem = in.iItem;
    change.uChanged = other;
    change.lParam = item.lParam;
    if (Notify(change.hdr, LVN_ITEMCHANGING) != 0) return FALSE;
    if (in.mask & LVIF_TEXT) {
      item.textCallback = in.pszText == LPSTR_TEXTCALLBACKW;
      item.texts[0] = item.textCallback ? std::u16string() : TextOf(in.pszText);
    }
    if (in.mask & LVIF_IMAGE) item.image = in.iImage;
    if (in.mask & LVIF_PARAM) item.lParam = in.lParam;
    if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
    FillRow(in.iItem);
    NMLISTVIEW changed = change;
    // LVN_ITEMCHANGING carried the old lParam; this one carries the value now stored, which
    // differs if the call replaced it.
    changed.lParam = item.lParam;
    Notify(changed.hdr, LVN_ITEMCHANGED);
  }
  if (in.mask & LVIF_STATE) return ChangeState(in.iItem, in.state, in.stateMask, false) ? TRUE : FALSE;
  return TRUE;
}

// Fills only the fields named in the mask. The text of a callback item is fetched from the owner
// through ItemText, and the state is limited to the caller's stateMask. For a sub-item only the
// text is filled.
BOOL ListViewControl::GetItem(LVITEMW& out) const {
  if (out.iItem < 0 || out.iItem >= static_cast<int>(items_.size()) || out.iSubItem < 0) return FALSE;
  const Item& item = items_[static_cast<size_t>(out.iItem)];
  if (out.mask & LVIF_TEXT) CopyText(ItemText(out.iItem, out.iSubItem), out.pszText, out.cchTextMax);
  if (out.iSubItem > 0) return TRUE;
  if (out.mask & LVIF_IMAGE) out.iImage = item.image;
  if (out.mask & LVIF_PARAM) out.lParam = item.lParam;
  if (out.mask & LVIF_STATE) out.state = item.state & out.stateMask;
  if (out.mask & LVIF_INDENT) out.iIndent = item.indent;
  return TRUE;
}

BOOL ListViewControl::DeleteItem(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return FALSE;
  NMLISTVIEW deleted{};
  deleted.iItem = index;
  deleted.lParam = items_[static_cast<size_t>(index)].lParam;
  // Sent while the item is still in the list, so the owner can read it and free what its lParam
  // stands for. The erase comes afterwards.
  Notify(deleted.hdr, LVN_DELETEITEM);
  items_.erase(items_.begin() + index);
  if (model_) {
    syncing_ = true;
    model_->removeRow(index);
    syncing_ = false;
  }
  return TRUE;
}

BOOL ListViewControl::DeleteAllItems() {
  NMLISTVIEW all{};
  all.iItem = -1;
  // A non-zero answer spares the per-item notifications.
  const bool quiet = Notify(all.hdr, LVN_DELETEALLITEMS) != 0;
  if (!quiet) {
    // The items stay in place until the loop ends, so each index told to the owner is still valid
    // when it arrives.
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
      NMLISTVIEW deleted{};
      deleted.iItem = i;
      deleted.lParam = items_[static_cast<size_t>(i)].lParam;
      Notify(deleted.hdr, LVN_DELETEITEM);
    }
  }
  items_.clear();
  if (model_) {
    syncing_ = true;
    model_->setRowCount(0);
    syncing_ = false;
  }
  return TRUE;
}

// Puts the column in the vector, the item texts and the model at the same index, and answers that
// index after clamping. Without LVCF_WIDTH the width is 100.
int ListViewControl::InsertColumn(int index, const LVCOLUMNW& in) {
  Column column;
  if (in.mask & LVCF_TEXT) column.text = TextOf(in.pszText);
  if (in.mask & LVCF_FMT) column.fmt = in.fmt;
  column.width = (in.mask & LVCF_WIDTH) ? in.cx : 100;
  if (in.mask & LVCF_IMAGE) column.image = in.iImage;
  index = std::clamp(index, 0, static_cast<int>(columns_.size()));
  const bool firstColumn = columns_.empty();
  columns_.insert(columns_.begin() + index, column);
  // With the first column the items' existing label becomes that column's text, so nothing is
  // shifted. Later columns open a gap in rows that are too short: {"a"} becomes {"", "a"} for a
  // new column 0 and {"a", ""} for a new column 1.
  if (!firstColumn) {
    for (Item& item : items_) {
      if (item.texts.size() < columns_.size())
        item.texts.insert(item.texts.begin() + std::min<size_t>(index, item.texts.size()), std::u16string());
    }
  }
  if (model_) {
    syncing_ = true;
    if (firstColumn && model_->columnCount() == 1) {
      // The list's one implicit column becomes the first real one.
    } else {
      model_->insertColumn(index);
    }
    model_->setHorizontalHeaderItem(index, new QStandardItem(QString::fromStdU16String(column.text)));
    model_->horizontalHeaderItem(index)->setTextAlignment(
        (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? Qt::AlignRight
        : (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? Qt::AlignHCenter
                                                             : Qt::AlignLeft);
    // Done under the flag, so the program's own width isn't reported to it as a resize by the
    // user.
    report_->header()->resizeSection(index, column.width);
    syncing_ = false;
    for (int row = 0; row < static_cast<int>(items_.size()); ++row) FillRow(row);
  }
  return index;
}

BOOL ListViewControl::SetColumn(int index, const LVCOLUMNW& in) {
  if (index < 0 || index >= static_cast<int>(columns_.size())) return FALSE;
  Column& column = columns_[static_cast<size_t>(index)];
  if (in.mask & LVCF_TEXT) column.text = TextOf(in.pszText);
  if (in.mask & LVCF_FMT) column.fmt = in.fmt;
  if (in.mask & LVCF_IMAGE) column.image = in.iImage;
  if (model_) model_->setHorizontalHeaderItem(index, new QStandardItem(QString::fromStdU16String(column.text)));
  // Goes through SetColumnWidth, so the automatic widths work here too, and its result becomes the
  // answer.
  if (in.mask & LVCF_WIDTH) return SetColumnWidth(index, in.cx);
  return TRUE;
}

BOOL ListViewControl::GetColumn(int index, LVCOLUMNW& out) const {
  if (index < 0 || index >= static_cast<int>(columns_.size())) return FALSE;
  const Column& column = columns_[static_cast<size_t>(index)];
  if (out.mask & LVCF_TEXT) CopyText(column.text, out.pszText, out.cchTextMax);
  if (out.mask & LVCF_FMT) out.fmt = column.fmt;
  if (out.mask & LVCF_WIDTH) out.cx = column.width;
  if (out.mask & LVCF_SUBITEM) out.iSubItem = index;
  if (out.mask & LVCF_IMAGE) out.iImage = column.image;
  // The order is the place on screen, which differs from the index once heads have been moved;
  // without a widget the two are the same.
  if (out.mask & LVCF_ORDER) out.iOrder = report_ ? report_->header()->visualIndex(index) : index;
  return TRUE;
}

// Removes the column's text from the items too, so that the later texts stay under their own
// columns. A row keeps at least one text and the model at least one column, because an item still
// has a label when the list has no columns left.
BOOL ListViewControl::DeleteColumn(int index) {
  if (index < 0 || index >= static_cast<int>(columns_.size())) return FALSE;
  columns_.erase(columns_.begin() + index);
  for (Item& item : items_) {
    if (static_cast<size_t>(index) < item.texts.size() && item.texts.size() > 1)
      item.texts.erase(item.texts.begin() + index);
  }
  if (model_ && model_->columnCount() > 1) {
    syncing_ = true;
    model_->removeColumn(index);
    syncing_ = false;
  }
  return TRUE;
}

BOOL ListViewControl::SetColumnWidth(int index, int width) {
  if (index < 0 || index >= static_cast<int>(columns_.size())) return FALSE;
  // The automatic widths are negative numbers that stand for a request. The toolkit measures the
  // contents, and the header variant takes the larger of contents and heading: 80 and 95 give 95.
  // Without a widget nothing can be measured, the value stays negative, and the test below answers
  // FALSE.
  if (report_ && (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)) {
    syncing_ = true;
    report_->resizeColumnToContents(index);
    syncing_ = false;
    int content = report_->header()->sectionSize(index);
    if (width == LVSCW_AUTOSIZE_USEHEADER) content = std::max(content, report_->header()->sectionSizeHint(index));
    width = content;
  }
  if (width < 0) return FALSE;
  columns_[static_cast<size_t>(index)].width = width;
  if (report_) {
    syncing_ = true;
    report_->header()->resizeSection(index, width);
    syncing_ = false;
  }
  return TRUE;
}

// Sorts a list of positions and not the items, so while the owner's function runs each position
// still names the item it had before the sort, which the by-index form depends on. Equal items
// keep their order. The state moves with each item, so RebuildModel can restore the selection
// afterwards.
BOOL ListViewControl::Sort(PFNLVCOMPARE compare, LPARAM data, bool byIndex) {
  if (!compare) return FALSE;
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const LPARAM first = byIndex ? a : items_[static_cast<size_t>(a)].lParam;
    const LPARAM second = byIndex ? b : items_[static_cast<size_t>(b)].lParam;
    return compare(first, second, data) < 0;
  });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int index : order) sorted.push_back(std::move(items_[static_cast<size_t>(index)]));
  items_ = std::move(sorted);
  RebuildModel();
  return TRUE;
}

// Looks past start, so -1 begins at the first item: with items 1 and 4 selected, successive calls
// from -1 give 1, 4 and -1. An item has to have all the wanted states; with none wanted, the next
// item matches. LVNI_ABOVE walks backwards, and left or right answers -1.
int ListViewControl::NextItem(int start, UINT flags) const {
  const int count = static_cast<int>(items_.size());
  const UINT wanted = flags & (LVNI_FOCUSED | LVNI_SELECTED | LVNI_CUT | LVNI_DROPHILITED);
  const UINT wantedState = ((wanted & LVNI_FOCUSED) ? LVIS_FOCUSED : 0) |
                           ((wanted & LVNI_SELECTED) ? LVIS_SELECTED : 0) | ((wanted & LVNI_CUT) ? LVIS_CUT : 0) |
                           ((wanted & LVNI_DROPHILITED) ? LVIS_DROPHILITED : 0);
  auto matches = [&](int i) { return (items_[static_cast<size_t>(i)].state & wantedState) == wantedState; };
  if (flags & (LVNI_TOLEFT | LVNI_TORIGHT)) return -1;
  if (flags & LVNI_ABOVE) {
    for (int i = start - 1; i >= 0; --i) {
      if (matches(i)) return i;
    }
    return -1;
  }
  for (int i = start + 1; i < count; ++i) {
    if (matches(i)) return i;
  }
  return -1;
}

int ListViewControl::FindItem(int start, const LVFINDINFOW& find) const {
  const int count = static_cast<int>(items_.size());
  if (count == 0) return -1;
  const std::u16string wanted = TextOf(find.psz);
  const int first = start + 1;
  // With wrapping all items are visited, start itself last: of 5 items from start 3 the order is
  // 4, 0, 1, 2, 3. Without it only those after start count, here just item 4, and a start at the
  // last item gives 0 steps.
  const int steps = (find.flags & LVFI_WRAP) ? count : count - std::max(0, first);
  for (int step = 0; step < steps; ++step) {
    const int i = ((first < 0 ? 0 : first) + step) % count;
    const Item& item = items_[static_cast<size_t>(i)];
    // A search by lParam takes precedence over one by text. With neither kind of flag nothing
    // matches and the answer is -1.
    if (find.flags & LVFI_PARAM) {
      if (item.lParam == find.lParam) return i;
    } else if (find.flags & (LVFI_STRING | LVFI_PARTIAL)) {
      if (SameNoCase(ItemText(i, 0), wanted, (find.flags & LVFI_PARTIAL) != 0)) return i;
    }
  }
  return -1;
}

// Client coordinates are the frame's, and a view's viewport begins lower or further right in it,
// below the column heads for instance. Add this to go from viewport to client and subtract it for
// the way back.
QPoint ListViewControl::ViewportOffset(QAbstractItemView* view) const {
  return view->viewport()->mapTo(report_->parentWidget(), QPoint(0, 0));
}

// Answers in client coordinates, and with a null rectangle for a bad index or without a view. In
// the report view the code picks a part: with 16-pixel icons the icon part is the first 16 pixels
// of the first column and the label part starts behind them, while the default is the union of all
// cells in the row. The icon view gives the item's whole rectangle for every code.
QRect ListViewControl::ItemRect(int item, int code) const {
  QAbstractItemView* view = ActiveView();
  if (!view || item < 0 || item >= static_cast<int>(items_.size())) return {};
  QRect rect = view->visualRect(ModelIndex(item));
  if (view == report_) {
    QRect row = rect;
    for (int c = 1; c < model_->columnCount(); ++c) row = row.united(view->visualRect(ModelIndex(item, c)));
    // The icon size counts only if a small image list is set; otherwise the icon part is empty and
    // the label takes the whole cell.
    const int iconWidth = report_->iconSize().width() > 0 && images_[LVSIL_SMALL] ? report_->iconSize().width() : 0;
    switch (code) {
      case LVIR_ICON: rect.setWidth(iconWidth); break;
      case LVIR_LABEL: rect.setLeft(rect.left() + iconWidth); break;
      case LVIR_SELECTBOUNDS: break;
      default: rect = row; break;
    }
  }
  return rect.translated(ViewportOffset(view));
}

// Resets the result fields first, so a miss leaves -1 and LVHT_NOWHERE. The point comes in client
// coordinates and is moved into the viewport to find the cell. Only the report view tells an icon
// from a label.
int ListViewControl::HitTest(LVHITTESTINFO& info) const {
  info.iItem = -1;
  info.iSubItem = 0;
  info.flags = LVHT_NOWHERE;
  QAbstractItemView* view = ActiveView();
  if (!view) return -1;
  const QModelIndex index = view->indexAt(QPoint(info.pt.x, info.pt.y) - ViewportOffset(view));
  if (!index.isValid()) return -1;
  info.iItem = index.row();
  info.iSubItem = index.column();
  info.flags = LVHT_ONITEMLABEL;
  const QRect icon = ItemRect(index.row(), LVIR_ICON);
  if (view == report_ && icon.contains(info.pt.x, info.pt.y)) info.flags = LVHT_ONITEMICON;
  return info.iItem;
}

bool ListViewControl::EditLabel(int index) {
  QAbstractItemView* view = ActiveView();
  if (!view || index < 0 || index >= static_cast<int>(items_.size())) {
    if (view && delegates_[view == report_ ? 0 : 1]->Editor()) view->setFocus();  // -1 ends an edit
    return false;
  }
  if (!(Style() & LVS_EDITLABELS)) {
    // The label of a list without the style is edited only on request.
    model_->item(index, 0)->setFlags(model_->item(index, 0)->flags() | Qt::ItemIsEditable);
  }
  view->setCurrentIndex(ModelIndex(index));
  view->edit(ModelIndex(index));
  // The owner can refuse in beginEdit, so success is judged by whether the delegate holds an
  // editor.
  return delegates_[view == report_ ? 0 : 1]->Editor() != nullptr;
}

// Sends through the header window so that the notification carries that window's handle. From
// there it goes to the list as WM_NOTIFY and on to the list's parent. A negative width means none,
// and pitem stays null. The two structures live on this stack frame, which is enough because
// SendMessageW returns after the handlers have run.
void ListViewControl::HeaderNotify(UINT code, int section, int width) {
  NMHEADERW head{};
  HDITEMW item{};
  head.iItem = section;
  if (width >= 0) {
    item.mask = HDI_WIDTH;
    item.cxy = width;
    head.pitem = &item;
  }
  SendMessageW(header_, kSendHeaderNotify, code, reinterpret_cast<LPARAM>(&head));
}

LRESULT ListViewControl::SendCustomDraw(NMLVCUSTOMDRAW& draw, DWORD stage) {
  draw.nmcd.dwDrawStage = stage;
  return Notify(draw.nmcd.hdr, NM_CUSTOMDRAW);
}

// Opens a paint pass: the owner's answer to CDDS_PREPAINT is kept until EndPaint and decides
// whether PaintCell asks about rows and whether a closing stage is sent. Resetting the last row
// makes the first row painted ask again, even if it was also the last one of the pass before.
void ListViewControl::StartPaint(QWidget* viewport) {
  paintingViewport_ = viewport;
  lastNotifiedRow_ = -1;
  const QRect client(QPoint(0, 0), report_->parentWidget()->size());
  DrawSurface surface(client, Qt::white);
  NMLVCUSTOMDRAW draw{};
  draw.nmcd.hdc = surface.Dc();
  draw.nmcd.rc = ToRect(client);
  paintAnswer_ = SendCustomDraw(draw, CDDS_PREPAINT);
}

void ListViewControl::EndPaint() {
  if (paintAnswer_ & CDRF_NOTIFYPOSTPAINT) {
    const QRect client(QPoint(0, 0), report_->parentWidget()->size());
    DrawSurface surface(client, Qt::white);
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdc = surface.Dc();
    draw.nmcd.rc = ToRect(client);
    SendCustomDraw(draw, CDDS_POSTPAINT);
  }
  paintingViewport_ = nullptr;
  // Back to the default answer, so a cell painted outside a pass isn't offered to the owner.
  paintAnswer_ = CDRF_DODEFAULT;
}

// Called by the delegate for each cell; true means the cell needs no more painting. The owner is
// asked at the first cell of a row and the answer is reused for the others, so 10 rows of 3
// columns cost 10 notifications and not 30. This relies on a row's cells being painted one after
// another.
bool ListViewControl::PaintCell(QPainter* painter, QStyleOptionViewItem& option, const QModelIndex& index) {
  if (!(paintAnswer_ & CDRF_NOTIFYITEMDRAW) || !index.isValid()) return false;
  const int row = index.row();
  if (row < 0 || row >= static_cast<int>(items_.size())) return false;
  QAbstractItemView* view = ActiveView();
  if (row != lastNotifiedRow_) {
    lastNotifiedRow_ = row;
    rowSkipped_ = false;
    rowText_.reset();
    rowBack_.reset();
    const Item& item = items_[static_cast<size_t>(row)];
    const QRect clientRow = ItemRect(row, LVIR_BOUNDS);
    const bool selected = (item.state & LVIS_SELECTED) != 0;
    const QColor back = selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Base);
    const QColor fore =
        selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
    DrawSurface surface(clientRow, back);
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.hdc = surface.Dc();
    draw.nmcd.rc = ToRect(clientRow);
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    draw.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | ((item.state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
    draw.nmcd.lItemlParam = item.lParam;
    draw.clrText = ToColorref(fore);
    draw.clrTextBk = ToColorref(back);
    const LRESULT answer = SendCustomDraw(draw, CDDS_ITEMPREPAINT);
    // The owner drew the row itself, on a surface as large as the whole row. That picture is
    // painted once, moved from client to viewport coordinates, and rowSkipped_ then keeps the
    // remaining cells from painting over it.
    if (answer & CDRF_SKIPDEFAULT) {
      rowSkipped_ = true;
      painter->drawImage(clientRow.topLeft() - ViewportOffset(view), surface.Image());
    } else {
      // A colour counts as chosen only if it differs from the one offered, so an owner that leaves
      // the colours alone keeps the usual look, including that of selected rows.
      if (draw.clrText != ToColorref(fore)) rowText_ = ToColor(draw.clrText);
      if (draw.clrTextBk != ToColorref(back) && draw.clrTextBk != CLR_NONE) rowBack_ = ToColor(draw.clrTextBk);
    }
  }
  if (rowSkipped_) return true;
  if (rowText_) {
    // The style picks one of the two roles by the row's selection, so both get the colour and it
    // holds in either case.
    option.palette.setColor(QPalette::Text, *rowText_);
    option.palette.setColor(QPalette::HighlightedText, *rowText_);
  }
  if (rowBack_) {
    option.backgroundBrush = QBrush(*rowBack_);
    // A selected cell would be painted with the highlight over the owner's background, so the
    // state is taken off for the painting; the item itself stays selected.
    option.state &= ~QStyle::State_Selected;
  }
  return false;
}

// A click on empty space is reported too, with item -1. The point goes out in client coordinates,
// though it comes in relative to the viewport. A double click on an item is followed by
// LVN_ITEMACTIVATE with the same data.
void ListViewControl::MouseNotify(UINT code, QPoint viewportPoint, QAbstractItemView* view) {
  NMITEMACTIVATE info{};
  const QModelIndex index = view->indexAt(viewportPoint);
  info.iItem = index.isValid() ? index.row() : -1;
  info.iSubItem = index.isValid() ? index.column() : 0;
  const QPoint client = viewportPoint + ViewportOffset(view);
  info.ptAction = POINT{client.x(), client.y()};
  if (info.iItem >= 0) info.lParam = items_[static_cast<size_t>(info.iItem)].lParam;
  Notify(info.hdr, code);
  if (code == NM_DBLCLK && info.iItem >= 0) {
    NMITEMACTIVATE activate = info;
    Notify(activate.hdr, LVN_ITEMACTIVATE);
  }
}

void ListViewControl::BeginDrag(QPoint viewportPoint, QAbstractItemView* view, bool right) {
  const QModelIndex index = view->indexAt(viewportPoint);
  // A drag that began on empty space isn't reported.
  if (!index.isValid()) return;
  NMLISTVIEW info{};
  info.iItem = index.row();
  const QPoint client = viewportPoint + ViewportOffset(view);
  info.ptAction = POINT{client.x(), client.y()};
  info.lParam = items_[static_cast<size_t>(index.row())].lParam;
  Notify(info.hdr, right ? LVN_BEGINRDRAG : LVN_BEGINDRAG);
}

void ListViewControl::HeaderReleased() {
  headerPressed_ = false;
  // A press and release without a resize in between was a plain click, and no end of tracking is
  // sent for it.
  if (!tracking_) return;
  tracking_ = false;
  int section = 0;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
    if (report_->header()->sectionSize(i) != columns_[static_cast<size_t>(i)].width) section = i;
  }
  HeaderNotify(HDN_ENDTRACKW, section, columns_.empty() ? 0 : columns_[static_cast<size_t>(section)].width);
}

// Turns the toolkit's key into a virtual key code. Letters, digits and function keys run in step
// in both sets, so an offset is enough: Key_F5 is 4 past Key_F1 and gives VK_F1 + 4.
void ListViewControl::KeyNotify(int qtKey) {
  WORD vk = 0;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
    vk = static_cast<WORD>('A' + (qtKey - Qt::Key_A));
  else if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
    vk = static_cast<WORD>('0' + (qtKey - Qt::Key_0));
  else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    vk = static_cast<WORD>(VK_F1 + (qtKey - Qt::Key_F1));
  else if (qtKey == Qt::Key_Delete)
    vk = VK_DELETE;
  else if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
    vk = VK_RETURN;
  else if (qtKey == Qt::Key_Up)
    vk = VK_UP;
  else if (qtKey == Qt::Key_Down)
    vk = VK_DOWN;
  else if (qtKey == Qt::Key_Left)
    vk = VK_LEFT;
  else if (qtKey == Qt::Key_Right)
    vk = VK_RIGHT;
  else if (qtKey == Qt::Key_Home)
    vk = VK_HOME;
  else if (qtKey == Qt::Key_End)
    vk = VK_END;
  else if (qtKey == Qt::Key_Space)
    vk = VK_SPACE;
  // A key outside the list above sends no notification. Return sends two, LVN_KEYDOWN and then
  // NM_RETURN.
  if (!vk) return;
  NMLVKEYDOWN key{};
  key.wVKey = vk;
  Notify(key.hdr, LVN_KEYDOWN);
  if (vk == VK_RETURN) {
    NMHDR head{};
    Notify(head, NM_RETURN);
  }
}

// Works from the list's columns, so most header messages can be answered without a widget; order
// then equals index. The header handle is needed only to pass unknown messages to that window's
// default handling.
LRESULT ListViewControl::HeaderMessage(HWND header, UINT message, WPARAM wParam, LPARAM lParam) {
  QHeaderView* view = report_ ? report_->header() : nullptr;
  switch (message) {
    case HDM_GETITEMCOUNT: return static_cast<LRESULT>(columns_.size());
    case HDM_GETITEMW: {
      auto* item = reinterpret_cast<HDITEMW*>(lParam);
      const int index = static_cast<int>(wParam);
      if (!item || index < 0 || index >= static_cast<int>(columns_.size())) return FALSE;
      const Column& column = columns_[static_cast<size_t>(index)];
      if (item->mask & HDI_WIDTH) item->cxy = column.width;
      if (item->mask & HDI_TEXT) CopyText(column.text, item->pszText, item->cchTextMax);
      // HDF_STRING isn't stored with the column: it is added on reading here and removed on
      // writing in HDM_SETITEMW, so a format that is read and written back stays the same.
      if (item->mask & HDI_FORMAT) item->fmt = column.fmt | HDF_STRING;
      if (item->mask & HDI_IMAGE) item->iImage = column.image;
      if (item->mask & HDI_ORDER) item->iOrder = view ? view->visualIndex(index) : index;
      return TRUE;
    }
    case HDM_SETITEMW: {
      const auto* item = reinterpret_cast<const HDITEMW*>(lParam);
      const int index = static_cast<int>(wParam);
      if (!item || index < 0 || index >= static_cast<int>(columns_.size())) return FALSE;
      Column& column = columns_[static_cast<size_t>(index)];
      if (item->mask & HDI_TEXT) column.text = TextOf(item->pszText);
      if (item->mask & HDI_FORMAT) column.fmt = item->fmt & ~HDF_STRING;
      if (item->mask & HDI_IMAGE) column.image = item->iImage;
      if (model_ && (item->mask & (HDI_TEXT | HDI_FORMAT))) {
        auto* head = new QStandardItem(QString::fromStdU16String(column.text));
        model_->setHorizontalHeaderItem(index, head);
        if (view) {
          view->setSortIndicatorShown((column.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0 || view->isSortIndicatorShown());
          if (column.fmt & HDF_SORTUP) view->setSortIndicator(index, Qt::AscendingOrder);
          if (column.fmt & HDF_SORTDOWN) view->setSortIndicator(index, Qt::DescendingOrder);
        }
      }
      if (item->mask & HDI_WIDTH) SetColumnWidth(index, item->cxy);
      if ((item->mask & HDI_ORDER) && view) {
        // The flag keeps sectionMoved from reporting this move as the end of a drag by the user.
        syncing_ = true;
        view->moveSection(view->visualIndex(index), item->iOrder);
        syncing_ = false;
      }
      return TRUE;
    }
    case HDM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      const int index = static_cast<int>(wParam);
      if (!rect || !view || index < 0 || index >= static_cast<int>(columns_.size())) return FALSE;
      // The position is relative to the header's viewport, so it shifts with horizontal scrolling
      // and is negative for a column that begins left of the visible part.
      const int left = view->sectionViewportPosition(index);
      *rect = RECT{left, 0, left + view->sectionSize(index), view->height()};
      return TRUE;
    }
    case HDM_ORDERTOINDEX: return view ? view->logicalIndex(static_cast<int>(wParam)) : static_cast<LRESULT>(wParam);
    case HDM_GETORDERARRAY: {
      auto* order = reinterpret_cast<int*>(lParam);
      // The caller's array has no length of its own, so the count in wParam must equal the number
      // of columns or nothing is copied.
      if (!order || wParam != columns_.size()) return FALSE;
      for (int i = 0; i < static_cast<int>(wParam); ++i) order[i] = view ? view->logicalIndex(i) : i;
      return TRUE;
    }
    case HDM_SETORDERARRAY: {
      const auto* order = reinterpret_cast<const int*>(lParam);
      if (!order || wParam != columns_.size()) return FALSE;
      if (view) {
        syncing_ = true;
        // Places are filled from the left, so each step leaves those already filled as they are.
        // For {2, 0, 1} the first step moves column 2 to the front, and the other two then already
        // stand in their places.
        for (int visual = 0; visual < static_cast<int>(wParam); ++visual) {
          view->moveSection(view->visualIndex(order[visual]), visual);
        }
        syncing_ = false;
      }
      return TRUE;
    }
    default: return DefWindowProcW(header, message, wParam, lParam);
  }
}

LRESULT ListHeaderControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Looked up for each message, since the result is null when the parent has no list view state;
  // header messages then fall to the common handling.
  auto* list = ControlOf<ListViewControl>(GetParent(Hwnd()));
  // The list's own request to send a header notification.
  if (message == kSendHeaderNotify) {
    auto* head = reinterpret_cast<NMHEADERW*>(lParam);
    // Notify puts this window's handle into the head, which is why the list doesn't send the
    // notification itself. The owner's answer goes back to the list as the result.
    return Notify(head->hdr, static_cast<UINT>(wParam));
  }
  // The header messages take up 0x1200 to 0x12FF.
  if (list && message >= HDM_FIRST && message < HDM_FIRST + 0x100)
    return list->HeaderMessage(Hwnd(), message, wParam, lParam);
  return CommonControl::Handle(message, wParam, lParam);
}

// Checks pointers and indices before it calls the methods above, several of which rely on that.
// Mouse, key and scroll messages arrive here only after the window procedure has let them through,
// and this default handling is what makes the view act on them.
LRESULT ListViewControl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      // The header's notifications go on to the list's parent.
      const auto* head = reinterpret_cast<const NMHDR*>(lParam);
      // Only notifications from the header are passed on, with the owner's answer returned so that
      // it can refuse; others end here with 0.
      if (head && head->hwndFrom == header_ && NotifyWindow())
        return SendMessageW(NotifyWindow(), WM_NOTIFY, wParam, lParam);
      return 0;
    }
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(items_.size());
    case LVM_INSERTITEMW: return lParam ? InsertItem(*reinterpret_cast<const LVITEMW*>(lParam)) : -1;
    case LVM_SETITEMW: return lParam ? SetItem(*reinterpret_cast<const LVITEMW*>(lParam)) : FALSE;
    case LVM_GETITEMW: return lParam ? GetItem(*reinterpret_cast<LVITEMW*>(lParam)) : FALSE;
    case LVM_DELETEITEM: return DeleteItem(static_cast<int>(wParam));
    case LVM_DELETEALLITEMS: return DeleteAllItems();
    case LVM_INSERTCOLUMNW:
      return lParam ? InsertColumn(static_cast<int>(wParam), *reinterpret_cast<const LVCOLUMNW*>(lParam)) : -1;
    case LVM_SETCOLUMNW:
      return lParam ? SetColumn(static_cast<int>(wParam), *reinterpret_cast<const LVCOLUMNW*>(lParam)) : FALSE;
    case LVM_GETCOLUMNW:
      return lParam ? GetColumn(static_cast<int>(wParam), *reinterpret_cast<LVCOLUMNW*>(lParam)) : FALSE;
    case LVM_DELETECOLUMN: return DeleteColumn(static_cast<int>(wParam));
    case LVM_GETCOLUMNWIDTH: {
      const int index = static_cast<int>(wParam);
      return index >= 0 && index < static_cast<int>(columns_.size()) ? columns_[static_cast<size_t>(index)].width : 0;
    }
    // The width travels in 16 bits and needs its sign back: 0xFFFF becomes -1, LVSCW_AUTOSIZE.
    case LVM_SETCOLUMNWIDTH: return SetColumnWidth(static_cast<int>(wParam), static_cast<short>(LOWORD(lParam)));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(header_);
    case LVM_GETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      const int index = static_cast<int>(wParam);
      if (!item || index < 0 || index >= static_cast<int>(items_.size())) return 0;
      return CopyText(ItemText(index, item->iSubItem), item->pszText, item->cchTextMax);
    }
    case LVM_SETITEMTEXTW: {
      auto* item = reinterpret_cast<LVITEMW*>(lParam);
      if (!item) return FALSE;
      // A copy, so that the caller's structure keeps its own mask and item number.
      LVITEMW set = *item;
      set.mask = LVIF_TEXT;
      set.iItem = static_cast<int>(wParam);
      return SetItem(set);
    }
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMW*>(lParam);
      if (!item) return FALSE;
      const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      // Index -1 applies the change to all items. The answer is then TRUE even if the owner
      // refused some of them.
      if (index == -1) {
        for (int i = 0; i < static_cast<int>(items_.size()); ++i) ChangeState(i, item->state, item->stateMask, false);
        return TRUE;
      }
      if (index < 0 || index >= static_cast<int>(items_.size())) return FALSE;
      return ChangeState(index, item->state, item->stateMask, false) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= static_cast<int>(items_.size())) return 0;
      return items_[static_cast<size_t>(index)].state & static_cast<UINT>(lParam);
    }
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(items_.begin(), items_.end(), [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_GETNEXTITEM:
      return NextItem(static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<UINT>(LOWORD(lParam)));
    case LVM_FINDITEMW:
      return lParam ? FindItem(static_cast<int>(static_cast<INT_PTR>(wParam)),
                               *reinterpret_cast<const LVFINDINFOW*>(lParam))
                    : -1;
    case LVM_SORTITEMS: return Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), false);
    case LVM_SORTITEMSEX: return Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), true);
    case LVM_GETITEMRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return FALSE;
      // The rectangle's left field carries the LVIR_ code in and is overwritten with the result,
      // so it is read before the assignment.
      const QRect r = ItemRect(static_cast<int>(wParam), rect->left);
      if (r.isNull()) return FALSE;
      *rect = ToRect(r);
      return TRUE;
    }
    case LVM_HITTEST: return lParam ? HitTest(*reinterpret_cast<LVHITTESTINFO*>(lParam)) : -1;
    case LVM_ENSUREVISIBLE: {
      const int index = static_cast<int>(wParam);
      if (index < 0 || index >= static_cast<int>(items_.size())) return FALSE;
      if (QAbstractItemView* view = ActiveView()) view->scrollTo(ModelIndex(index));
      return TRUE;
    }
    case LVM_GETTOPINDEX: {
      QAbstractItemView* view = ActiveView();
      const QModelIndex top = view ? view->indexAt(QPoint(1, 1)) : QModelIndex();
      return top.isValid() ? top.row() : 0;
    }
    case LVM_GETCOUNTPERPAGE: {
      QAbstractItemView* view = ActiveView();
      if (!view || items_.empty()) return 0;
      // Never less than 1, so the division below is defined even if the first item has no height
      // yet. A viewport of 200 with rows of 18 gives 11 whole rows.
      const int rowHeight = std::max(1, view->visualRect(ModelIndex(0)).height());
      return view->viewport()->height() / rowHeight;
    }
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      // Only callback items can have changed without the control knowing, so only their texts are
      // fetched again; the rest just needs repainting.
      for (int row = 0; row < static_cast<int>(items_.size()); ++row) {
        if (items_[static_cast<size_t>(row)].textCallback) FillRow(row);
      }
      if (QAbstractItemView* view = ActiveView()) view->viewport()->update();
      return TRUE;
    // Reserves room for the items to come; the number of items stays the same.
    case LVM_SETITEMCOUNT: items_.reserve(static_cast<size_t>(wParam)); return TRUE;
    case LVM_GETIMAGELIST: return wParam < 3 ? reinterpret_cast<LRESULT>(images_[wParam]) : 0;
    case LVM_SETIMAGELIST: {
      if (wParam >= 3) return 0;
      HIMAGELIST old = images_[wParam];
      // The former list is handed back to the caller and is no longer used here.
      images_[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      ApplyImages();
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return exStyle_;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = exStyle_;
      // A mask of 0 means that all bits are set from lParam. Otherwise only the masked ones
      // change: style 0x01 with mask 0x04 and value 0x04 gives 0x05.
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
      exStyle_ = (exStyle_ & ~mask) | (static_cast<DWORD>(lParam) & mask);
      if (report_) report_->header()->setSectionsMovable((exStyle_ & LVS_EX_HEADERDRAGDROP) != 0);
      if ((exStyle_ ^ old) & LVS_EX_CHECKBOXES) {
        for (Item& item : items_) {
          // When check boxes are switched on, items without a state image get image 1, unchecked;
          // those that have one keep it.
          if ((exStyle_ & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK)) item.state |= 0x1000;
        }
      }
      for (int row = 0; row < static_cast<int>(items_.size()); ++row) FillRow(row);
      return old;
    }
    case LVM_GETBKCOLOR: return back_ == CLR_NONE ? GetSysColor(COLOR_WINDOW) : back_;
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
      const auto colour = static_cast<COLORREF>(lParam);
      if (message == LVM_SETBKCOLOR)
        back_ = colour;
      else if (message == LVM_SETTEXTCOLOR)
        text_ = colour;
      else
        textBack_ = colour;
      for (QAbstractItemView* view :
           {static_cast<QAbstractItemView*>(report_), static_cast<QAbstractItemView*>(icons_)}) {
        if (!view) continue;
        QPalette palette = view->palette();
        // A colour never set leaves the palette's own. Both views get the palette, so a later
        // change of view keeps the colours.
        if (back_ != CLR_NONE) palette.setColor(QPalette::Base, ToColor(back_));
        if (text_ != CLR_DEFAULT) palette.setColor(QPalette::Text, ToColor(text_));
        view->setPalette(palette);
      }
      return TRUE;
    }
    case LVM_EDITLABELW: return EditLabel(static_cast<int>(static_cast<INT_PTR>(wParam))) ? 1 : 0;
    // The editor is a widget of the view, not a window of its own.
    case LVM_GETEDITCONTROL: return 0;
    case LVM_GETVIEW: return view_;
    case LVM_SETVIEW:
      if (wParam > LV_VIEW_LIST) return -1;
      view_ = static_cast<DWORD>(wParam);
      // The type bits of the window style follow the view, so a program that reads the style sees
      // the view now shown.
      SetWindowLongPtrW(Hwnd(), GWL_STYLE, static_cast<LONG_PTR>((Style() & ~LVS_TYPEMASK) | view_));
      ApplyView();
      return 1;
    case WM_SIZE:
      if (report_) {
        report_->setGeometry(report_->parentWidget()->rect());
        icons_->setGeometry(report_->parentWidget()->rect());
      }
      return CommonControl::Handle(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE: ReplayMouse(message, wParam, lParam); return 0;
    case WM_MOUSEWHEEL: ReplayWheel(wParam); return 0;
    // Arrows, Home, End and Space move through the rows, as a dialog's
    // list takes them, and typed letters find a row.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: ReplayKey(message, wParam); return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: Scroll(message, wParam); return 0;
    default: return CommonControl::Handle(message, wParam, lParam);
  }
}

// The views forward their input and painting to the control.
void ListReportView::paintEvent(QPaintEvent* event) {
  // The owner's answer has to be there before the base class paints, because PaintCell reads it
  // for each cell; EndPaint then closes the pass.
  owner_->StartPaint(viewport());
  QTreeView::paintEvent(event);
  owner_->EndPaint();
}

// Offers the header's mouse events to the header window first. If a press is eaten there, the
// header widget sees nothing of it, nor of the moves and the release that belong to it, so it
// can't start a click or a drag on its own. Moves and the release are still routed to the window
// meanwhile.
bool ListReportView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != header()->viewport()) return QTreeView::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (headerPressEaten_) return true;
      if (!owner_->RouteHeaderMouse(static_cast<QMouseEvent*>(event))) {
        headerPressEaten_ = true;
        return true;
      }
      owner_->HeaderPressed();
      break;
    case QEvent::MouseMove:
      owner_->RouteHeaderMouse(static_cast<QMouseEvent*>(event));
      if (headerPressEaten_) return true;
      break;
    case QEvent::MouseButtonRelease:
      owner_->RouteHeaderMouse(static_cast<QMouseEvent*>(event));
      if (headerPressEaten_) {
        headerPressEaten_ = false;
        return true;
      }
      // Runs before the header widget handles the release, so the end of tracking is reported
      // ahead of anything the widget signals for it.
      owner_->HeaderReleased();
      break;
    default: break;
  }
  return QTreeView::eventFilter(watched, event);
}

void ListIconView::paintEvent(QPaintEvent* event) {
  owner_->StartPaint(viewport());
  QListView::paintEvent(event);
  owner_->EndPaint();
}

// Starts the record that Move and Release use to tell a click from a drag. The right click is
// reported here, at the press.
bool ListViewInput::Press(ListViewControl* owner, QAbstractItemView* view, QMouseEvent* event) {
  pressPoint_ = event->position().toPoint();
  dragSent_ = false;
  pressButton_ = event->button();
  if (event->button() == Qt::RightButton) {
    owner->MouseNotify(NM_RCLICK, pressPoint_, view);
    return false;
  }
  return false;
}

void ListViewInput::Release(ListViewControl* owner, QAbstractItemView* view, QMouseEvent* event) {
  // A left click is reported only if the same button went down in this view and no drag was
  // reported since.
  if (event->button() == Qt::LeftButton && pressButton_ == Qt::LeftButton && !dragSent_)
    owner->MouseNotify(NM_CLICK, event->position().toPoint(), view);
  pressButton_ = Qt::NoButton;
}

void ListViewInput::Move(ListViewControl* owner, QAbstractItemView* view, QMouseEvent* event) {
  if (pressButton_ == Qt::NoButton || dragSent_) return;
  // Small movements don't count: with a drag distance of 10, a move of 6 across and 3 down adds up
  // to 9 and is ignored.
  if ((event->position().toPoint() - pressPoint_).manhattanLength() < QApplication::startDragDistance()) return;
  dragSent_ = true;
  // The press point is passed and not the present one, since the pointer may already have left the
  // item that is being dragged. dragSent_ keeps this to one report for each press.
  owner->BeginDrag(pressPoint_, view, pressButton_ == Qt::RightButton);
}

void ListViewInput::DoubleClick(ListViewControl* owner, QAbstractItemView* view, QMouseEvent* event) {
  owner->MouseNotify(event->button() == Qt::RightButton ? NM_RDBLCLK : NM_DBLCLK, event->position().toPoint(), view);
}

void ListViewInput::Key(ListViewControl* owner, QKeyEvent* event) { owner->KeyNotify(event->key()); }

// ListViewControl is defined in this source alone, so code elsewhere that knows only its name
// reaches the routing through these three functions.
void RouteMouse(ListViewControl* owner, QAbstractItemView* view, QMouseEvent* event) { owner->RouteMouse(view, event); }
void RouteWheel(ListViewControl* owner, QAbstractItemView* view, QWheelEvent* event) { owner->RouteWheel(view, event); }
void RouteKey(ListViewControl* owner, QAbstractItemView* view, QKeyEvent* event) { owner->RouteKey(view, event); }

// Sends the event to the window instead of letting the view have it. If the window procedure lets
// the message through, Handle calls ReplayMouse, which builds a new event for the view.
void ListViewControl::RouteMouse(QAbstractItemView* view, QMouseEvent* event) {
  event->accept();
  // The toolkit's double click after a press of its own is that press
  // again; the press's timing made it a double click already.
  if (event->type() == QEvent::MouseButtonDblClick && lastPressTime_ != 0 && event->timestamp() == lastPressTime_)
    return;
  if (event->type() == QEvent::MouseButtonPress) lastPressTime_ = event->timestamp();
  const QPoint client = event->position().toPoint() + ViewportOffset(view);
  SendMouseMessage(Hwnd(), *event, POINT{client.x(), client.y()});
}

// False only for a press or double click for which SendMouseMessage gives 0; the event filter then
// withholds it from the header widget. Moves and releases always answer true.
bool ListViewControl::RouteHeaderMouse(QMouseEvent* event) {
  QWidget* on = report_->header()->viewport();
  const QPoint client = on->mapTo(report_->parentWidget(), event->position().toPoint());
  const UINT sent = SendMouseMessage(header_, *event, POINT{client.x(), client.y()});
  return sent != 0 || event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease;
}

void ListViewControl::RouteWheel(QAbstractItemView*, QWheelEvent* event) {
  event->accept();
  WPARAM keys = 0;
  if (event->modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  if (event->buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (event->buttons() & Qt::RightButton) keys |= MK_RBUTTON;
  const QPoint global = event->globalPosition().toPoint();
  // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, so the global point
  // is used. The turn goes through a signed 16-bit value into the high word: -120 becomes 0xFF88.
  SendMessageW(Hwnd(), WM_MOUSEWHEEL,
               MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(static_cast<short>(event->angleDelta().y()))),
               MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y())));
}

// Runs twice for a key. The first time it posts the key to the window; when the window's default
// handling replays it, the flag is set and the view gets it. Without the flag the replayed key
// would be posted again without end.
void ListViewControl::RouteKey(QAbstractItemView* view, QKeyEvent* event) {
  if (replayingKey_) {
    // The item view and ListViewBase are separate bases of the same widget, so the way from one to
    // the other needs a dynamic_cast.
    dynamic_cast<ListViewBase*>(view)->TakeKey(event);
    // Whatever the view left stays here: the window had the key already.
    event->accept();
    return;
  }
  event->accept();
  PostKeyMessages(Hwnd(), *event, event->type() == QEvent::KeyPress);
}

ListViewBase* ListViewControl::ActiveInput() const {
  if (!report_) return nullptr;
  if (view_ == LV_VIEW_DETAILS) return report_;
  return icons_;
}

// The reverse of RouteMouse: builds a toolkit event from the message and gives it straight to the
// view's input, past the routing. It also tracks whether the view had the press, so that it never
// gets a release or a drag that started somewhere else.
void ListViewControl::ReplayMouse(UINT message, WPARAM keys, LPARAM point) {
  QAbstractItemView* view = ActiveView();
  ListViewBase* input = ActiveInput();
  if (!view || !input) return;
  // The coordinates are read as signed, since a point left of or above the client area is
  // negative.
  const QPointF local(QPoint(GET_X_LPARAM(point), GET_Y_LPARAM(point)) - ViewportOffset(view));
  const QPointF global = view->viewport()->mapToGlobal(local);
  Qt::MouseButtons held;
  if (keys & MK_LBUTTON) held |= Qt::LeftButton;
  if (keys & MK_RBUTTON) held |= Qt::RightButton;
  if (keys & MK_MBUTTON) held |= Qt::MiddleButton;
  Qt::KeyboardModifiers modifiers;
  if (keys & MK_SHIFT) modifiers |= Qt::ShiftModifier;
  if (keys & MK_CONTROL) modifiers |= Qt::ControlModifier;
  Qt::MouseButton button = Qt::LeftButton;
  // Each button's down, up and double click messages have consecutive numbers, so a range test
  // finds the button; the left one is the default, and a move clears it in the switch below.
  if (message >= WM_RBUTTONDOWN && message <= WM_RBUTTONDBLCLK) button = Qt::RightButton;
  if (message >= WM_MBUTTONDOWN && message <= WM_MBUTTONDBLCLK) button = Qt::MiddleButton;
  QEvent::Type type = QEvent::MouseMove;
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: type = QEvent::MouseButtonPress; break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: type = QEvent::MouseButtonRelease; break;
    default: button = Qt::NoButton; break;
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    // A click the list takes gives it the focus.
    if (GetFocus() != Hwnd()) SetFocus(Hwnd());
    viewPressed_ = true;
  } else if (type == QEvent::MouseButtonRelease) {
    // The view never saw the press that this release ends.
    if (!viewPressed_) return;
    viewPressed_ = false;
  } else if (held && !viewPressed_) {
    held = Qt::NoButton;  // the button went down elsewhere: a plain move here
  }
  QMouseEvent event(type, local, global, button, held, modifiers);
  input->TakeMouse(&event);
}

void ListViewControl::ReplayWheel(WPARAM wParam) {
  QAbstractItemView* view = ActiveView();
  ListViewBase* input = ActiveInput();
  if (!view || !input) return;
  const QPointF local(view->viewport()->rect().center());
  // The high word is signed, so 0xFF88 is read back as -120, a turn towards the user.
  const int delta = static_cast<short>(HIWORD(wParam));
  QWheelEvent event(local, view->viewport()->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  input->TakeWheel(&event);
}

void ListViewControl::ReplayKey(UINT message, WPARAM wParam) {
  QAbstractItemView* view = ActiveView();
  if (!view) return;
  // RouteKey tests this flag when the replayed event reaches the view, so it must cover the whole
  // replay and be cleared at the end.
  replayingKey_ = true;
  if (message == WM_KEYDOWN && wParam == VK_SPACE) {
    // The toolkit's view selects the current row on a space carrying its
    // text; without it, it searches for no text and moves a row on. The
    // key-down's search takes the space, so its character is not replayed.
    Qt::KeyboardModifiers held;
    if (GetKeyState(VK_CONTROL) < 0) held |= Qt::ControlModifier;
    if (GetKeyState(VK_SHIFT) < 0) held |= Qt::ShiftModifier;
    // A list that has not had a current row yet takes its first, as a
    // list focused by the keyboard does.
    if (!view->currentIndex().isValid() && view->model()->rowCount() > 0)
      view->selectionModel()->setCurrentIndex(view->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, held, QStringLiteral(" "));
    QApplication::sendEvent(view, &space);
  } else if (message != WM_CHAR || wParam != u' ') {
    SendKeyToWidget(view, message, wParam);
    // A move key selects the row it lands on even when that row was
    // current already (Home on the first row), as lists take it.
    const bool moveKey = wParam == VK_HOME || wParam == VK_END || wParam == VK_UP || wParam == VK_DOWN ||
                         wParam == VK_PRIOR || wParam == VK_NEXT;
    const QModelIndex current = view->currentIndex();
    // With Ctrl held a move key shifts only the current row, so the selection is left alone then.
    if (message == WM_KEYDOWN && moveKey && GetKeyState(VK_CONTROL) >= 0 && current.isValid() &&
        !view->selectionModel()->isRowSelected(current.row(), current.parent()))
      view->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  replayingKey_ = false;
}

// Turns the toolkit's scroll bar action into the scroll message of the window. Both bars use the
// vertical names, as the horizontal codes have the same values. The guard stops the messages that
// Scroll itself would cause when it triggers an action.
void ListViewControl::ScrollAction(QScrollBar* bar, UINT message, int action) {
  if (scrolling_ || syncing_) return;
  UINT code = SB_ENDSCROLL;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: return;
  }
  // The toolkit signals the action when the slider position has moved but the value hasn't, so the
  // wanted position is read first and the slider is then put back to the old value.
  const int position = bar->sliderPosition();
  // The bar stays where it is unless the window's default handling moves it.
  bar->setSliderPosition(bar->value());
  SendMessageW(Hwnd(), message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)), 0);
}

// The default handling of the scroll messages, and the step that really moves the view. scrolling_
// is set because triggerAction raises the same signal that ScrollAction listens to; without it
// each message would send the next.
void ListViewControl::Scroll(UINT message, WPARAM wParam) {
  QAbstractItemView* view = ActiveView();
  if (!view) return;
  QScrollBar* bar = message == WM_VSCROLL ? view->verticalScrollBar() : view->horizontalScrollBar();
  scrolling_ = true;
  switch (LOWORD(wParam)) {
    case SB_LINEUP: bar->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case SB_LINEDOWN: bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case SB_PAGEUP: bar->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case SB_PAGEDOWN: bar->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case SB_TOP: bar->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case SB_BOTTOM: bar->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: bar->setValue(HIWORD(wParam)); break;
    default: break;
  }
  scrolling_ = false;
}

// Both classes have to exist before a list window is made, because Created makes a header window.
// CS_DBLCLKS lets list windows get double click messages.
void RegisterListViewClasses() {
  RegisterControlClass(WC_LISTVIEWW, &MakeControl<ListViewControl>, CS_DBLCLKS);
  RegisterControlClass(WC_HEADERW, &MakeControl<ListHeaderControl>);
}

}  // namespace pl
