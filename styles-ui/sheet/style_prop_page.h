// The base of the style definition sheet's pages: each page binds its value
// controls to CSS properties through a property map (with the unit menu
// beside a length) and a units map; the base loads those properties from a
// style set, writes them back, chooses between a shorthand and its
// longhands, and keeps each unit menu in step with its value field.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "shell/dialogs/sheets/list_page.h"

class CColorButton;
class CComboBox;
class CDataExchange;
class StyleFolder;
class StyleSet;
class StyleValueRef;

// Map entry flags.
inline constexpr int kStyleMapPercent = 1;   // a percentage shows as a number with "%"
inline constexpr int kStyleMapMultiple = 2;  // a plain number shows with "multiple"
inline constexpr int kStyleMapURL = 4;       // the value is an address written as url(...)

// The preference keys of the shorthand families.
inline constexpr const char16_t* kStyleSheetPrefsSection = u"Style Sheet Preferences";
inline constexpr const char16_t* kUseFontShorthand = u"Use Font Shorthand";
inline constexpr const char16_t* kUseBackgroundShorthand = u"Use Background Shorthand";
inline constexpr const char16_t* kUseListStyleShorthand = u"Use List-Style Shorthand";
inline constexpr const char16_t* kUseMarginPaddingShorthand = u"Use Margin And Padding Shorthand";
inline constexpr const char16_t* kUseBorderShorthand = u"Use Border And Border-Width Shorthand";
inline constexpr const char16_t* kPreserveShorthand = u"Preserve Shorthand When Editing";

class StylePropPage : public CListPage {
 public:
  struct MapEntry {
    int propertyId = 0;
    CString* value = nullptr;
    CString* unit = nullptr;
    CString defaultUnit;
    int flags = 0;
  };
  class PropertyMap {
   public:
    void Add(int propertyId, CString& value, int flags);
    void AddWithUnit(int propertyId, CString& value, CString& unit, const CString& defaultUnit, int flags);
    std::vector<MapEntry> entries;
  };
  struct UnitsMapEntry {
    int valueId = 0;
    int unitId = 0;
  };
  class UnitsMap {
   public:
    void Add(int valueId, int unitId) { entries.push_back({valueId, unitId}); }
    int FindUnitControl(int valueId) const;
    std::vector<UnitsMapEntry> entries;
  };
  // One value field of a page: its control, the text it exchanges and the
  // check run when the page is read back (-1: none).
  struct FieldRow {
    int id;
    CString* text;
    int check;
  };

  StylePropPage(UINT templateId, StyleFolder& folder);

  int GetPageId() override { return templateId_; }
  BOOL InitPage() override;

  virtual void LoadFromStyleSet(StyleSet* set);
  virtual bool SaveToStyleSet(StyleSet* set, StyleFolder& folder);
  virtual void NormalizeAllLengthFields();
  virtual void ValueToText(const StyleValueRef& value, CString& valueText, CString* unitText,
                           const CString& defaultUnit, int flags);
  virtual bool WriteFourSideShorthand(int propertyId, const char16_t* key, StyleSet& set, StyleFolder& folder,
                                      const CString& top, const CString& right, const CString& bottom,
                                      const CString& left);
  virtual bool WriteThreePartShorthand(int propertyId, const char16_t* key, StyleSet& set, StyleFolder& folder,
                                       const CString& first, const CString& second, const CString& third);
  virtual void EnableValueControl(int id, bool enable);
  virtual void OnValueChanged(int id);
  virtual void OnValueSelected(int id);
  virtual void OnValueEdited(int id);
  virtual void OnValueLeft(int id);

  static bool ShouldUseShorthand(const char16_t* key, int shorthandState);
  CString MapEntryToText(const MapEntry& entry) const;
  // The colour field's text as a colour into its swatch (reported when bad).
  void RefreshColorField(int fieldId, CColorButton& swatch, CString& color, CString& lastGood);
  // The swatch shows the colour text when it parses.
  static void ShowSwatchColor(CColorButton& swatch, const CString& text);
  // The colour a colour button holds, formatted; empty for none.
  static CString PickedColor(const CColorButton& button);
  // Binds the colour button once the page has its window.
  void BindColorButton(CDataExchange* pDX, int id, CColorButton& button);

  bool IsDirty() const { return dirty_; }
  void ClearModified() { modified_ = false; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The rows' texts with their checks, then the unit menus' texts.
  void ExchangeRows(CDataExchange* pDX, const std::vector<FieldRow>& rows);
  void ExchangeUnits(CDataExchange* pDX, const std::vector<std::pair<int, CString*>>& units);
  // Fills a value combo box with its keywords, once.
  void FillKeywords(int id, std::initializer_list<const char16_t*> keywords);
  // Lists the unit names in every unit menu once.
  void FillUnitMenus();
  // Runs act on the control as a combo box, when the page has it.
  void WithCombo(int id, const std::function<void(CComboBox&)>& act);
  // Value controls whose notices go to the OnValue handlers.
  void RouteValueControls(int first, int last) {
    routedFirst_ = first;
    routedLast_ = last;
  }
  // True while the page puts its texts into the controls: the controls'
  // notices then are no edits.
  bool Quiet() const { return quiet_; }
  void SetQuiet(bool quiet) { quiet_ = quiet; }

  StyleFolder& folder_;
  PropertyMap propertyMap_;
  UnitsMap unitsMap_;
  bool dirty_ = false;
  bool modified_ = false;

 private:
  int templateId_;
  int routedFirst_ = 0;
  int routedLast_ = -1;
  bool quiet_ = false;
  bool unitMenusFilled_ = false;
};
