/*
 * Edits a private copy of one image's attributes: the constructor measures the picture,
 * OnInitDialog fills the members from the run, and Exchange moves them to and from the controls.
 * The size, unit and alignment handlers read the controls, adjust the related members and write
 * everything back, with exchanging_ set during the write so that the EN_CHANGE messages it causes
 * are ignored. The source is unescaped when it is loaded, and OnOK escapes it again at the end.
 * Apply writes to the page while the dialog stays open; after OK the caller writes what Values()
 * returns.
 */
#include "dialogs/images/image_prop_dialog.h"

#include "SiteFTP/transfer/file_naming.h"
#include "dialogs/fields/number_text.h"
#include "dialogs/images/image_source_menu.h"
#include "dialogs/images/page_image_site.h"
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/runs/run.h"
#include "engine/view/view/corvel_view.h"
#include "foundation/neighbours/neighbour_services.h"
#include "foundation/neighbours/role_limits.h"
#include "foundation/strings/string_tables.h"
#include "foundation/urls/url_escape.h"
#include "images/store/url_object_store.h"
#include "platform/base/strings/tchar_funcs.h"
#include "platform/dlg/ddx.h"
#include "platform/text/multibyte.h"
#include "script/api/workflow/script_workspace.h"
#include "server/admin/records/group_settings.h"
#include "server/admin/records/role_lookups.h"
#include "shell/app/corvel_app.h"
#include "shell/app/frames/managers/frame_manager.h"
#include "shell/app/messages/app_message_box.h"
#include "shell/dialogs/base/dialog_help.h"

namespace {

// The topic follows the template id: 0x20000 + 14017 is 145089, so renumbering the template moves
// the help topic too.
constexpr DWORD kImagePropHelpTopic = 0x20000 + CImagePropDialog::kTemplate;
// The three align tables run in parallel, and their index is also the row in the align list. A new
// value needs an entry at the same place in each of them, and the row count 5 in the code below
// has to follow.
constexpr const char16_t* kImageAlignValues[] = {u"normal", u"left", u"right", u"middle", u"top"};
constexpr const char16_t* kImageAlignKeys[] = {u"imagePropDialog/normal", u"imagePropDialog/left",
                                               u"imagePropDialog/right", u"imagePropDialog/middle",
                                               u"imagePropDialog/top"};
constexpr int kImageAlignPictures[] = {982, 996, 985, 984, 983};
constexpr int kUnlistedAlignPicture = 1013;
constexpr int kBrowseImage = 130;
constexpr int kBrowseButtonStyle = 5;

// AlignRowOf gives -1 for an unlisted value; the range test keeps that from reading outside the
// table.
int AlignPictureOf(int row) { return row >= 0 && row < 5 ? kImageAlignPictures[row] : kUnlistedAlignPicture; }

// A null image yields empty text, so the dialog can also be filled without a run.
CString ImageAttribute(const Run* image, int attr) {
  CString value;
  if (image) image->GetAttributeInto(attr, u"", value, false);
  return value;
}

CString UnescapedAddress(const CString& address) {
  CString plain;
  UnescapeURL(address, plain, nullptr, -1);
  return plain;
}

// The row of a listed ALIGN value; "bottom" and unknown values keep their
// text, "bottom" showing as the default row.
int AlignRowOf(CString& value) {
  // A missing ALIGN and "default" are both rewritten to "normal", so Values() reports one spelling
  // for them.
  if (value.IsEmpty() || value.CompareNoCase(u"default") == 0) {
    value = u"normal";
    return 0;
  }
  // The text is not rewritten here, so Values() still says "bottom" if the user never touches the
  // list.
  if (value.CompareNoCase(u"bottom") == 0) return 0;
  for (int row = 1; row < 5; ++row)
    if (value.CompareNoCase(kImageAlignValues[row]) == 0) return row;
  return -1;
}

// The file name an address ends in, without query or fragment.
CString AddressFileName(const CString& address) {
  // For "pics/cat.png?v=2" the cut at 12 leaves "pics/cat.png", and the part after the slash at 4
  // is "cat.png". The query goes first because it may hold slashes of its own. Without a slash
  // ReverseFind gives -1 and the whole text is the name; an address ending in a slash gives an
  // empty name.
  CString name = address;
  const int cut = name.FindOneOf(u"?#");
  if (cut >= 0) name = name.Left(cut);
  return name.Mid(name.ReverseFind(u'/') + 1);
}

}  // namespace

