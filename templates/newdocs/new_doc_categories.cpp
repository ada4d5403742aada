/*
 * Builds the category rows of the new document lists, each with a name and its items. The general
 * rows sort the known document types into four built-in groups and add a row per external sample
 * folder, whose items are loaded only when asked for. The template rows hold one row per site with
 * its templates sorted by name.
 */
#include "templates/newdocs/new_doc_categories.h"

#include <algorithm>

#include "SiteFTP/definitions/site_info.h"
#include "dialogs/templates/template_sites.h"
#include "engine/model/documents/blank_document_profile.h"
#include "engine/model/documents/document_types.h"
#include "foundation/strings/string_tables.h"
#include "templates/files/template_files.h"
#include "templates/newdocs/sample_elements.h"

namespace {

// The order must match GeneralRow, whose values index both this table and the lists.
constexpr const char16_t* kGeneralCategoryKeys[] = {
    u"newDocumentDialog/BasicPageStr", u"newDocumentDialog/DynamicPageStr", u"newDocumentDialog/TemplatePageStr",
    u"newDocumentDialog/ScriptFileStr"};
enum GeneralRow { kBasicRow = 0, kDynamicRow = 1, kTemplateRow = 2, kOtherRow = 3 };

CString CategoryText(const char16_t* key) {
  CString text;
  return GetLocalizedString(text, key);
}

// The basic list's ids beside the page kinds.
bool IsBasicOtherId(const CString& id) {
  return id == u"XML" || id == u"CSS" || id == u"Actionscript" || id == u"JavaScript";
}

}  // namespace

void FillGeneralCategories(NewDocumentCategories& rows) {
  rows.clear();
  NDDItemList lists[4];
  NDDItem* firstHTML = nullptr;
  for (BlankDocumentProfile* type : GetDocumentTypes()) {
    auto item = std::make_unique<NDDBlankDocItem>(type);
    NDDItemList& basic = lists[kBasicRow];
    const int kind = type->internalType;
    // The server model is tested first, so a type that has one goes to the dynamic row whatever
    // its kind.
    if (!type->serverModelName.IsEmpty()) {
      lists[kDynamicRow].push_back(std::move(item));
    } else if (kind == INTERNAL_TYPE_HTML || kind == INTERNAL_TYPE_HTML4 || kind == INTERNAL_TYPE_TLEXTENSION) {
      if (!firstHTML && type->id == u"HTML") {
        // The plain pointer stays valid when the item is moved into the list, and serves only to
        // recognise it later.
        firstHTML = item.get();
        basic.insert(basic.begin(), std::move(item));
      } else {
        basic.push_back(std::move(item));
      }
    } else if (kind == INTERNAL_TYPE_TLTEMPLATE) {
      if (type->id == u"TLTemplate") {
        // HTML leads the basic list and the template follows, whichever comes first among the
        // types: the template goes to index 1 behind HTML, or to 0 without it, where a later HTML
        // pushes it back.
        const bool afterHTML = !basic.empty() && firstHTML && basic.front().get() == firstHTML;
        if (basic.empty())
          basic.push_back(std::move(item));
        else
          basic.insert(basic.begin() + (afterHTML ? 1 : 0), std::move(item));
        // The first item was moved into the basic list, so this row needs an item of its own.
        lists[kTemplateRow].push_back(std::make_unique<NDDBlankDocItem>(type));
      } else {
        lists[kTemplateRow].push_back(std::move(item));
      }
    } else if (IsBasicOtherId(type->id)) {
      basic.push_back(std::move(item));
    } else {
      lists[kOtherRow].push_back(std::move(item));
    }
  }
  for (int row = 0; row < 4; ++row) {
    rows.push_back({CategoryText(kGeneralCategoryKeys[row]), std::make_unique<NDDItemList>(std::move(lists[row]))});
  }
  // These rows start empty, and LoadGeneralCategoryItems fills one when its name is passed in.
  for (const auto& folder : ExternalElementSourceList())
    rows.push_back({folder->DisplayName(), std::make_unique<NDDItemList>()});
}

bool IsBuiltInGeneralCategory(const CString& name) {
  return std::any_of(std::begin(kGeneralCategoryKeys), std::end(kGeneralCategoryKeys),
                     [&](const char16_t* key) { return CategoryText(key) == name; });
}

void LoadGeneralCategoryItems(NewDocumentCategories& rows, const CString& name) {
  if (IsBuiltInGeneralCategory(name)) return;
  const auto& folders = ExternalElementSourceList();
  const auto folder =
      std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f->DisplayName() == name; });
  if (folder == folders.end()) return;
  if ((*folder)->Elements().empty()) (*folder)->LoadSamples();
  const auto row = std::find_if(rows.begin(), rows.end(), [&](const NewDocumentCategory& r) { return r.name == name; });
  // A row that already has items is left alone, so asking twice does not double them.
  if (row == rows.end() || !row->items || !row->items->empty()) return;
  for (const NDDExternalElement* sample : OfferedSamples(**folder, kOfferedSampleKinds)) {
    if (auto item = MakeSampleItem(sample)) row->items->push_back(std::move(item));
  }
}

int FillTemplateCategories(NewDocumentCategories& rows, const CString& currentRoot) {
  rows.clear();
  CString format;
  GetLocalizedString(format, u"newDocumentDialog/SiteNameStr");
  int currentRow = 0;
  for (const CSiteInfo* site : TemplateDialogSites()) {
    const CString root = TemplateSiteRoot(*site);
    std::vector<CString> paths;
    ListTemplateFiles(root, paths);
    CString name;
    name.Format(format.GetString(), site->m_SiteName.GetString());
    // The row is not added yet, so the present size is the index it will get. Without a match the
    // result stays 0.
    if (!currentRoot.IsEmpty() && root.CompareNoCase(currentRoot) == 0) currentRow = static_cast<int>(rows.size());
    // A site without templates keeps its row but has a null list, so users of the rows must test
    // the pointer.
    std::unique_ptr<NDDItemList> items;
    if (!paths.empty()) {
      items = std::make_unique<NDDItemList>();
      for (const CString& path : paths) items->push_back(std::make_unique<NDDSiteTemplateItem>(path));
      // Names equal but for case keep the order in which the files were listed.
      std::stable_sort(items->begin(), items->end(),
                       [](const auto& a, const auto& b) { return a->Name().CompareNoCase(b->Name().GetString()) < 0; });
    }
    rows.push_back({name, std::move(items)});
  }
  // With no sites a single explanatory row is added, so the returned index 0 still names a row.
  if (rows.empty()) {
    CString noSites;
    GetLocalizedString(noSites, u"newDocumentDialog/NoSitesItemStr");
    CString text;
    GetLocalizedString(text, u"newDocumentDialog/NoSitesStr");
    auto items = std::make_unique<NDDItemList>();
    items->push_back(std::make_unique<NDDEmptyItem>(noSites, text));
    rows.push_back({noSites, std::move(items)});
  }
  return currentRow;
}
