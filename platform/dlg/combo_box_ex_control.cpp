// "ComboBoxEx32" on the combo box control: each item's pictures are the
// toolkit item's icon, made from the image list's cells when the item is
// inserted or the list is set. The item keeps its picture numbers, so that
// a list set later shows them too.
#include <QIcon>
#include <QVariant>

#include "platform/commctrl/image_list_pixmap.h"
#include "platform/dlg/combo_box_control.h"
#include "platform/dlg/combo_box_ex.h"
#include "platform/dlg/control_kinds.h"

namespace pl {
namespace {

// The picture numbers are stored in the toolkit's item itself, so they move with it when others
// are inserted before it and go when it is deleted.
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;

// Adds the image list messages to the combo box control and leaves the rest to it. Pictures reach
// the screen as icons of the toolkit's items, which ShowPictures makes from the stored numbers.
class ComboBoxExControl : public ComboBoxControl {
 public:
  using ComboBoxControl::ComboBoxControl;

 protected:
  bool Message(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    switch (message) {
      case CBEM_SETIMAGELIST: {
        const HIMAGELIST former = images_;
        // The new list has to be in place before the loop, which makes the icons from images_. The
        // former list is handed back, not destroyed.
        images_ = reinterpret_cast<HIMAGELIST>(lParam);
        // The icon size used when the list is taken away.
        int cx = 16, cy = 16;
        if (images_) ImageList_GetIconSize(images_, &cx, &cy);
        Combo()->setIconSize(QSize(cx, cy));
        for (int i = 0; i < Items().Count(); ++i) ShowPictures(i);
        result = reinterpret_cast<LRESULT>(former);
        return true;
      }
      case CBEM_GETIMAGELIST: result = reinterpret_cast<LRESULT>(images_); return true;
      case CBEM_INSERTITEMW: result = Insert(*reinterpret_cast<const COMBOBOXEXITEMW*>(lParam)); return true;
      case CBEM_GETITEMW: result = Get(*reinterpret_cast<COMBOBOXEXITEMW*>(lParam)) ? TRUE : FALSE; return true;
      default: return ComboBoxControl::Message(message, wParam, lParam, result);
    }
  }

 private:
  int Insert(const COMBOBOXEXITEMW& item) {
    // A negative place or one past the end means the end: with three items both -1 and 7 insert at
    // 3.
    const int at = item.iItem < 0 || item.iItem > Items().Count() ? Items().Count() : static_cast<int>(item.iItem);
    std::u16string text;
    if ((item.mask & CBEIF_TEXT) && item.pszText) text = item.pszText;
    LRESULT inserted = CB_ERR;
    // The base's own insertion does the quiet scope, the measuring and the keeping of the
    // selection. It takes the text in lParam, so the item's data is set separately afterwards.
    ComboBoxControl::Message(CB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.c_str()),
                             inserted);
    if (inserted < 0) return -1;
    const int index = static_cast<int>(inserted);
    if (item.mask & CBEIF_LPARAM) Items().SetData(index, static_cast<ULONG_PTR>(item.lParam));
    // No picture is stored as -1, since a value left unset would read back through toInt() as 0,
    // the first picture. Without a picture for the highlighted state the ordinary one serves for
    // both.
    const int image = (item.mask & CBEIF_IMAGE) ? item.iImage : -1;
    Combo()->setItemData(index, image, kImageRole);
    Combo()->setItemData(index, (item.mask & CBEIF_SELECTEDIMAGE) ? item.iSelectedImage : image, kSelectedImageRole);
    ShowPictures(index);
    return index;
  }

  // Fills in only the members the mask asks for. An item of -1 is the selected one; with nothing
  // selected the index stays -1 and the query fails, leaving the item untouched.
  bool Get(COMBOBOXEXITEMW& item) const {
    const int index = item.iItem < 0 ? Combo()->currentIndex() : static_cast<int>(item.iItem);
    if (!Items().Valid(index)) return false;
    if ((item.mask & CBEIF_TEXT) && item.pszText && item.cchTextMax > 0) {
      const std::u16string text = Items().Text(index);
      // cchTextMax counts the terminating null: a buffer of 3 takes "Si" of "Site".
      const size_t copied = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
      std::copy_n(text.data(), copied, item.pszText);
      item.pszText[copied] = u'\0';
    }
    if (item.mask & CBEIF_IMAGE) item.iImage = Combo()->itemData(index, kImageRole).toInt();
    if (item.mask & CBEIF_SELECTEDIMAGE) item.iSelectedImage = Combo()->itemData(index, kSelectedImageRole).toInt();
    if (item.mask & CBEIF_LPARAM) item.lParam = static_cast<LPARAM>(Items().Data(index));
    return true;
  }

  // Makes an item's icon anew from its two numbers. The second picture is added for the Selected
  // mode, which the list uses for the highlighted line. If neither number gives a picture, the
  // item gets an empty icon and so isNull() holds for it.
  void ShowPictures(int index) {
    const QPixmap normal = ImageListPixmap(images_, Combo()->itemData(index, kImageRole).toInt());
    const QPixmap selected = ImageListPixmap(images_, Combo()->itemData(index, kSelectedImageRole).toInt());
    QIcon icon(normal);
    if (!selected.isNull()) icon.addPixmap(selected, QIcon::Selected);
    Combo()->setItemIcon(index, normal.isNull() && selected.isNull() ? QIcon() : icon);
  }

  // Borrowed from whoever set it, and so not destroyed with the control.
  HIMAGELIST images_ = nullptr;
};

}  // namespace

WNDPROC ComboBoxExProcedure() { return &Control::Procedure<ComboBoxExControl>; }

}  // namespace pl
