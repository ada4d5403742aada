// "ListBox" on a QListView: single, multiple (LBS_MULTIPLESEL) and extended
// (LBS_EXTENDEDSEL) selection, sorted lists, item data, and owner-drawn
// items (WM_MEASUREITEM for their height, WM_DRAWITEM to draw each one).
// With LBS_NOTIFY the user's selection changes send LBN_SELCHANGE and
// double clicks LBN_DBLCLK; the program's own changes send nothing.
#include <QFontMetrics>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/dlg/control_host.h"
#include "platform/dlg/control_kinds.h"
#include "platform/dlg/item_list.h"
#include "platform/dlg/owner_draw.h"

namespace pl {
namespace {

// Declared early because the delegate holds a reference to the control; the delegate's method
// bodies follow the class, where its members are known.
class ListBoxControl;

// Hands painting and item heights from the view to the control. The view is its parent and deletes
// it, and the control it refers to must outlive its use.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  OwnerDrawDelegate(ListBoxControl& control, QObject* parent) : QStyledItemDelegate(parent), control_(control) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ListBoxControl& control_;
};

// Translates list box messages into calls on the item list and the view's selection model. Message
// decodes the arguments and sets the result; changes to the selection or rows made for the program
// run under a QuietScope, which the selectionChanged handler checks before it notifies.
class ListBoxControl : public Control {
 public:
  using Control::Control;

  bool OwnerDraw() const { return (Style() & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
  // An owner-drawn list without LBS_HASSTRINGS has no texts: what the program passes as a string
  // is the item's data. Several messages branch on this.
  bool HasStrings() const { return !OwnerDraw() || (Style() & LBS_HASSTRINGS); }
  // A height stored for the item wins in a variable-height list; an item with none, or with zero,
  // gets the shared height.
  int ItemHeight(int index) const {
    if ((Style() & LBS_OWNERDRAWVARIABLE) && items_ && items_->Height(index) > 0) return items_->Height(index);
    return itemHeight_;
  }
  void DrawItem(QPainter& painter, const QStyleOptionViewItem& option, int row) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_LISTBOX;
    item.CtlID = static_cast<UINT>(Id());
    item.itemID = static_cast<UINT>(row);
    item.itemAction = ODA_DRAWENTIRE;
    if (option.state & QStyle::State_Selected) item.itemState |= ODS_SELECTED;
    if (option.state & QStyle::State_HasFocus) item.itemState |= ODS_FOCUS;
    if (!(option.state & QStyle::State_Enabled)) item.itemState |= ODS_DISABLED;
    // QRect's right and bottom are the last pixels inside, RECT's lie one past them: an item at
    // left 0 and 100 wide has right() 99 and gets 100 here.
    item.rcItem = RECT{option.rect.left(), option.rect.top(), option.rect.right() + 1, option.rect.bottom() + 1};
    item.itemData = items_->Data(row);
    DrawThroughOwner(painter, Handle(), Font(), item);
  }

 protected:
  QWidget* MakeWidget(QWidget* parent, const CREATESTRUCTW& create) override {
    const auto style = static_cast<DWORD>(create.style);
    auto* view = new QListView(parent);
    // The view owns the model; model_ and items_ merely point to it, so neither may be used once
    // the view is gone.
    model_ = new QStandardItemModel(view);
    items_ = std::make_unique<ItemList>(model_);
    view->setModel(model_);
    view->setFrameShape(QFrame::NoFrame);
    // With uniform sizes the view measures one item and uses its size for all, which would be
    // wrong where each item has its own height.
    view->setUniformItemSizes(!(style & LBS_OWNERDRAWVARIABLE));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The first matching style decides: LBS_NOSEL beats LBS_EXTENDEDSEL, which beats
    // LBS_MULTIPLESEL.
    if (style & LBS_NOSEL) {
      view->setSelectionMode(QAbstractItemView::NoSelection);
    } else if (style & LBS_EXTENDEDSEL) {
      view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else if (style & LBS_MULTIPLESEL) {
      view->setSelectionMode(QAbstractItemView::MultiSelection);
    } else {
      view->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // The font's height serves plain lists and is the fallback offered to an owner that measures.
    itemHeight_ = QFontMetrics(view->font()).height();
    if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) {
      view->setItemDelegate(new OwnerDrawDelegate(*this, view));
      if (style & LBS_OWNERDRAWFIXED) {
        // A fixed height is asked for once, here, before there are items; a variable one is asked
        // for per item in Added.
        itemHeight_ =
            static_cast<int>(MeasureThroughOwner(Handle(), ODT_LISTBOX, 0, 0, static_cast<UINT>(itemHeight_)));
      }
    }
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
      // The style is read when the signal arrives, so a later change of LBS_NOTIFY takes effect.
      if (!Quiet() && (Style() & LBS_NOTIFY)) Notify(LBN_SELCHANGE);
    });
    QObject::connect(view, &QListView::doubleClicked, this, [this] {
      if (Style() & LBS_NOTIFY) Notify(LBN_DBLCLK);
    });
    return view;
  }

