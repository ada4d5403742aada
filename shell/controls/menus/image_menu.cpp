/*
 * Builds and paints owner-drawn menu items from Data records that the menu owns. AppendMenu stores
 * a record in items and gives its pointer to the system as item data. The first MeasureItem call
 * runs MeasureAll, which loads the pictures and finds one size for the whole menu; DrawItem then
 * relies on the imageWidth it left to line up the texts. That size is kept from then on, so items
 * need to be appended before the menu is first measured.
 */
#include "shell/controls/menus/image_menu.h"

#include "foundation/config/app_folders.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_object.h"
#include "images/store/url_object_store.h"
#include "platform/gdi/sys_colors.h"
#include "platform/win/paint/non_client.h"
#include "platform/win/paint/rect.h"
#include "shell/controls/bitmaps/resource_bitmap.h"
#include "shell/controls/buttons/button_scroll.h"
#include "shell/controls/services/dither_rect.h"

namespace {

constexpr int kImageMenuTextGap = 4;
constexpr int kImageMenuColumnExtra = 2;
constexpr UINT kImageMenuTextFormat = DT_SINGLELINE | DT_VCENTER;

CString& ImageMenuFolder() {
  // Never deleted, so references to the folder text stay valid until the program ends.
  static auto* folder = new CString;
  return *folder;
}

// A DC handed over by its handle, let go again without being deleted.
class ImageMenuBorrowedDC : public CDC {
 public:
  explicit ImageMenuBorrowedDC(HDC hdc) { Attach(hdc); }
  ~ImageMenuBorrowedDC() override { Detach(); }
};

}  // namespace

CImageMenu::Data::~Data() {
  if (picture) picture->Release();
}

void CImageMenu::Data::LoadPicture() {
  // Drops the old reference and clears the pointer first, so the early returns below leave no
  // picture.
  if (picture) picture->Release();
  picture = nullptr;
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (image.IsEmpty() || !store) return;
  // A path kept as given (outside the configuration folder) is its file.
  CString source = image;
  // A colon as second character means a drive path and two leading backslashes a network path;
  // other names stay relative to the image folder.
  const bool localPath = (image.GetLength() > 1 && image[1] == u':') || image.Left(2) == u"\\\\";
  if (localPath) PathToFileURL(image.GetString(), source);
  StoredURLObject* loaded = store->ResolveAndGet(ImageFolder(), CString(), source, true);
  if (!loaded) return;
  // A file that is missing or no picture counts as no picture at all.
  if (loaded->GetFlags() & kUrlObjectLoadFailed) {
    loaded->Release();
    return;
  }
  picture = loaded;
}

const CString& CImageMenu::ImageFolder() { return ImageMenuFolder(); }

CImageMenu::CImageMenu() {
  // The folder is worked out by the first menu made; ImageFolder is empty before that.
  if (ImageMenuFolder().IsEmpty()) PathToFileURL(GetAppConfigurationFolder().GetString(), ImageMenuFolder());
}

CImageMenu::~CImageMenu() {
  // The menu handle holds only plain pointers to the records, so they are freed here.
  for (Data* item : items) delete item;
  items.clear();
  DestroyMenu();
}

BOOL CImageMenu::AppendMenu(unsigned flags, UINT_PTR id, LPCTSTR text, CString imagePath) {
  if (flags & MF_SEPARATOR) return CMenu::AppendMenu(flags, id, text);
  CString url;
  PathToFileURL(imagePath.GetString(), url);
  const CString& folder = ImageFolder();
  CString image = imagePath;
  // The folder part is compared without case, as Windows paths are, and cut off, so the store can
  // resolve the rest against the same folder.
  if (url.GetLength() >= folder.GetLength() && url.Left(folder.GetLength()).CompareNoCase(folder) == 0)
    image = url.Mid(folder.GetLength());
  auto* item = new Data(CString(text ? text : u""), image);
  // Owned by items before the append, so a failed append loses no record.
  items.push_back(item);
  return CMenu::AppendMenu(flags | MF_OWNERDRAW, id, reinterpret_cast<LPCTSTR>(item));
}