BEGIN_MESSAGE_MAP(CImagePropDialog, CorvelDialog)
ON_COMMAND(CImagePropDialog::kApply, OnApply)
ON_COMMAND(CImagePropDialog::kHelp, OnHelpButton)
ON_COMMAND(CImagePropDialog::kResetSize, OnResetSize)
ON_COMMAND(CImagePropDialog::kBrowse, OnBrowse)
ON_CONTROL(EN_CHANGE, CImagePropDialog::kWidth, OnWidthChanged)
ON_CONTROL(EN_CHANGE, CImagePropDialog::kHeight, OnHeightChanged)
ON_CONTROL(EN_CHANGE, CImagePropDialog::kHSpace, OnHSpaceChanged)
ON_CONTROL(EN_CHANGE, CImagePropDialog::kVSpace, OnVSpaceChanged)
ON_CONTROL(EN_CHANGE, CImagePropDialog::kBorder, OnChanged)
ON_CONTROL(EN_CHANGE, CImagePropDialog::kAlt, OnChanged)
ON_CONTROL_RANGE(EN_KILLFOCUS, CImagePropDialog::kHeight, CImagePropDialog::kHSpace, OnSizeFieldLeft)
ON_CONTROL(EN_KILLFOCUS, CImagePropDialog::kSource, OnSourceLeft)
ON_CONTROL(CBN_SELCHANGE, CImagePropDialog::kWidthUnit, OnUnitChanged)
ON_CONTROL(CBN_SELCHANGE, CImagePropDialog::kHeightUnit, OnUnitChanged)
ON_CONTROL(CBN_SELCHANGE, CImagePropDialog::kAlign, OnAlignChanged)
END_MESSAGE_MAP()

CImagePropDialog::CImagePropDialog(CorvelView* view, Run* image)
    : CorvelDialog(kTemplate, ActiveWindowOr(view)), view_(view), image_(image) {
  // The natural size has to be known before OnInitDialog, which falls back on it when the image
  // lacks a width or height.
  const CString src = UnescapedAddress(ImageAttribute(image, ATTR_SRC));
  CorvelDoc* doc = view ? view->GetCorvelDocument() : nullptr;
  if (!src.IsEmpty()) ServiceGetImageDimensions(doc, src, natural_.width, natural_.height);
}

// Reads the members and not the controls, so it is current only after Exchange(TRUE) or once the
// dialog has closed with OK.
ImagePropertyValues CImagePropDialog::Values() const {
  ImagePropertyValues v;
  v.align = align_;
  v.width = size_.width;
  v.widthKind = size_.widthUnit;
  v.height = size_.height;
  v.heightKind = size_.heightUnit;
  v.pictureWidth = natural_.width;
  v.pictureHeight = natural_.height;
  v.hspace = hspace_;
  v.vspace = vspace_;
  v.alt = alt_;
  v.src = src_;
  v.border = border_;
  return v;
}