  void FontSet() override {
    // Owner-drawn lists keep the height they were given, since a new font says nothing about what
    // the owner draws.
    if (!OwnerDraw()) itemHeight_ = QFontMetrics(Widget()->font()).height();
  }

  QListView* View() const { return qobject_cast<QListView*>(Widget()); }
  // False for LBS_NOSEL as well, so such a list takes the multiple-selection branches below.
  bool Single() const { return View()->selectionMode() == QAbstractItemView::SingleSelection; }

  // Without strings lParam is item data and must not be read as a pointer, hence the early return.
  // A null pointer counts as an empty text.
  std::u16string TextArgument(LPARAM lParam) const {
    if (!HasStrings()) return {};
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    return text ? text : u"";
  }

  // Finishes an insertion for LB_ADDSTRING and LB_INSERTSTRING and gives the message's result. The
  // data has to be stored before the owner is asked for the height, because WM_MEASUREITEM passes
  // it along.
  int Added(int index, LPARAM lParam) {
    if (index < 0) return static_cast<int>(LB_ERR);
    if (!HasStrings()) items_->SetData(index, static_cast<ULONG_PTR>(lParam));
    if (Style() & LBS_OWNERDRAWVARIABLE) {
      items_->SetHeight(index,
                        static_cast<int>(MeasureThroughOwner(Handle(), ODT_LISTBOX, static_cast<UINT>(index),
                                                             items_->Data(index), static_cast<UINT>(itemHeight_))));
    }
    return index;
  }

  // Selects one row and scrolls to it, or clears the selection for a negative index, without
  // notifying the owner. Clearing leaves the current index where it was, so LB_GETCURSEL also has
  // to check that the row is selected.
  void SelectOnly(int index) {
    QuietScope quiet(*this);
    QItemSelectionModel* selection = View()->selectionModel();
    if (index < 0) {
      selection->clearSelection();
      return;
    }
    const QModelIndex at = model_->index(index, 0);
    selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    View()->scrollTo(at);
  }

  // Tells the owner of an owner-drawn list that an item is going, so it must run while the row
  // still exists: the message carries the item's data. Lists that draw themselves send nothing.
  void NotifyDeleted(int index) {
    if (!OwnerDraw() || !items_->Valid(index) || !Owner()) return;
    DELETEITEMSTRUCT gone{ODT_LISTBOX, static_cast<UINT>(Id()), static_cast<UINT>(index), Handle(),
                          items_->Data(index)};
    SendMessageW(Owner(), WM_DELETEITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&gone));
  }

  bool Selected(int index) const {
    return items_->Valid(index) && View()->selectionModel()->isSelected(model_->index(index, 0));
  }

  bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    // Narrowing through a signed type keeps -1 as -1. Messages that use wParam for something else,
    // such as LB_SETSEL, read it themselves.
    const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    switch (message) {
      case LB_ADDSTRING:
        // Sorting needs texts to compare, so LBS_SORT has no effect on a list without strings.
        result = Added(items_->Add(TextArgument(lParam), 0, (Style() & LBS_SORT) && HasStrings()), lParam);
        return true;
      // The given place is kept even in a sorted list; -1 appends.
      case LB_INSERTSTRING: result = Added(items_->Insert(index, TextArgument(lParam), 0), lParam); return true;
      case LB_DELETESTRING: {
        // Removing a selected row changes the selection, which must not reach the owner as the
        // user's doing.
        QuietScope quiet(*this);
        NotifyDeleted(index);
        result = items_->Delete(index);
        return true;
      }
      case LB_RESETCONTENT: {
        QuietScope quiet(*this);
        // Goes from the last row to the first, and finishes before Clear takes the data away.
        for (int row = items_->Count() - 1; row >= 0; --row) NotifyDeleted(row);
        items_->Clear();
        result = 0;
        return true;
      }
      case WM_DESTROY:
        // The owner frees the records of owner-drawn items as they go.
        for (int row = items_->Count() - 1; row >= 0; --row) NotifyDeleted(row);
        // Leaves the message unhandled here, so its ordinary processing still follows.
        return false;
      case LB_GETCOUNT: result = items_->Count(); return true;
      case LB_GETCURSEL: {
        const QModelIndex current = View()->selectionModel()->currentIndex();
        // A single-selection list reports its current row if that row is selected; the other kinds
        // report the current row, selected or not.
        if (Single()) {
          result = current.isValid() && Selected(current.row()) ? current.row() : LB_ERR;
        } else {
          result = current.isValid() ? current.row() : LB_ERR;
        }
        return true;
      }
      case LB_SETCURSEL:
        if (!Single()) {
          result = LB_ERR;
          return true;
        }
        // An index that is none, -1 included, clears the selection and still answers LB_ERR.
        SelectOnly(items_->Valid(index) ? index : -1);
        result = items_->Valid(index) ? index : LB_ERR;
        return true;
      case LB_GETSEL: result = items_->Valid(index) ? (Selected(index) ? 1 : 0) : LB_ERR; return true;
      // Here wParam says whether to select or deselect and lParam names the item, with -1 for all
      // items.
      case LB_SETSEL: {
        const int item = static_cast<int>(lParam);
        if (Single() || (item != -1 && !items_->Valid(item))) {
          result = LB_ERR;
          return true;
        }
        QuietScope quiet(*this);
        const auto flag = wParam ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
        QItemSelectionModel* selection = View()->selectionModel();
        if (item == -1) {
          for (int i = 0; i < items_->Count(); ++i) selection->select(model_->index(i, 0), flag);
        } else {
          selection->select(model_->index(item, 0), flag);
          // NoUpdate moves the current row to the item without touching what is selected.
          if (wParam) selection->setCurrentIndex(model_->index(item, 0), QItemSelectionModel::NoUpdate);
        }
        result = 0;
        return true;
      }
      case LB_GETSELCOUNT:
        result = Single() ? LB_ERR : static_cast<LRESULT>(View()->selectionModel()->selectedRows().size());
        return true;
      case LB_GETSELITEMS: {
        if (Single()) {
          result = LB_ERR;
          return true;
        }
        // wParam is the room in the caller's array, counted in items. With rows 1, 3 and 4
        // selected and room for 2, the array gets 1 and 3 and the result is 2.
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int i = 0; i < items_->Count() && n < index; ++i) {
          if (Selected(i)) out[n++] = i;
        }
        result = n;
        return true;
      }
      case LB_GETTEXT:
        result = items_->CopyOut(index, lParam, HasStrings());
        if (result < 0) result = LB_ERR;
        return true;
      // The length in characters without the terminating zero, or the size of the item data that
      // LB_GETTEXT would copy.
      case LB_GETTEXTLEN:
        result = !items_->Valid(index) ? LB_ERR
                 : HasStrings()        ? static_cast<LRESULT>(items_->Text(index).size())
                                       : static_cast<LRESULT>(sizeof(ULONG_PTR));
        return true;
      case LB_GETITEMDATA:
        result = items_->Valid(index) ? static_cast<LRESULT>(items_->Data(index)) : LB_ERR;
        return true;
      case LB_SETITEMDATA:
        if (!items_->Valid(index)) {
          result = LB_ERR;
          return true;
        }
        items_->SetData(index, static_cast<ULONG_PTR>(lParam));
        result = 0;
        return true;
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT:
      case LB_SELECTSTRING: {
        // wParam is the row to start behind. In a list without strings lParam is compared with the
        // item data, and the text argument is empty and unused.
        const int found = items_->Find(index, TextArgument(lParam), message == LB_FINDSTRINGEXACT, !HasStrings(),
                                       static_cast<ULONG_PTR>(lParam));
        if (message == LB_SELECTSTRING && found >= 0) SelectOnly(found);
        result = found >= 0 ? found : LB_ERR;
        return true;
      }
      case LB_GETTOPINDEX: {
        // A point just inside the corner finds the first visible row; an empty list answers 0.
        const QModelIndex top = View()->indexAt(QPoint(1, 1));
        result = top.isValid() ? top.row() : 0;
        return true;
      }
      case LB_SETTOPINDEX:
        if (!items_->Valid(index)) {
          result = LB_ERR;
          return true;
        }
        View()->scrollTo(model_->index(index, 0), QAbstractItemView::PositionAtTop);
        result = 0;
        return true;
      case LB_GETCARETINDEX: {
        const QModelIndex current = View()->selectionModel()->currentIndex();
        // Unlike LB_GETCURSEL, having no current row gives 0 here, not LB_ERR.
        result = current.isValid() ? current.row() : 0;
        return true;
      }
      case LB_SETCARETINDEX: {
        if (!items_->Valid(index)) {
          result = LB_ERR;
          return true;
        }
        QuietScope quiet(*this);
        View()->selectionModel()->setCurrentIndex(model_->index(index, 0), QItemSelectionModel::NoUpdate);
        result = 0;
        return true;
      }
      // The index matters for variable heights alone; otherwise the shared height is the answer
      // for any index.
      case LB_GETITEMHEIGHT: result = ItemHeight(index); return true;
      case LB_SETITEMHEIGHT:
        // A variable list changes one item's height, any other list the height shared by all its
        // items.
        if (Style() & LBS_OWNERDRAWVARIABLE) {
          items_->SetHeight(index, static_cast<int>(LOWORD(lParam)));
        } else {
          itemHeight_ = static_cast<int>(LOWORD(lParam));
        }
        // The view keeps the positions it has worked out, so it must lay the items out again to
        // pick up the new height.
        View()->doItemsLayout();
        result = 0;
        return true;
      case LB_GETITEMRECT: {
        if (!items_->Valid(index)) {
          result = LB_ERR;
          return true;
        }
        // The rectangle is relative to the viewport and moves with scrolling; adding one turns
        // QRect's inclusive edges into RECT's exclusive ones.
        const QRect r = View()->visualRect(model_->index(index, 0));
        *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        result = 1;
        return true;
      }
      default: return false;
    }
  }

  // Asks the dialog to leave arrow keys and characters to the list instead of using them to move
  // the focus.
  LRESULT DialogCode() const override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  UINT ColorMessage() const override { return WM_CTLCOLORLISTBOX; }

 private:
  QStandardItemModel* model_ = nullptr;
  std::unique_ptr<ItemList> items_;
  // Shared item height in pixels; the starting value lasts until MakeWidget measures the font.
  int itemHeight_ = 16;
};

void OwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  control_.DrawItem(*painter, option, index.row());
}

// The width is whatever the view offers; the height is the control's decision.
QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return QSize(option.rect.width(), control_.ItemHeight(index.row()));
}

}  // namespace

WNDPROC ListBoxProcedure() { return &Control::Procedure<ListBoxControl>; }

}  // namespace pl