void CImageMenu::MeasureAll() {
  imageWidth = 0;
  int height = ::GetSystemMetrics(SM_CYMENU);
  int textWidth = 0;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  // The same font as in DrawItem, or the measured widths would not fit the drawn texts.
  CFont* old = dc.SelectObject(GetMenuFont());
  const int count = static_cast<int>(GetMenuItemCount());
  for (int position = 0; position < count; ++position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_DATA | MIIM_FTYPE;
    if (!GetMenuItemInfo(static_cast<UINT>(position), &info, TRUE) || info.wID == 0 || !(info.fType & MFT_OWNERDRAW) ||
        !info.dwItemData)
      continue;
    auto* item = reinterpret_cast<Data*>(info.dwItemData);
    if (!item->image.IsEmpty() && !item->picture) item->LoadPicture();
    if (item->picture) {
      const SIZE size = item->picture->GetSize();
      if (size.cx > imageWidth) imageWidth = size.cx;
      // The two extra pixels leave one above and one below: a 24-high picture needs a row of 26.
      if (size.cy + 2 > height) height = size.cy + 2;
    }
    const SIZE extent = dc.GetTextExtent(item->text.GetString(), item->text.GetLength());
    if (extent.cx > textWidth) textWidth = extent.cx;
    if (extent.cy > height) height = extent.cy;
  }
  // A widest text of 90 and a widest picture of 16 give 90 + 16 + 4 = 110.
  itemWidth = textWidth + imageWidth + kImageMenuTextGap;
  itemHeight = height;
  dc.SelectObject(old);
}

void CImageMenu::MeasureItem(LPMEASUREITEMSTRUCT item) {
  if (!item) return;
  if (itemWidth == -1 && itemHeight == -1) MeasureAll();
  item->itemWidth = static_cast<UINT>(itemWidth);
  item->itemHeight = static_cast<UINT>(itemHeight);
}

void CImageMenu::DrawItem(LPDRAWITEMSTRUCT draw) {
  if (!draw || !draw->hDC || !draw->itemData) return;
  if (!(draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
  auto* item = reinterpret_cast<Data*>(draw->itemData);
  const RECT r = draw->rcItem;
  const bool selected = (draw->itemState & ODS_SELECTED) != 0;
  const bool grayed = (draw->itemState & ODS_GRAYED) != 0;
  const COLORREF background = ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU);
  COLORREF text = 0;
  if (selected)
    text = ::GetSysColor(grayed ? COLOR_MENU : COLOR_WINDOW);
  else
    text = ::GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_MENUTEXT);

  ImageMenuBorrowedDC dc(draw->hDC);
  const COLORREF oldBackground = dc.SetBkColor(background);
  const COLORREF oldText = dc.GetTextColor();
  const int oldMode = ::GetBkMode(dc.m_hDC);
  CFont* oldFont = dc.SelectObject(GetMenuFont());
  dc.ExtTextOut(r.left, r.top, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  if (selected) {
    // The column ends 2 pixels past the widest picture and the text starts at 4, so the highlight
    // begins 2 pixels before the text.
    const RECT column{r.left, r.top, r.left + imageWidth + kImageMenuColumnExtra, r.bottom};
    dc.FillSolidRect(&column, ::GetSysColor(COLOR_MENU));
  }
  if (item->picture) {
    CResourceBitmap holder;
    holder.SetImage(item->picture);
    const SIZE size = item->picture->GetSize();
    RECT box{r.left, r.top, r.left + size.cx, r.top + size.cy};
    // Centres the picture: in a row of 20, a 16-high picture moves down by 2.
    const int down = (r.bottom - size.cy - r.top) / 2;
    box.top += down;
    box.bottom += down;
    holder.DrawFitted(&dc, box.left, box.top, size.cx, size.cy);
    if (grayed) DitherRect(&dc, &box, ::GetSysColor(COLOR_MENU));
  }
  RECT textBox{r.left + imageWidth + kImageMenuTextGap, r.top, r.right, r.bottom};
  if (grayed && !selected) {
    RECT shadow = textBox;
    ::OffsetRect(&shadow, 1, 1);
    dc.SetTextColor(::GetSysColor(COLOR_WINDOW));
    // Stays transparent for the real text too, which would otherwise fill over the shadow drawn
    // here.
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(item->text.GetString(), item->text.GetLength(), &shadow, kImageMenuTextFormat);
  }
  dc.SetTextColor(text);
  dc.DrawText(item->text.GetString(), item->text.GetLength(), &textBox, kImageMenuTextFormat);
  // The DC is only borrowed, so it gets back its font, mode and colours.
  dc.SelectObject(oldFont);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldText);
  dc.SetBkColor(oldBackground);
}
