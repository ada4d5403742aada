// The fonts pages are shown with, one record per encoding of the encoding
// table: a proportional, a fixed-width and a source-inspector font, each
// with a size and a character set. Defaults follow the interface language
// and the installed fonts; the views look records up by code page.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/base/strings/cstring.h"

struct FontPrefs {
  CString encodingName;
  int windowsCharSet = -1;
  int macFontScript = -1;
  CString proportionalName;
  int proportionalSize = 0;
  int proportionalCharSet = -1;
  CString fixedName;
  int fixedSize = 0;
  int fixedCharSet = -1;
  CString inspectorName;
  int inspectorSize = 0;
  int inspectorCharSet = -1;

  bool operator==(const FontPrefs&) const = default;
};

// What the defaults depend on besides the encoding table; tests pass their own.
struct FontDefaultsEnvironment {
  int uiCharSet = 0;
  CString languageCode;  // "enu", "jpn", "kor", ...
  // The face of the interface font (the large one when asked for).
  CString uiFontFace;
  // Installed faces of the interface character set, in enumeration order.
  std::vector<CString> uiCharSetFaces;
  // The two face names the resource library gives Japanese and Korean interfaces.
  CString eastAsianFixedFace;         // numbered text 11570
  CString eastAsianProportionalFace;  // numbered text 11572

  // This process's: code pages, the interface font table, the resources.
  static FontDefaultsEnvironment Current(bool largeFont);
};

class FontPrefsGroup {
 public:
  FontPrefsGroup() = default;
  FontPrefsGroup(const FontPrefsGroup& other) { *this = other; }
  FontPrefsGroup& operator=(const FontPrefsGroup& other);

  // Defaults, then the stored records over them.
  void Load();
  void LoadWith(const FontDefaultsEnvironment& env);
  // Writes when forced or changed; false when a write failed.
  bool Save(bool force);
  void BuildDefaults(const FontDefaultsEnvironment& env);
  // Takes the source's records with an encoding name and its four values.
  void AssignFrom(const FontPrefsGroup& source);
  void Clear();

  // The record of the code page's encoding (1252's when the table lacks the
  // code page); null when there is none.
  const FontPrefs* ForCodePage(int codePage) const;
  const FontPrefs* Find(const CString& encodingName) const;
  FontPrefs& Insert(const CString& encodingName);
  int RecordCount() const { return static_cast<int>(records_.size()); }

  uint32_t changed = 1;
  int defaultEncoding = 1252;
  bool useDefaultEncoding = false;
  int numberEncodings = 0;
  int dynamicFontMapping = 0;

 private:
  std::map<CString, std::unique_ptr<FontPrefs>> records_;
};

// The program's record for the code page (see FontPrefsGroup::ForCodePage).
const FontPrefs* FontPrefsForCodePage(int codePage);
// The getters the views use, over the program's preferences model.
CString GetEncodingFontName(int codePage);
int GetEncodingFontSize(int codePage);
int GetEncodingFontCharSet(int codePage);
CString GetEncodingFixedFontName(int codePage);
int GetEncodingFixedFontSize(int codePage);
int GetEncodingFixedFontCharSet(int codePage);
CString GetEncodingInspectorFontName(int codePage);
int GetEncodingInspectorFontSize(int codePage);
