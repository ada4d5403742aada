// The page's whole-page properties as the page properties dialogs see
// them: read once from the page (from its BODY attributes, or from the
// rules of its embedded style sheet), edited by the dialog's pages, and
// written back as one recorded edit holding only what differs from the
// values first read.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

class CorvelDoc;
class CWnd;
class StyleLookupTable;
struct AttrList;
struct Run;

// Modes of the record: where the values live in the page.
enum PagePropsMode : int {
  kPagePropsAttributes = 0,
  kPagePropsCSS = 1,
  kPagePropsEncodingOnly = 2,
};

// Underline styles of links.
enum PagePropsUnderline : int {
  kUnderlineAlways = 0,
  kUnderlineNever = 1,
  kUnderlineOnHover = 2,
  kUnderlineNotOnHover = 3,
  kUnderlineUnchanged = 4,  // the page's own mixture stays
};

struct PagePropsFontSpec {
  CString family;
  // The selectors disagree about the family, or a link state sets its own.
  bool familyMixed = false;
  CString size;  // a CSS length
  CString color;
  bool bold = false;
  bool italic = false;
  std::vector<CString> selectors;  // the tags whose rules these settings come from
};

struct PagePropsHeadingSpec {
  CString size;
  CString color;
  std::vector<CString> selectors;
};

// The edit step the dialog's write-back is recorded as.
inline constexpr int kPagePropsEditOpcode = 87;

class PagePropsValues {
 public:
  PagePropsValues();

  void ReadFromDocument(CorvelDoc* document, int mode, CWnd* ownerFrame);
  // Writes every difference from original; 0 when the user refused the
  // encoding conversion (the encoding then stays, the rest is written).
  int Apply(PagePropsValues& original);
  // Reloads the page's file in the chosen code page, after asking when
  // the page holds unsaved changes; the previous code page comes back when
  // the reload fails or is cancelled. Answers the reload's result.
  int ReloadInEncoding();
  // Everything from the title on; not the document path or base address.
  void CopyFrom(const PagePropsValues& other);

  CorvelDoc* document = nullptr;
  int mode = kPagePropsCSS;
  CWnd* ownerFrame = nullptr;
  CString documentPath;
  CString documentBase;

  CString title;
  CString backgroundImage;  // unescaped
  CString backgroundColor;
  CString textColor;
  CString linkColor;
  CString visitedColor;
  CString activeColor;
  int codePage = 1252;
  CString leftMargin;
  CString topMargin;
  CString marginWidth;
  CString marginHeight;
  CString rightMargin;
  CString bottomMargin;
  CString tracingSource;
  CString tracingOpacity;
  CString hoverColor;
  int underlineStyle = kUnderlineAlways;
  PagePropsFontSpec bodyFont;
  PagePropsFontSpec linkFont;
  PagePropsFontSpec headingFont;
  PagePropsHeadingSpec headings[6];

 private:
  void ReadAttributes(const Run& body);
  void ReadCSS(StyleLookupTable& lookup);
  static void ReadFontSpec(StyleLookupTable& lookup, const std::vector<int>& tags, PagePropsFontSpec& spec);

  int ApplyEncoding(PagePropsValues& original);
  void ApplyTitle(const PagePropsValues& original);
  void WriteAttributes(const PagePropsValues& original, Run& body, AttrList& attributes);
  void WriteCSS(const PagePropsValues& original, AttrList& attributes);
  void RefreshOwner();

  // What the write-back changed, for the refresh after it.
  bool backgroundChanged_ = false;
  int refreshLevel_ = 0;
};
