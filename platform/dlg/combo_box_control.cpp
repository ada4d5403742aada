// "ComboBox" on a QComboBox: drop-down lists (CBS_DROPDOWNLIST) and
// drop-downs with an editor (CBS_DROPDOWN, CBS_SIMPLE). The window text is
// what the combo box shows. A choice the user makes sends CBN_SELCHANGE
// and CBN_SELENDOK; opening and closing the list CBN_DROPDOWN and
// CBN_CLOSEUP; typing CBN_EDITUPDATE and CBN_EDITCHANGE; the focus coming
// and going CBN_SETFOCUS and CBN_KILLFOCUS. The program's own changes send
// nothing. Owner-drawn combo boxes (CBS_OWNERDRAWFIXED,
// CBS_OWNERDRAWVARIABLE) ask their owner for the heights of the selection
// field (item -1) and the lines (WM_MEASUREITEM) and have it draw the lines
// of the list and, for drop-down lists, the selection field (WM_DRAWITEM).
#include "platform/dlg/combo_box_control.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <functional>

#include "platform/dlg/control_host.h"
#include "platform/dlg/control_kinds.h"
#include "platform/dlg/item_list.h"
#include "platform/dlg/owner_draw.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/windows/window_pos.h"

namespace pl {
namespace {

// Hands painting and height of the list's lines to the control; the model row is the item's index.
// It keeps a plain reference to the control and belongs to the combo box widget, its parent.
class ComboLineDelegate : public QStyledItemDelegate {
 public:
  ComboLineDelegate(ComboBoxControl& control, QObject* parent) : QStyledItemDelegate(parent), control_(control) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  ComboBoxControl& control_;
};

}  // namespace

// Makes the toolkit combo box and connects it to the control. The handlers look at Quiet() first,
// so that changes made inside a QuietScope reach the owner as nothing. items_ wraps the combo
// box's own model, so texts, data and the drawn list cannot drift apart.
QWidget* ComboBoxControl::MakeWidget(QWidget* parent, const CREATESTRUCTW& create) {
  const auto style = static_cast<DWORD>(create.style);
  auto* combo = new ComboWidget(parent);
  // The two low bits are a number, not flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and CBS_DROPDOWNLIST
  // 3. Testing a single bit would mistake one kind for another.
  combo->setEditable((style & 0x3) != CBS_DROPDOWNLIST);
  // Otherwise Enter in the editor would add the typed text to the list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setFocusPolicy(Qt::StrongFocus);
  items_ = std::make_unique<ItemList>(qobject_cast<QStandardItemModel*>(combo->model()));
  // Set before MakeOwnerDrawn, which offers these heights to the owner as the defaults.
  lineHeight_ = fieldHeight_ = QFontMetrics(combo->font()).height();
  if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) MakeOwnerDrawn(combo, style);
  // The list part of the dialog template's height is the drop-down list;
  // the control itself is as high as the combo box the toolkit draws.
  droppedWidth_ = create.cx;
  combo->onDrop = [this](bool open) {
    if (!Quiet()) Notify(open ? CBN_DROPDOWN : CBN_CLOSEUP);
  };
  // The toolkit emits activated for the user's choice, not for setCurrentIndex. The text is stored
  // before the notifications, so that an owner handling them finds the new choice in place.
  QObject::connect(combo, &QComboBox::activated, this, [this](int index) {
    if (Quiet()) return;
    StoreText(items_->Text(index));
    Notify(CBN_SELCHANGE);
    Notify(CBN_SELENDOK);
  });
  if (QLineEdit* editor = combo->lineEdit()) {
    // textEdited, unlike textChanged, stays silent when the program sets the editor's text.
    QObject::connect(editor, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (Quiet()) return;
      StoreText(text.toStdU16String());
      Notify(CBN_EDITUPDATE);
      Notify(CBN_EDITCHANGE);
    });
  }
  combo->setCurrentIndex(-1);
  return combo;
}

