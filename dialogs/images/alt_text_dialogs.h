// The alternate texts a site's role asks of images: one text for every
// image of a run (an image just placed), one text for each of several
// images, and the text with a long-description page of an image file
// dropped on the editing view.
#pragma once

#include <vector>

#include "dialogs/assets/multi_props_dialog.h"
#include "shell/dialogs/base/corvel_dialog.h"

class CorvelDoc;
class CorvelView;
struct Run;

class CZSingleImageAccessibilityDialog : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 1018;
  static constexpr int kText = 11115;
  static constexpr int kHelp = 9;

  // Without a parent the active window is the parent; without a run the
  // text is only answered.
  CZSingleImageAccessibilityDialog(CWnd* parent, Run* run, CorvelDoc* doc);

  CString alt;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnTextChanged();
  void OnHelpButton();

  DECLARE_MESSAGE_MAP()

 private:
  Run* run_;
  CorvelDoc* doc_;
};

class DragDropImgAccessibleDlg : public CorvelDialog {
 public:
  static constexpr UINT kTemplate = 966;
  static constexpr int kText = 10269;
  static constexpr int kLongDescription = 10315;
  static constexpr int kBrowse = 10050;

  DragDropImgAccessibleDlg(CWnd* parent, CorvelDoc* doc);

  CString alt;
  CString longDescription{u"http://"};

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnBrowse();

  DECLARE_MESSAGE_MAP()

 private:
  CorvelDoc* doc_;
};

// Several images, one alternate text each: the image's address beside its
// text, which every row must have.
class CZImageAccessibilityDialog : public MultiPropsDialog {
 public:
  static constexpr int kAddressColumn = 0;
  static constexpr int kTextColumn = 1;

  // The images inside run, which OK gives their texts as one recorded
  // edit of doc; a null parent is the active window.
  CZImageAccessibilityDialog(CWnd* parent, Run* run, CorvelDoc* doc);

 protected:
  void ShowHelp() override;
  void SetupColumns() override;
  void FillRows() override;
  bool CheckRows(int& badRow) override;
  void StoreRows() override;

 private:
  CorvelDoc* doc_;
  std::vector<Run*> images_;
};

// The IMG runs inside the run (the run itself included), in document order.
std::vector<Run*> ImagesInRun(Run* run);

struct ImageAltText {
  Run* image;
  CString alt;
};
// Sets each image's ALT, in document order, as one recorded edit of the
// document; the number of images.
int SetAltTexts(CorvelDoc& doc, const std::vector<ImageAltText>& texts);
// Sets ALT on every IMG inside the run as one recorded edit of the
// document; the number of images.
int SetAltOfImagesIn(CorvelDoc& doc, Run* run, const CString& alt);