BOOL CImagePropDialog::OnInitDialog() {
  CorvelDialog::OnInitDialog();
  // DDX_CBIndex carries the row number straight into the unit, so the strings must be added in the
  // order of the unit constants: pixels, percent, then percent of page.
  for (int id : {kWidthUnit, kHeightUnit}) {
    SendDlgItemMessage(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LookupLocalizedString(u"imagePropDialog/pixels")));
    SendDlgItemMessage(id, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(LookupLocalizedString(u"imagePropDialog/percent")));
  }
  alt_ = ImageAttribute(image_, ATTR_ALT);
  for (const char16_t* key : kImageAlignKeys)
    SendDlgItemMessage(kAlign, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LookupLocalizedString(key)));
  align_ = ImageAttribute(image_, ATTR_ALIGN);
  alignIndex_ = AlignRowOf(align_);
  alignPicture_.Attach(*this, kAlignPreview);
  alignPicture_.Show(AlignPictureOf(alignIndex_));

  const CString width = ImageAttribute(image_, ATTR_WIDTH);
  const CString height = ImageAttribute(image_, ATTR_HEIGHT);
  // A percent sign in the page's own attribute means percent of the page. That third row is added
  // just to the list whose attribute uses it, so other images are not offered it.
  const auto pageUnit = [this](int listId, const CString& value) {
    if (value.Find(u'%') < 0) return int{kImageUnitPixels};
    SendDlgItemMessage(listId, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(LookupLocalizedString(u"imagePropDialog/percentOfPage")));
    return int{kImageUnitPercentOfPage};
  };
  size_.heightUnit = pageUnit(kHeightUnit, height);
  size_.widthUnit = pageUnit(kWidthUnit, width);
  // A share of the page has no fixed relation to the picture's pixels, so proportions cannot be
  // kept while either dimension uses it.
  if (size_.widthUnit == kImageUnitPercentOfPage || size_.heightUnit == kImageUnitPercentOfPage) {
    GetDlgItem(kKeepProportions)->EnableWindow(FALSE);
    keepProportions_ = 0;
  }
  // The unit was taken from the percent sign above; the boxes hold bare numbers, so "50%" becomes
  // "50".
  size_.width = width;
  size_.width.Remove(u'%');
  size_.height = height;
  size_.height.Remove(u'%');
  // One missing dimension is enough to replace both with the natural pixel size, provided that
  // size is known.
  if (size_.width.IsEmpty() || size_.height.IsEmpty()) ResetSize();

  src_ = UnescapedAddress(ImageAttribute(image_, ATTR_SRC));
  if (src_.IsEmpty()) GetDlgItem(kResetSize)->EnableWindow(FALSE);
  border_ = ImageAttribute(image_, ATTR_BORDER);
  hspace_ = ImageAttribute(image_, ATTR_HSPACE);
  vspace_ = ImageAttribute(image_, ATTR_VSPACE);
  SetUpBrowseButton();
  Exchange(FALSE);
  // The tick is set even when the box was disabled above, which is why the size handlers also test
  // whether the box is enabled.
  CheckDlgButton(kKeepProportions, BST_CHECKED);
  return TRUE;
}

void CImagePropDialog::SetUpBrowseButton() {
  // A window may be subclassed once, so a second call does nothing, as does a template without the
  // button.
  if (browse_.m_hWnd || !GetDlgItem(kBrowse)) return;
  browse_.SubclassDlgItem(kBrowse, this);
  CorvelURLObjectStore* store = GetURLObjectStore();
  if (CorvelURLObject* folder = store ? store->GetResourceImage(kBrowseImage, RGB(255, 0, 0)) : nullptr) {
    browse_.SetImages(folder, nullptr, nullptr, nullptr);
    // Gives up the reference obtained from the store now that the button has been handed the
    // image.
    folder->Release();
  }
  browse_.SetCaption(LookupLocalizedString(u"link dialog/browse"), 0);
  browse_.SetButtonStyle(kBrowseButtonStyle);
  browse_.SetStateValue(1);
  browse_.SetMargins(3, 0, 0, 0);
}

// Sizes, border and spacing travel as text, so half-typed or empty boxes pass through without a
// conversion error. An alignIndex_ of -1 leaves the align list without a selection. The text in
// align_ is not exchanged, so OnAlignChanged has to derive it from the row.
void CImagePropDialog::DoDataExchange(CDataExchange* pDX) {
  CorvelDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kSource, src_);
  DDX_Text(pDX, kWidth, size_.width);
  DDX_CBIndex(pDX, kWidthUnit, size_.widthUnit);
  DDX_Text(pDX, kHeight, size_.height);
  DDX_CBIndex(pDX, kHeightUnit, size_.heightUnit);
  DDX_Check(pDX, kKeepProportions, keepProportions_);
  DDX_CBIndex(pDX, kAlign, alignIndex_);
  DDX_Text(pDX, kBorder, border_);
  DDX_Text(pDX, kHSpace, hspace_);
  DDX_Text(pDX, kVSpace, vspace_);
  DDX_Text(pDX, kAlt, alt_);
}

void CImagePropDialog::Exchange(BOOL read) {
  if (read) {
    UpdateData(TRUE);
    return;
  }
  // Setting the text of an edit box sends EN_CHANGE before UpdateData returns, so without the flag
  // the width and height handlers would call each other again.
  exchanging_ = true;
  UpdateData(FALSE);
  exchanging_ = false;
}

void CImagePropDialog::EnableCancel(bool enable) {
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->EnableWindow(enable);
}

void CImagePropDialog::OnChanged() {
  if (!exchanging_) EnableCancel(true);
}