// Asks the owner for the heights that are known without items. The selection field is item -1,
// passed as the UINT 0xFFFFFFFF. With fixed heights one question about item 0 serves the whole
// list; with variable heights Measured() asks as items are added.
void ComboBoxControl::MakeOwnerDrawn(ComboWidget* combo, DWORD style) {
  combo->setItemDelegate(new ComboLineDelegate(*this, combo));
  fieldHeight_ = static_cast<int>(
      MeasureThroughOwner(Handle(), ODT_COMBOBOX, static_cast<UINT>(-1), 0, static_cast<UINT>(fieldHeight_)));
  if (style & CBS_OWNERDRAWFIXED) {
    lineHeight_ = static_cast<int>(MeasureThroughOwner(Handle(), ODT_COMBOBOX, 0, 0, static_cast<UINT>(lineHeight_)));
  }
  // A combo box with an editor gets no drawField: its box and editor stay the toolkit's to paint.
  if ((style & 0x3) == CBS_DROPDOWNLIST) {
    combo->drawField = [this](QPainter& painter, const QRect& field) {
      UINT state = ODS_COMBOBOXEDIT;
      // While the list is open the highlight belongs to the line in the list, so the field is
      // drawn plain. Without a selection the index is -1, and DrawLine passes item 0xFFFFFFFF with
      // data 0.
      if (Widget()->hasFocus() && !Combo()->Dropped()) state |= ODS_SELECTED | ODS_FOCUS;
      DrawLine(painter, field, Combo()->currentIndex(), state);
    };
  }
}

