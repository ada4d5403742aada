// Where a role's dependent files of some extensions go when a page is
// published: beside the page in a named folder, in one folder of the site,
// or where the draft keeps them. The three default rules (images, office
// documents, all other files) stand behind every role's own rules.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

enum DepFilePlacement : int {
  kPlaceInFolderByWebPage = 0,
  kPlaceInSpecificFolder = 1,
  kPlaceByDraft = 2,
};

enum DepFileCategory : int {
  kDepFileImages = 0,
  kDepFileAllOther = 1,
  kDepFileOffice = 2,
  kDepFileCustom = 3,
};

// Extensions and folder names hold no character of 256 and above.
bool HasCharAbove255(const CString& text);

class DepFileRule {
 public:
  DepFileRule(const CString& extensionsText, const CString& folder, int placement, bool writeRootRelativeURLs,
              int category);

  // Pieces between commas and blanks, each given one leading dot. A piece
  // with a character a file name may not hold or one of 128 and above goes
  // to badText, one already listed to duplicateText (each followed by a
  // blank). False for an empty text (outputs untouched) or any bad piece.
  static bool ParseExtensions(const CString& text, std::vector<CString>& list, CString& badText,
                              CString& duplicateText);
  static CString JoinExtensions(const std::vector<CString>& list);
  static int PlacementFromKeyword(const CString& text);
  static CString KeywordForPlacement(int placement);

  bool SetExtensionsFromText(const CString& text);
  void SetExtensions(const std::vector<CString>& list) { extensions = list; }
  // A default rule without extensions matches every extension.
  bool Matches(const CString& extension) const;
  // The category's name for a default rule, else the list joined.
  CString GetExtensionsText() const;
  CString GetFolder() const;
  const CString& GetEscapedFolder() const { return folder; }
  void SetFolder(const CString& text, bool escape);
  // The rule's folder lies inside the site path or is it; false for a
  // folder relative to the page.
  bool IsFolderWithin(const CString& sitePath) const;

  int placement = kPlaceInFolderByWebPage;
  bool writeRootRelativeURLs = false;
  bool isDefault = false;
  int category = kDepFileCustom;
  std::vector<CString> extensions;
  CString folder;  // URL-escaped
};
