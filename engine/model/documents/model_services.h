// Services the document model takes from subsystems built on top of it (the
// character-set state, tag libraries, translators, the document's inline
// styles, the role settings, the character-set rules of text runs). Each
// owner installs its function at start-up; until then the neutral answer
// stated beside each slot applies.
#pragma once

#include <vector>

#include "platform/base/strings/cstring.h"

struct Run;
class TagInfo;

struct RunModelServices {
  // The default character set of the system (1 when not installed).
  int (*defaultCharSet)() = nullptr;
  // Whether the document's tag library has an entry for the tag whose text is
  // not empty (false).
  bool (*tagHasLibraryText)(int tagId) = nullptr;
  // The names of the attributes a tag definition declares, in declaration
  // order (none).
  void (*collectTagAttrNames)(const TagInfo* tag, std::vector<CString>& names) = nullptr;
  // Whether a translator's markup pattern matches the text (false).
  bool (*matchesServerMarkup)(const char16_t* text) = nullptr;
  // The current role's "edit_single_line_paragraphs_use_css" (true: no
  // settings file).
  bool (*usesCssForSingleLineParagraphs)() = nullptr;
  // The current role's logical-emphasis preference in the active page's site:
  // STRONG and EM for bold and italic (true: no settings).
  bool (*usesLogicalEmphasis)() = nullptr;
  // Sets one property of the run's STYLE attribute; an empty value removes it
  // (nothing).
  void (*setInlineStyleProperty)(Run* run, int propertyId, const char16_t* value) = nullptr;
  // Whether the run's STYLE declares the property with that value (false).
  bool (*inlineStyleHasValue)(Run* run, int propertyId, const char16_t* value) = nullptr;
  // Recomputes a text run's character set from the enclosing FONT FACE values
  // with the given default and stores it (keeps the run's character set).
  int (*updateCharSet)(Run* run, int defaultCharSet) = nullptr;
  // Whether a NOSCRIPT holds converted active content behind its generated
  // script, so that the page shows the script's content instead (the
  // layout's own look at the NOSCRIPT's neighbours).
  bool (*isConvertedNoscript)(Run* noscript) = nullptr;
};

RunModelServices& GetRunModelServices();

// The calls through the installed services, with the neutral answers.
int ServiceDefaultCharSet();
bool ServiceTagHasLibraryText(int tagId);
void ServiceCollectTagAttrNames(const TagInfo* tag, std::vector<CString>& names);
bool ServiceMatchesServerMarkup(const char16_t* text);
bool ServiceUsesCssForSingleLineParagraphs();
bool ServiceUsesLogicalEmphasis();
void ServiceSetInlineStyleProperty(Run* run, int propertyId, const char16_t* value);
bool ServiceInlineStyleHasValue(Run* run, int propertyId, const char16_t* value);
int ServiceUpdateCharSet(Run* run, int defaultCharSet);
