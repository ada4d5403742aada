// The program's user-interface fonts: eleven numbered fonts chosen once at
// start-up from the interface language, character set and screen resolution,
// each with up to sixteen style variants made on demand; one cache that makes
// each distinct LOGFONT into a font only once; and the map of installed font
// faces that font menus and preferences consult by name.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/strings/cstring.h"
#include "platform/gdi/afxgdi.h"

struct FontFaceEntry {
  CString faceName;    // as the system reported it
  CString scriptName;  // only from the extended enumeration
  BYTE charSet = 0;
  BYTE pitchAndFamily = 0;
  BYTE outPrecision = 0;
  DWORD fontType = 0;  // RASTER_FONTTYPE / DEVICE_FONTTYPE / TRUETYPE_FONTTYPE bits
};

// Style bits of GetFont.
inline constexpr int kFontBold = 1;
inline constexpr int kFontItalic = 2;
inline constexpr int kFontAntialiased = 4;
inline constexpr int kFontUnderline = 8;

// What Initialize reads of its surroundings; tests pass their own.
struct UIFontEnvironment {
  int resolution = 96;  // LOGPIXELSY of the screen
  int uiCharSet = 0;
  CString uiFace;        // the user-interface font face
  CString languageCode;  // numbered text 2101: "enu", "jpn", ...
  int uiCodePage = 1252;
  int uiCJKLanguage = 0;
  bool koreanUIOnWindows52 = false;
  bool windows9x = false;
  bool ntFamily = true;
  bool extendedEnumeration = true;  // system version 4 or above
  CString desktopFolder;
  // The environment of this process (code pages, resources, screen, shell folders).
  static UIFontEnvironment Current();
};

// HashLogFont: h = h * 33 + byte over the first 28 bytes, then + character
// over the face name up to its terminator.
DWORD HashLogFont(const LOGFONTW& lf);

class UIFontTable {
 public:
  static constexpr int kFontCount = 11;
  static constexpr int kStyleCount = 16;

  UIFontTable() = default;
  ~UIFontTable() { Clear(); }
  UIFontTable(const UIFontTable&) = delete;
  UIFontTable& operator=(const UIFontTable&) = delete;

  // The process-wide table.
  static UIFontTable& Instance();

  void Initialize() { InitializeWith(UIFontEnvironment::Current()); }
  void InitializeWith(const UIFontEnvironment& env);
  bool IsInitialized() const { return initialised_; }
  // Frees every font and face entry; the table is then not initialised.
  void Clear();

  CFont* GetFont(int index, int styleBits);
  HFONT GetCachedFont(const LOGFONTW& lf);
  HFONT GetCachedFontOrDefault(const LOGFONTW& lf);
  int PointsToPixels(int points) const { return points * resolution_ / 72; }
  int PixelsToPoints(int pixels) const { return pixels * 72 / resolution_; }

  // Face lookups; the name is compared without case (see the .cpp for the
  // exact keys). LookupFontFace gives null for an unknown face, FindFontFace
  // an empty text; a missing name and the shell dialog faces are always known.
  const CString* LookupFontFace(LPCTSTR name) const;
  CString FindFontFace(LPCTSTR name) const;
  const FontFaceEntry* FindFontEntry(LPCTSTR name) const;
  const FontFaceEntry* FindFontEntryForCharSet(LPCTSTR name, int charSet) const;
  using FaceCallback = BOOL (*)(LPCTSTR face, void* context);
  BOOL ForEachFontFace(FaceCallback callback, void* context, DWORD fontTypeMask) const;
  BOOL ForEachFontFaceMatching(FaceCallback callback, void* context, BYTE pitchBits, BYTE precisionBits,
                               int charSet) const;

 private:
  struct LogFontHash {
    size_t operator()(const LOGFONTW& lf) const { return HashLogFont(lf); }
  };
  struct LogFontEqual {
    bool operator()(const LOGFONTW& a, const LOGFONTW& b) const;
  };
  void EnumerateFaces(const UIFontEnvironment& env);
  // The base slot of a group from the description, or the fallback handle.
  void SetBaseFont(int index, const LOGFONTW& lf);

  bool initialised_ = false;
  int resolution_ = 96;
  std::unordered_map<LOGFONTW, std::unique_ptr<CFont>, LogFontHash, LogFontEqual> cache_;
  std::map<CString, std::vector<FontFaceEntry>> faces_;  // by lower-cased face name
  std::unique_ptr<CFont> slots_[kFontCount][kStyleCount];
};
