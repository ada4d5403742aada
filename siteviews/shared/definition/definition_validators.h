// The data-exchange checks of a site definition editor. Each acts only
// while the exchange saves and site validation is not suppressed; it shows
// its own message and fails the exchange to keep the editor open on the
// field.
#pragma once

#include "platform/base/strings/cstring.h"

class CDataExchange;

// Texts of the checks: a name in use (the name), a name with a character
// of the forbidden ones (7003), a home page outside the local root, and a
// local root that is another site's (16027), lies inside one (16028) or
// holds one (16029), each with that site's name.
constexpr int kForbiddenNameCharsText = 7003;
constexpr int kForbiddenNameText = 7005;
constexpr int kHomePageOutsideRootText = 7113;
constexpr int kNameInUseText = 7170;
constexpr int kSameRootText = 16027;
constexpr int kRootInsideText = 16028;
constexpr int kRootHoldsText = 16029;
// The remembered local-root conflict question and its template.
constexpr const char16_t* kRootConflictDialogName = u"Site Local Root Conflict";
constexpr int kRootConflictTemplate = 20562;

// Site validation is off while the scope lives (pages shown or saved
// without complaint); scopes nest.
class SiteValidationSuppressed {
 public:
  SiteValidationSuppressed();
  ~SiteValidationSuppressed();
  SiteValidationSuppressed(const SiteValidationSuppressed&) = delete;
  SiteValidationSuppressed& operator=(const SiteValidationSuppressed&) = delete;
};
bool IsSiteValidationSuppressed();

// Empty after trimming white space: the numbered message.
void ValidateNotEmpty(CDataExchange* exchange, const CString& text, int messageId);
// No site of the list but the one at ownIndex has the name, in any case.
bool IsSiteNameUnique(const CString& name, int ownIndex);
void ValidateSiteName(CDataExchange* exchange, const CString& name, int ownIndex);
// Only warns: the exchange goes on.
void WarnHomePageOutsideRoot(CDataExchange* exchange, const CString& localRoot, const CString& homePage);
// The first other site whose local root overlaps the new one is named in
// a question the user may answer once for all; Cancel fails the exchange.
void CheckLocalRootConflict(CDataExchange* exchange, const CString& localRoot, int ownIndex);

// Whether folder is, or lies inside, root: whole path components, either
// slash, any case.
bool IsFolderInside(const CString& folder, const CString& root);