// Runs at each keystroke. With a ratio of 2 and proportions kept, typing 100 as the width sets the
// height to 50; the write back then shows both, along with any limit applied.
void CImagePropDialog::OnWidthChanged() {
  if (exchanging_) return;
  EnableCancel(true);
  Exchange(TRUE);
  FollowEditedWidth(size_, GetDlgItem(kKeepProportions)->IsWindowEnabled() && keepProportions_, natural_);
  Exchange(FALSE);
}

void CImagePropDialog::OnHeightChanged() {
  if (exchanging_) return;
  EnableCancel(true);
  Exchange(TRUE);
  FollowEditedHeight(size_, GetDlgItem(kKeepProportions)->IsWindowEnabled() && keepProportions_, natural_);
  Exchange(FALSE);
}

void CImagePropDialog::OnUnitChanged() {
  if (exchanging_) return;
  // The read below overwrites the units with the newly chosen ones, so the old ones must be saved
  // first for the conversion to know what it starts from.
  const ImageSizeFields before = size_;
  GetDlgItem(kKeepProportions)->EnableWindow(TRUE);
  EnableCancel(true);
  Exchange(TRUE);
  size_.width = ConvertImageSizeUnit(size_.width, before.widthUnit, size_.widthUnit, natural_.width);
  size_.height = ConvertImageSizeUnit(size_.height, before.heightUnit, size_.heightUnit, natural_.height);
  // Clearing the value after the read makes the write back untick the box. It stays unticked when
  // a later unit change enables it again, until the user ticks it.
  if (size_.widthUnit == kImageUnitPercentOfPage || size_.heightUnit == kImageUnitPercentOfPage) {
    GetDlgItem(kKeepProportions)->EnableWindow(FALSE);
    keepProportions_ = 0;
  }
  Exchange(FALSE);
}

void CImagePropDialog::ResetSize() {
  // With no known natural size both fields keep what they hold.
  if (!natural_.Known()) return;
  size_.height.Format(u"%d", natural_.height);
  size_.heightUnit = kImageUnitPixels;
  size_.width.Format(u"%d", natural_.width);
  size_.widthUnit = kImageUnitPixels;
}

void CImagePropDialog::OnResetSize() {
  EnableCancel(true);
  // Reading first saves what the user has typed elsewhere, since the write back sets every control
  // and not just the size.
  Exchange(TRUE);
  ResetSize();
  Exchange(FALSE);
}

// Takes the typed text into value when IsDigitText accepts it. Otherwise the user is told and the
// last accepted text goes back into the box.
void CImagePropDialog::CheckSpace(int id, CString& value) {
  if (exchanging_) return;
  EnableCancel(true);
  const CString before = value;
  CString typed;
  GetDlgItemText(id, typed);
  if (IsDigitText(typed)) {
    value = typed;
    return;
  }
  CString message;
  FormatNumberedString(message, kNotANumberText, static_cast<const char16_t*>(typed));
  AppMessageBox(this, message, MB_OK | MB_ICONEXCLAMATION, 0);
  value = before;
  Exchange(FALSE);
}

void CImagePropDialog::OnHSpaceChanged() { CheckSpace(kHSpace, hspace_); }
void CImagePropDialog::OnVSpaceChanged() { CheckSpace(kVSpace, vspace_); }

void CImagePropDialog::OnSizeFieldLeft(UINT id) {
  // The message map range runs from 10946 to 10950 and so takes in 10947, the height unit list,
  // which must be left out here.
  if (id != kWidth && id != kHeight && id != kHSpace && id != kVSpace) return;
  CString text;
  GetDlgItemText(id, text);
  const CString trimmed = WithoutLeadingZeros(text);
  if (trimmed == text) return;
  // With the flag set, trimming counts as no edit: it neither enables Cancel nor recomputes the
  // other dimension.
  exchanging_ = true;
  SetDlgItemText(id, trimmed);
  exchanging_ = false;
  Exchange(TRUE);
}

void CImagePropDialog::OnAlignChanged() {
  if (exchanging_) return;
  EnableCancel(true);
  Exchange(TRUE);
  // A list without a selection gives -1, which falls back to "normal" and its picture.
  const bool listed = alignIndex_ >= 0 && alignIndex_ < 5;
  align_ = listed ? kImageAlignValues[alignIndex_] : u"normal";
  alignPicture_.Show(listed ? kImageAlignPictures[alignIndex_] : kImageAlignPictures[0]);
  Exchange(FALSE);
}

void CImagePropDialog::OnSourceLeft() {
  CString typed;
  GetDlgItemText(kSource, typed);
  // An emptied box starts no role check and no measuring.
  if (!typed.IsEmpty()) TakeSource(typed);
}

