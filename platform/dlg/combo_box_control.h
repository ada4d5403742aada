// The combo box control on a QComboBox, which the extended combo box
// builds on. Internal to the controls.
#pragma once

#include <QComboBox>
#include <QFontMetrics>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <functional>
#include <memory>

#include "platform/dlg/control_host.h"
#include "platform/dlg/item_list.h"
#include "platform/dlg/owner_draw.h"
#include "platform/win/windows/window_pos.h"

namespace pl {

// A combo box that reports its list's opening and closing and can leave the painting of its
// selection field to a function. The control sets both functions; without them it behaves as a
// plain QComboBox.
class ComboWidget : public QComboBox {
 public:
  explicit ComboWidget(QWidget* parent) : QComboBox(parent) {}
  bool Dropped() const { return dropped_; }
  std::function<void(bool)> onDrop;
  // Set for an owner-drawn drop-down list: draws the selection field.
  std::function<void(QPainter&, const QRect&)> drawField;

  // The handler runs before the list appears, so that an owner filling the list on CBN_DROPDOWN
  // has its items shown. During that call Dropped() still answers false.
  void showPopup() override {
    if (onDrop) onDrop(true);
    dropped_ = true;
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    // hidePopup may also be called while the list is closed; the flag keeps that from sending a
    // second CBN_CLOSEUP. It is cleared first, so Dropped() is already false in the handler.
    if (dropped_) {
      dropped_ = false;
      if (onDrop) onDrop(false);
    }
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!drawField) {
      QComboBox::paintEvent(event);
      return;
    }
    // The toolkit draws the frame and the arrow; the owner the field.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text and icon taken out, the option holds nothing of the item for the style to draw
    // under the owner's field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    drawField(painter, style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this));
  }

 private:
  bool dropped_ = false;
};

// Translates between combo box messages and the toolkit widget. The items are kept in the widget's
// model through items_, the heights and the dropped width here. The protected helpers are there
// for derived controls as well, which take their own messages and pass on the rest.
class ComboBoxControl : public Control {
 public:
  using Control::Control;

  bool OwnerDraw() const { return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
  // An item's own height counts only with CBS_OWNERDRAWVARIABLE and once it is above 0; otherwise
  // the common line height stands in.
  int LineHeight(int index) const {
    if ((Style() & CBS_OWNERDRAWVARIABLE) && items_->Height(index) > 0) return items_->Height(index);
    return lineHeight_;
  }
  // Item -1 is the selection field.
  void DrawLine(QPainter& painter, const QRect& rect, int index, UINT state) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(Id());
    item.itemID = static_cast<UINT>(index);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    if (!IsWindowEnabled(Handle())) item.itemState |= ODS_DISABLED;
    // QRect's right and bottom are the last pixels inside, RECT's the first outside. A field from
    // 2 with a width of 100 has right() 101 and becomes a RECT ending at 102.
    item.rcItem = RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    item.itemData = items_->Valid(index) ? items_->Data(index) : 0;
    DrawThroughOwner(painter, Handle(), Font(), item);
  }

 protected:
  // An owner-drawn combo box without CBS_HASSTRINGS keeps only item data, and lParam then carries
  // data where others pass a text.
  bool HasStrings() const { return !OwnerDraw() || (Style() & CBS_HASSTRINGS); }
  bool Editable() const { return (Style() & 0x3) != CBS_DROPDOWNLIST; }

  QWidget* MakeWidget(QWidget* parent, const CREATESTRUCTW& create) override;
  void MakeOwnerDrawn(ComboWidget* combo, DWORD style);

  // Asks for a new item's height, offering the common one as default. A failed insertion's
  // negative index is ignored.
  void Measured(int index) {
    if (index < 0 || !(Style() & CBS_OWNERDRAWVARIABLE)) return;
    items_->SetHeight(index,
                      static_cast<int>(MeasureThroughOwner(Handle(), ODT_COMBOBOX, static_cast<UINT>(index),
                                                           items_->Data(index), static_cast<UINT>(lineHeight_))));
  }

  void Created() override { Place(0); }

  // An owner-drawn combo box keeps the heights its owner gave.
  void FontSet() override {
    if (!OwnerDraw()) lineHeight_ = fieldHeight_ = QFontMetrics(Widget()->font()).height();
  }

  // The closed combo box as high as the toolkit draws it around a field of
  // the selection field's height.
  int ClosedHeight() const {
    const int height = Widget()->sizeHint().height();
    // The toolkit's height contains one line of the font, which is exchanged for the owner's field
    // height: a hint of 26 with a font of 16 and a field of 20 gives 30.
    return OwnerDraw() ? height - QFontMetrics(Widget()->font()).height() + fieldHeight_ : height;
  }

  void Place(int cy) {
    // The closed combo box is one line high, whatever the template says.
    RECT r{};
    GetWindowRect(Handle(), &r);
    const int height = ClosedHeight();
    // Resizing sends WM_SIZE, which comes back here with the new height as cy. For a template
    // height of 200 and a closed height of 26, the first pass resizes to 26 and the second, with
    // cy 26, does nothing. Callers outside WM_SIZE pass 0, which leaves the decision to the
    // window's present height.
    if (r.bottom - r.top != height && cy != height) {
      SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }

  ComboWidget* Combo() const { return static_cast<ComboWidget*>(Widget()); }
  ItemList& Items() const { return *items_; }

  std::u16string TextArgument(LPARAM lParam) const {
    // Here lParam is a number and must not be read as a pointer.
    if (!HasStrings()) return {};
    const auto* text = reinterpret_cast<LPCWSTR>(lParam);
    return text ? text : u"";
  }

  // Selects for the program, so quietly, and keeps the stored window text in step. An index of -1
  // also empties the editor, so that typed text does not outlast the selection.
  void Select(int index) {
    QuietScope quiet(*this);
    Combo()->setCurrentIndex(index);
    if (index < 0 && Combo()->isEditable()) Combo()->setEditText(QString());
    StoreText(index >= 0              ? items_->Text(index)
              : Combo()->isEditable() ? Combo()->currentText().toStdU16String()
                                      : std::u16string());
  }

  void TextSet(const std::u16string& text) override {
    if (Combo()->isEditable()) {
      Combo()->setEditText(QString::fromStdU16String(text));
    } else {
      // A drop-down list can show only its own items: the text selects the item that matches it
      // whole, and a text not in the list leaves no selection and an empty window text.
      const int found = items_->Find(-1, text, true, false, 0);
      Combo()->setCurrentIndex(found);
      StoreText(found >= 0 ? items_->Text(found) : std::u16string());
    }
  }

  bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

  UINT ColorMessage() const override { return Editable() ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC; }
  bool FillsBackground() const override { return false; }

 private:
  // Made in MakeWidget, as it needs the widget's model; the item helpers must not be used before
  // that.
  std::unique_ptr<ItemList> items_;
  int droppedWidth_ = 0;
  int fieldHeight_ = 16;
  int lineHeight_ = 16;
};

}  // namespace pl
