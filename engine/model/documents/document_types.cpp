/*
 * Holds the one list of document types and answers lookups on it by id, title, file name, internal
 * type and server model. Searches walk the list in order and mostly take the first match, so
 * sorting can change an answer when several types fit. Results are pointers into the list, which
 * owns the profiles. The last functions derive folder, server and language names from a type's id
 * or server model name.
 */
#include "engine/model/documents/document_types.h"

#include <algorithm>

// Deletes the profiles, so pointers handed out by the lookups must not be used afterwards.
void BlankDocumentList::Clear() {
  for (BlankDocumentProfile* profile : profiles_) delete profile;
  profiles_.clear();
}

void BlankDocumentList::Sort() {
  // Types marked sortFirst lead, then titles decide regardless of case. A stable sort keeps equal
  // titles in their earlier order.
  std::stable_sort(profiles_.begin(), profiles_.end(),
                   [](const BlankDocumentProfile* a, const BlankDocumentProfile* b) {
                     if (a->sortFirst != b->sortFirst) return a->sortFirst > b->sortFirst;
                     return a->title.CompareNoCase(b->title) < 0;
                   });
}

BlankDocumentList& GetDocumentTypes() {
  static BlankDocumentList list;
  return list;
}

void ClearDocumentTypes() { GetDocumentTypes().Clear(); }

BlankDocumentProfile* FindDocumentType(const CString& id) {
  for (BlankDocumentProfile* type : GetDocumentTypes()) {
    if (type->id == id) return type;
  }
  return nullptr;
}

BlankDocumentProfile* GetDefaultDocumentType() {
  if (BlankDocumentProfile* html = FindDocumentType(u"HTML")) return html;
  for (BlankDocumentProfile* type : GetDocumentTypes()) {
    // Reached when no type has the id "HTML"; any type of the HTML internal type will do,
    // "Dynamic" included.
    if (type->internalType == INTERNAL_TYPE_HTML) return type;
  }
  return nullptr;
}

CString GetDefaultDocumentTypeName() {
  const BlankDocumentProfile* type = GetDefaultDocumentType();
  return type ? type->id : CString(u"HTML");
}

BlankDocumentProfile* DocumentTypeForFileName(const CString& fileName, const CorvelDoc* document) {
  // Cuts at the first dot, so "page.inc.php" looks for "inc.php". A name without a dot is taken as
  // the extension itself.
  const int dot = fileName.Find(u'.');
  CString extension = dot >= 0 ? fileName.Mid(dot + 1) : fileName;
  extension.MakeLower();
  std::vector<BlankDocumentProfile*> matches;
  for (BlankDocumentProfile* type : GetDocumentTypes()) {
    if (type->HasExtension(extension)) matches.push_back(type);
  }
  if (matches.empty()) {
    // With no match the Text type stands in, then the first type in the list; an empty list gives
    // null.
    if (BlankDocumentProfile* text = FindDocumentType(u"Text")) return text;
    return GetDocumentTypes().IsEmpty() ? nullptr : GetDocumentTypes()[0];
  }
  // When several types match, a given document settles for the first. Without one the default type
  // wins if it is among them, otherwise the last match.
  if (matches.size() == 1 || document) return matches.front();
  const CString defaultName = GetDefaultDocumentTypeName();
  for (BlankDocumentProfile* type : matches) {
    if (type->id == defaultName) return type;
  }
  return matches.back();
}

bool IsXmlFileName(const CString& fileName) {
  // Cuts at the last dot, unlike DocumentTypeForFileName: "a.b.XML" gives "xml". A name without a
  // dot has no extension here.
  const int dot = fileName.ReverseFind(u'.');
  CString extension = dot >= 0 ? fileName.Mid(dot + 1) : CString();
  extension.MakeLower();
  // Holds even when no XML type is loaded; further extensions come from that type.
  if (extension == u"xml") return true;
  const BlankDocumentProfile* xml = FindDocumentType(u"XML");
  return xml && !extension.IsEmpty() && xml->HasExtension(extension);
}

int InternalTypeForId(const CString& id) {
  const BlankDocumentProfile* type = FindDocumentType(id);
  // An unknown id counts as HTML, not as INTERNAL_TYPE_OTHER.
  return type ? type->internalType : INTERNAL_TYPE_HTML;
}

CString IdForInternalType(int internalType) {
  if (internalType == INTERNAL_TYPE_OTHER) {
    // Many types can share INTERNAL_TYPE_OTHER, so Text is preferred over whichever comes first.
    if (const BlankDocumentProfile* text = FindDocumentType(u"Text")) return text->id;
  }
  for (const BlankDocumentProfile* type : GetDocumentTypes()) {
    if (type->internalType == internalType) return type->id;
  }
  return CString();
}

CString IdForTitle(const CString& title) {
  for (const BlankDocumentProfile* type : GetDocumentTypes()) {
    if (type->title == title) return type->id;
  }
  return CString();
}

void ListDocumentTypes(bool useTitle, int filter, CStringList& out) {
  // 0 lists all types, 1 those without a server model and 2 those with one; other values leave out
  // unchanged.
  if (filter < 0 || filter > 2) return;
  for (const BlankDocumentProfile* type : GetDocumentTypes()) {
    const bool hasServerModel = !type->serverModelName.IsEmpty();
    if ((filter == 1 && hasServerModel) || (filter == 2 && !hasServerModel)) continue;
    out.AddTail(useTitle ? type->title : type->id);
  }
}

BlankDocumentProfile* FindDocumentTypeForServerModel(const ServerModel* model) {
  for (BlankDocumentProfile* type : GetDocumentTypes()) {
    // Compares pointers, which may trigger each type's first lookup by name. A null model matches
    // the first type that lacks either of its two models.
    if (type->GetServerModel() == model || type->GetPriorServerModel() == model) return type;
  }
  return nullptr;
}

BlankDocumentProfile* FindDynamicCounterpart(const BlankDocumentProfile* type) {
  if (!type) return nullptr;
  for (BlankDocumentProfile* candidate : GetDocumentTypes()) {
    // The link runs backwards: the dynamic type carries the id of its static partner.
    if (candidate->dynamicId == type->id) return candidate;
  }
  return nullptr;
}

// The type must not be null, here and in the two functions below.
CString FolderNameForType(const BlankDocumentProfile* type) {
  if (type->id == u"ASP-VB") return u"ASP_VBS";
  if (type->id == u"ASP-JS") return u"ASP_JS";
  return type->id;
}

CString ServerNameForType(const BlankDocumentProfile* type) {
  const CString& name = type->serverModelName;
  const int space = name.Find(u' ');
  // The server is the part before the first space: "PHP MySQL" gives "PHP".
  if (space >= 0) return name.Left(space);
  if (name == u"Brimstack") return u"Brim stack";
  return name;
}

CString ServerLanguageForType(const BlankDocumentProfile* type) {
  const CString& name = type->serverModelName;
  // Tested before the split, which would otherwise report "MySQL" as the language.
  if (name == u"PHP MySQL") return CString();
  const int space = name.ReverseFind(u' ');
  // The language follows the last space; a name that ends in a space is not split.
  if (space >= 0 && space != name.GetLength() - 1) return name.Mid(space + 1);
  if (name == u"Brimstack") return u"BQML";
  if (name == u"JSP") return u"Java";
  return name;
}
