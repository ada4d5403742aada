// The two pages of the table property sheet: the TABLE element's
// alignment, width, padding, spacing, border and colours, and the selected
// cells' alignments, wrapping, header kind, sizes and colour. Each page
// reads the runs when it is built and writes on Apply; the cell page writes
// only the groups the user touched.
#pragma once

#include <vector>

#include "dialogs/fields/alignment_picture.h"
#include "engine/tables/cells/table_properties.h"
#include "platform/dlg/property_sheet.h"
#include "shell/controls/buttons/color_button.h"

class CorvelView;

// The cell page's title keys, by the shape of the selection.
inline constexpr char16_t kColumnAndRowTitleKey[] = u"tableczCellPropDialog/ColumnAndRowPropertiesTitle";
inline constexpr char16_t kRowTitleKey[] = u"tableczCellPropDialog/RowPropertiesTitle";
inline constexpr char16_t kColumnTitleKey[] = u"tableczCellPropDialog/ColumnPropertiesTitle";
inline constexpr char16_t kCellTitleKey[] = u"tableczCellPropDialog/CellPropertiesTitle";

class TableCZPropDialog : public CPropertyPage {
 public:
  static constexpr UINT kTemplate = 14014;
  static constexpr int kAlign = 11027;
  static constexpr int kWidth = 11028;
  static constexpr int kWidthUnit = 11029;
  static constexpr int kPadding = 11030;
  static constexpr int kSpacing = 11031;
  static constexpr int kBorder = 11032;
  static constexpr int kBackground = 11037;
  static constexpr int kBorderColor = 11038;
  static constexpr int kAlignPicture = 11064;

  TableCZPropDialog(CorvelView* view, Run* table);

  const TablePropertyValues& Values() const { return values_; }
  int AlignPictureShown() const { return picture_.Shown(); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;
  void OnNumberChanged(UINT id);
  void OnNumberLeft(UINT id);
  void OnChanged();
  void OnAlignChanged();

  DECLARE_MESSAGE_MAP()

 private:
  void ShowAlignPicture();

  CorvelView* view_;
  Run* table_;
  TablePropertyValues values_;
  int widthUnit_ = 0;
  CString shown_[5];  // the number fields as last accepted
  CColorButton background_, borderColor_;
  AlignmentPicture picture_;
};

class TableCZCellDialog : public CPropertyPage {
 public:
  static constexpr UINT kTemplate = 14015;
  static constexpr int kVAlign = 11033;
  static constexpr int kAlign = 11034;
  static constexpr int kWrap = 11035;
  static constexpr int kHeader = 11036;
  static constexpr int kNoWidth = 11179;
  static constexpr int kHasWidth = 10605;
  static constexpr int kWidth = 11042;
  static constexpr int kWidthUnit = 11043;
  static constexpr int kNoHeight = 11182;
  static constexpr int kHasHeight = 11184;
  static constexpr int kHeight = 11046;
  static constexpr int kBackground = 11044;
  static constexpr int kAlignPicture = 11065;

  // titleKey: one of the four title keys; wholeColumn: exactly one whole
  // column is selected.
  TableCZCellDialog(CorvelView* view, std::vector<Run*> cells, const char16_t* titleKey, bool wholeColumn);

  const CellPropertyValues& Values() const { return values_; }
  const char16_t* TitleKey() const { return titleKey_; }
  int AlignPictureShown() const { return picture_.Shown(); }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnApply() override;
  void OnAlignPicked(UINT id);
  void OnAlignTyped(UINT id);
  void OnWrapClicked();
  void OnHeaderClicked();
  void OnWidthRadio(UINT id);
  void OnHeightRadio(UINT id);
  void OnWidthChanged();
  void OnWidthLeft();
  void OnHeightChanged();
  void OnColorChanged();

  DECLARE_MESSAGE_MAP()

 private:
  void ChooseWidthRadio(bool hasWidth);
  void ShowWidthChoice(bool hasWidth);
  void ShowHeightChoice(bool hasHeight);
  void Lay();
  // The attribute value an alignment list shows.
  CString AlignValueShown(int id) const;
  // The row of the list whose label is the text (-1: none).
  int RowOfShown(int id, const CString& text) const;
  void ShowAlignPicture();

  CorvelView* view_;
  std::vector<Run*> cells_;
  const char16_t* titleKey_;
  bool wholeColumn_;
  CommonCellValues common_;
  CellPropertyValues values_;
  bool wrapWasMixed_ = false;
  bool headerWasMixed_ = false;
  CString acceptedWidth_;
  CColorButton background_;
  AlignmentPicture picture_;
};