// Common path for typed and browsed sources. An address that maps to a local file must pass the
// role check, and the path that check hands back is used; other addresses are just unescaped. The
// new source then goes into the box and the picture is measured.
void CImagePropDialog::TakeSource(const CString& address) {
  if (takingSource_ || address.CompareNoCase(src_) == 0) return;
  CString source;
  const CString localPath = ServiceURIToLocalPath(address);
  if (!localPath.IsEmpty()) {
    CString checked;
    takingSource_ = true;
    const bool allowed = ValidateImageForRole(localPath, checked);
    takingSource_ = false;
    // A refused file keeps the source there was.
    if (!allowed || checked.IsEmpty()) {
      SetDlgItemText(kSource, src_);
      return;
    }
    source = ServiceLocalPathToURI(checked);
  } else {
    source = UnescapedAddress(address);
  }
  src_ = source;
  exchanging_ = true;
  SetDlgItemText(kSource, src_);
  exchanging_ = false;
  GetDlgItem(kResetSize)->EnableWindow(TRUE);
  // Measured into a separate variable so that a failed measurement leaves natural_ and the size
  // fields as they were.
  NaturalImageSize size;
  ServiceGetImageDimensions(view_ ? view_->GetCorvelDocument() : nullptr, src_, size.width, size.height);
  if (size.width > 0 && size.height > 0) {
    natural_ = size;
    // The new source is already in its box, so this read keeps it while picking up pending edits
    // from the other controls.
    Exchange(TRUE);
    ResetSize();
    Exchange(FALSE);
  }
}

void CImagePropDialog::OnBrowse() {
  const UINT chosen = ChooseImageSource(this, GetDlgItem(kBrowse), kMenuOnComputer, kMenuOnWebsite);
  CString address;
  if (chosen == kMenuOnComputer) {
    if (BrowseImageOnComputer(this, view_ ? view_->GetCorvelDocument() : nullptr, address)) TakeSource(address);
  } else if (chosen == kMenuOnWebsite) {
    const auto browse = GetWorkflowNeighbours().browseRemoteImage;
    // The remote browser is an optional service; when it is not set, or it returns false, the
    // source stays as it is.
    if (browse && browse(src_, address)) TakeSource(address);
  }
}

// Tests the member and not the box, so callers must run Exchange(TRUE) first, as OnApply and OnOK
// do.
bool CImagePropDialog::AltTextSatisfiesRole() {
  const CZGroupSettings* role = GetCurrentGroupSettings();
  if (!role || !role->edit_show_accessibility_options || !alt_.IsEmpty()) return true;
  AppMessageBox(this, LookupLocalizedString(u"imagePropDialog/CZrequireAltTagStr"), MB_OK | MB_ICONEXCLAMATION, 0);
  GetDlgItem(kAlt)->SetFocus();
  return false;
}

void CImagePropDialog::ApplyToPage() {
  CorvelDoc* doc = view_ ? view_->GetCorvelDocument() : nullptr;
  if (!doc) return;
  PageImageSite site(*view_);
  ApplyImageProperties(*doc, image_, Values(), &site);
  if (CorvelApp* app = GetCorvelApp(); app && app->GetFrameManager()) app->GetFrameManager()->RefreshAllViews(FALSE);
  view_->FlushPendingLayout();
}

void CImagePropDialog::OnApply() {
  Exchange(TRUE);
  EnableCancel(false);
  if (AltTextSatisfiesRole()) ApplyToPage();
}

// Returning before the base call keeps the dialog open, which is how a refused file name or a
// missing ALT stops OK. The page is not written here. A border of 150 leaves as 100.
void CImagePropDialog::OnOK() {
  Exchange(TRUE);
  const CString name = AddressFileName(src_);
  if (!name.IsEmpty() && !ValidateNewFileName(name)) return;
  if (!AltTextSatisfiesRole()) return;
  CorvelDialog::OnOK();
  // After the base read the controls a last time.
  if (_wtoi(border_) > 100) border_ = u"100";
  // Escaping has to follow the base call, whose read of the controls would put the plain text back
  // into src_.
  CString escaped;
  EscapeURL(src_, escaped, false, CP_UTF8);
  src_ = escaped;
}

void CImagePropDialog::OnHelpButton() { ShowDialogHelp(kImagePropHelpTopic, kHelpContextCommand); }
