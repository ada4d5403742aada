/*
 * Picks the placement rule for a file by cutting the extension from its name and trying rules in
 * order, so an earlier match hides later ones. The result is a reference into the role's list or
 * the shared built-in set, good only while that rule exists.
 */
#include "server/admin/records/dependent_file_rules.h"

#include "server/admin/records/group_settings.h"

namespace {

constexpr char16_t kImageExtensions[] = u".jpg, .jpe, .png, .gif, .jfif";
constexpr char16_t kOfficeExtensions[] = u".doc, .xls, .ppt, .pdf";

CString ExtensionOf(const CString& fileName) {
  const int slash = fileName.ReverseFind(u'/');
  const int dot = fileName.ReverseFind(u'.');
  // A dot before the last slash belongs to a folder: "/a.b/readme" has its slash at 4 and its dot
  // at 2, giving no extension. With neither present both are -1, again giving none.
  return dot > slash ? fileName.Mid(dot) : CString();
}

}  // namespace

// Made with their extensions and folders at once, so that no file ever
// meets an images rule without extensions, which would match everything.
BuiltInDepFileRules& GetBuiltInDepFileRules() {
  static BuiltInDepFileRules rules{
      DepFileRule(kImageExtensions, u"images", kPlaceInFolderByWebPage, false, kDepFileImages),
      DepFileRule(kOfficeExtensions, u"documents", kPlaceInFolderByWebPage, false, kDepFileOffice),
      DepFileRule(CString(), u".", kPlaceByDraft, false, kDepFileAllOther),
  };
  return rules;
}

const DepFileRule& FindRuleForExtension(const CString& extension, const CZGroupSettings* role) {
  if (role)
    for (const auto& rule : role->GetDependentFileRules())
      if (rule->Matches(extension)) return *rule;
  BuiltInDepFileRules& rules = GetBuiltInDepFileRules();
  if (rules.images.Matches(extension)) return rules.images;
  if (rules.office.Matches(extension)) return rules.office;
  return rules.allOther;
}

const DepFileRule& FindDependentFileRule(const CString& fileName, const CZGroupSettings* role) {
  return FindRuleForExtension(ExtensionOf(fileName), role);
}