// Answers true with the result filled in for a message handled here, false for the others. The
// index is taken from wParam up front, whatever the message; a wParam of -1 comes through the cast
// as -1, which means the selection field or no item.
bool ComboBoxControl::Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
  switch (message) {
    // The common handling goes first; then Place() brings the box back to its closed height.
    // Passing on the new height is what ends the exchange of WM_SIZE messages.
    case WM_SIZE:
      CallCommon(message, wParam, lParam);
      Place(HIWORD(lParam));
      result = 0;
      return true;
    // The scroll bar styles are the dropped list's, which the toolkit
    // draws: the box itself keeps its whole rectangle and draws no bars.
    case WM_NCCALCSIZE:
    case WM_NCPAINT: result = 0; return true;
    case WM_SETFOCUS:
      CallCommon(message, wParam, lParam);
      Notify(CBN_SETFOCUS);
      result = 0;
      return true;
    case WM_KILLFOCUS:
      // The owner commits what was typed as the box loses the focus.
      Notify(CBN_KILLFOCUS);
      result = 0;
      return true;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      QuietScope quiet(*this);
      // The toolkit selects the first item added to an empty list; the
      // system selects nothing.
      const int before = Combo()->currentIndex();
      // Only CB_ADDSTRING sorts, and only where there are texts to sort by; CB_INSERTSTRING keeps
      // the place it was given even with CBS_SORT.
      const int at = message == CB_ADDSTRING
                         ? items_->Add(TextArgument(lParam), 0, (Style() & CBS_SORT) && HasStrings())
                         : items_->Insert(index, TextArgument(lParam), 0);
      // Without strings lParam is the item's data itself. It has to be stored before Measured(),
      // which hands the data to the owner.
      if (at >= 0 && !HasStrings()) items_->SetData(at, static_cast<ULONG_PTR>(lParam));
      Measured(at);
      // Only a missing selection is put back; an existing one moves along with its item, say from
      // 2 to 3 when a line is inserted at 0.
      if (before < 0) Combo()->setCurrentIndex(-1);
      result = at >= 0 ? at : CB_ERR;
      return true;
    }
    case CB_DELETESTRING: {
      QuietScope quiet(*this);
      // The owner is told before the item goes, while its data can still be read, so that it can
      // release what the data refers to.
      if (OwnerDraw() && items_->Valid(index) && Owner()) {
        DELETEITEMSTRUCT gone{ODT_COMBOBOX, static_cast<UINT>(Id()), static_cast<UINT>(index), Handle(),
                              items_->Data(index)};
        SendMessageW(Owner(), WM_DELETEITEM, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&gone));
      }
      result = items_->Delete(index);
      return true;
    }
    // The braces end this quiet scope before Select(), which opens its own and then empties the
    // editor and the stored text too.
    case CB_RESETCONTENT: {
      QuietScope quiet(*this);
      items_->Clear();
    }
      Select(-1);
      result = CB_OKAY;
      return true;
    case CB_GETCOUNT: result = items_->Count(); return true;
    case CB_GETCURSEL: result = Combo()->currentIndex() >= 0 ? Combo()->currentIndex() : CB_ERR; return true;
    // An index outside the list, -1 included, clears the selection and answers CB_ERR: with three
    // items, 2 selects the last and 3 clears. CB_ERR for -1 therefore does not mean that the
    // clearing failed.
    case CB_SETCURSEL:
      Select(items_->Valid(index) ? index : -1);
      result = items_->Valid(index) ? index : CB_ERR;
      return true;
    case CB_GETLBTEXT:
      result = items_->CopyOut(index, lParam, HasStrings());
      if (result < 0) result = CB_ERR;
      return true;
    case CB_GETLBTEXTLEN:
      // Counted in UTF-16 units without the terminating null, so a buffer for CB_GETLBTEXT needs
      // one more.
      result = items_->Valid(index) ? static_cast<LRESULT>(items_->Text(index).size()) : CB_ERR;
      return true;
    case CB_GETITEMDATA:
      result = items_->Valid(index) ? static_cast<LRESULT>(items_->Data(index)) : CB_ERR;
      return true;
    case CB_SETITEMDATA:
      if (!items_->Valid(index)) {
        result = CB_ERR;
        return true;
      }
      items_->SetData(index, static_cast<ULONG_PTR>(lParam));
      result = CB_OKAY;
      return true;
    // The three searches differ in two points: only CB_FINDSTRINGEXACT asks for the whole text,
    // and only CB_SELECTSTRING selects what it finds. When nothing is found the selection stays as
    // it was.
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
      const int found = items_->Find(index, TextArgument(lParam), message == CB_FINDSTRINGEXACT, !HasStrings(),
                                     static_cast<ULONG_PTR>(lParam));
      if (message == CB_SELECTSTRING && found >= 0) Select(found);
      result = found >= 0 ? found : CB_ERR;
      return true;
    }
    // The quiet scope holds back CBN_DROPDOWN and CBN_CLOSEUP for the program's own opening and
    // closing. It ends with this message, so a list opened here and closed later by the user still
    // sends CBN_CLOSEUP.
    case CB_SHOWDROPDOWN: {
      QuietScope quiet(*this);
      if (wParam) {
        Combo()->showPopup();
      } else {
        Combo()->hidePopup();
      }
      result = TRUE;
      return true;
    }
    case CB_GETDROPPEDSTATE: result = Combo()->Dropped(); return true;
    case CB_SETDROPPEDWIDTH:
      droppedWidth_ = index;
      Combo()->view()->setMinimumWidth(index);
      result = droppedWidth_;
      return true;
    case CB_GETDROPPEDWIDTH: {
      RECT r{};
      GetWindowRect(Handle(), &r);
      // The list is never reported narrower than the box: a dropped width of 80 under a box 100
      // wide answers 100.
      result = std::max<int>(droppedWidth_, r.right - r.left);
      return true;
    }
    case CB_GETDROPPEDCONTROLRECT: {
      RECT r{};
      GetWindowRect(Handle(), &r);
      r.right = r.left + std::max<int>(droppedWidth_, r.right - r.left);
      // The list may be closed now, so its height is the view's size hint, added below the box.
      // lParam must point to a RECT.
      r.bottom += Combo()->view()->sizeHint().height();
      *reinterpret_cast<RECT*>(lParam) = r;
      result = TRUE;
      return true;
    }
    case CB_LIMITTEXT:
      // A limit of 0 means the largest one, 32767, and greater limits are cut to it. A drop-down
      // list has no editor to limit but answers TRUE as well.
      if (QLineEdit* editor = Combo()->lineEdit()) editor->setMaxLength(index == 0 ? 32767 : std::min(index, 32767));
      result = TRUE;
      return true;
    case CB_GETEDITSEL: {
      QLineEdit* editor = Combo()->lineEdit();
      // Without selected text both ends are the cursor's position, and without an editor both are
      // 0. Either pointer may be null, as the two positions also come back packed in the result.
      const int start = editor ? (editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition()) : 0;
      const int end = editor && editor->hasSelectedText() ? static_cast<int>(editor->selectionEnd()) : start;
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      result = MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
      return true;
    }
    case CB_SETEDITSEL: {
      QLineEdit* editor = Combo()->lineEdit();
      if (!editor) {
        result = CB_ERR;
        return true;
      }
      const int length = static_cast<int>(editor->text().size());
      // The halves are read as signed, so 0xFFFF is -1. A start of -1 removes the selection; an
      // end of -1 means the end of the text. In a text of 5 characters, start 2 and end -1 select
      // 3 characters from position 2.
      int start = static_cast<short>(LOWORD(lParam));
      int end = static_cast<short>(HIWORD(lParam));
      if (start < 0) {
        editor->deselect();
      } else {
        if (end < 0 || end > length) end = length;
        editor->setSelection(std::min(start, length), end - std::min(start, length));
      }
      result = TRUE;
      return true;
    }
    case CB_GETITEMHEIGHT:
      // The index is checked only where lines have their own heights; with one common height an
      // index outside the list gets that height too.
      if (index != -1 && (Style() & CBS_OWNERDRAWVARIABLE) && !items_->Valid(index)) {
        result = CB_ERR;
      } else {
        result = index == -1 ? fieldHeight_ : LineHeight(index);
      }
      return true;
    case CB_SETITEMHEIGHT: {
      const int height = static_cast<int>(lParam);
      if (height <= 0 || height > 255 || (index != -1 && (Style() & CBS_OWNERDRAWVARIABLE) && !items_->Valid(index))) {
        result = CB_ERR;
        return true;
      }
      // A new field height changes the closed box itself, so the window is placed again; a line
      // height changes only the list.
      if (index == -1) {
        fieldHeight_ = height;
        Place(0);
      } else if (Style() & CBS_OWNERDRAWVARIABLE) {
        items_->SetHeight(index, height);
      } else {
        lineHeight_ = height;
      }
      // Makes the view ask the delegate for the line heights again.
      Combo()->view()->doItemsLayout();
      Widget()->update();
      result = CB_OKAY;
      return true;
    }
    case WM_GETDLGCODE: {
      // The arrows move the selection here instead of going to the dialog's next control; Tab is
      // left to the dialog.
      result = DLGC_WANTCHARS | DLGC_WANTARROWS;
      // While the list is open Enter and Escape close it rather than the dialog.
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (Combo()->Dropped() && msg && msg->message == WM_KEYDOWN &&
          (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        result |= DLGC_WANTALLKEYS;
      }
      return true;
    }
    default: return false;
  }
}

// Translates the toolkit's line state for the owner. ODS_COMBOBOXEDIT is left out, as it marks the
// selection field drawn by drawField.
void ComboLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  UINT state = 0;
  if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
  if (option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
  control_.DrawLine(*painter, option.rect, index.row(), state);
}

QSize ComboLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  return QSize(option.rect.width(), control_.LineHeight(index.row()));
}

WNDPROC ComboBoxProcedure() { return &Control::Procedure<ComboBoxControl>; }

}  // namespace pl
