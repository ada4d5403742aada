// The run's parameters as the plug-in's argument arrays, and the source file
// and type they name.
#include <algorithm>
#include <cstdlib>

#include "engine/layout/objects/media_markup.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/attr_list.h"
#include "engine/model/names/attr_registry.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/names/translated_attrs.h"
#include "engine/model/runs/run.h"
#include "engine/model/runs/value_pool.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "media/plugins/netscape_plugin.h"
#include "media/plugins/plugin_text.h"

namespace {

constexpr int kPluginUtf8CodePage = 65001;

// A later entry of the same attribute replaces the value in its place.
void PutPluginParam(std::vector<PluginParam>& list, int id, const CString& value) {
  // The entry keeps the place of its first appearance while the last value wins: with src=a and
  // width=10 in the list, a later src=b gives src=b, width=10. Each id therefore occurs once in
  // the finished list.
  for (PluginParam& param : list) {
    if (param.first == id) {
      param.second = value;
      return;
    }
  }
  list.emplace_back(id, value);
}

// Copies the entries out as id and text, so the list no longer depends on the attribute storage.
// Attributes that IsTranslatedValueAttr picks out are left out and never reach the plug-in.
void CollectEntries(const AttrList& attrs, std::vector<PluginParam>& list) {
  const AttrEntry* cursor = attrs.entries;
  int id = 0;
  int valueId = 0;
  while (AttrList::NextEntry(cursor, &id, &valueId)) {
    if (IsTranslatedValueAttr(id)) continue;
    PutPluginParam(list, id, ValuePool::GetString(valueId, u""));
  }
}

// The runs inside the element, in document order.
template <typename Visit>
void VisitDescendants(Run* element, Visit visit) {
  // Each child is visited before its own children, which gives document order and so decides which
  // of two equal names wins in PutPluginParam.
  for (Run* child = element->FirstChildRaw(); child; child = child->NextRaw()) {
    visit(child);
    VisitDescendants(child, visit);
  }
}

}  // namespace

void NetscapePlugin::CollectAttributes(Run* element, std::vector<PluginParam>& list) {
  CollectEntries(element->attrs, list);
}

// The object's own attributes go in first, then PARAM and EMBED elements at any depth inside it. A
// width on the OBJECT is thus overridden by one on an inner EMBED, in the place the OBJECT's width
// had.
void NetscapePlugin::CollectObjectParams(Run* object, std::vector<PluginParam>& list) {
  CollectAttributes(object, list);
  VisitDescendants(object, [&list](Run* inner) {
    if (!inner->IsTagged()) return;
    if (inner->tag == TAG_PARAM) {
      const char16_t* name = inner->GetAttribute(ATTR_NAME, nullptr, false);
      const char16_t* value = inner->GetAttribute(ATTR_VALUE, nullptr, false);
      // A PARAM lacking either its name or its value adds nothing, not even an empty argument.
      if (!name || !value) return;
      const int id = AttrNameToIdIgnoringCase(name, true);
      if (id > 0) PutPluginParam(list, id, value);
    } else if (inner->tag == TAG_EMBED) {
      CollectAttributes(inner, list);
    }
  });
}

// Clears the list first, so a null or untagged element yields an empty list and not the previous
// contents. BuildArguments and MatchesRun both collect through here, which keeps their lists
// comparable.
void NetscapePlugin::CollectParams(Run* element, std::vector<PluginParam>& list) {
  list.clear();
  if (!element || !element->IsTagged()) return;
  if (element->tag == TAG_EMBED) {
    CollectAttributes(element, list);
  } else if (element->tag == TAG_OBJECT) {
    CollectObjectParams(element, list);
  } else if (element->tag == TAG_PSEUDO_XTREMORIX) {
    Run* image = nullptr;
    Run* object = nullptr;
    FindImgAndObject(element, &image, &object);
    if (object) {
      CollectObjectParams(object, list);
      return;
    }
    // With no object inside the placeholder, its parameters are parsed from the tag's trailing
    // text into a temporary list, which must be freed after its entries are copied.
    AttrList attrs;
    attrs.Init();
    CString firstWord;
    ApplyParameterString(element->internalAttrs.GetValue(ATTR_START_TAG_TRAILER, u""), &firstWord, &attrs);
    CollectEntries(attrs, list);
    attrs.Free();
    // Put last, so the leading word replaces any src given among the named parameters.
    PutPluginParam(list, ATTR_SRC, firstWord);
  }
}

void NetscapePlugin::BuildArguments(Run* element) {
  if (!element || !element->IsTagged() ||
      (element->tag != TAG_EMBED && element->tag != TAG_OBJECT && element->tag != TAG_PSEUDO_XTREMORIX))
    return;
  CollectParams(element, params);
  argc = static_cast<int16_t>(params.size());
  // The extra slot keeps the request above zero bytes for an empty list, so a null result means
  // failure, and it leaves a null pointer after the last argument.
  argn = static_cast<char**>(std::calloc(params.size() + 1, sizeof(char*)));
  argv = static_cast<char**>(std::calloc(params.size() + 1, sizeof(char*)));
  if (!argn || !argv) {
    FreeArguments();
    return;
  }
  for (int i = 0; i < argc; ++i) {
    const CString name = AttrIdToName(params[i].first);
    CString value = params[i].second;
    // Only the address is escaped; the escaped form is what the plug-in receives, while the file
    // path below is unescaped again.
    if (name.CompareNoCase(u"SRC") == 0 || name.CompareNoCase(u"MOVIE") == 0) {
      CString escaped;
      EscapeURL(value, escaped, true, kPluginUtf8CodePage);
      value = escaped;
    }
    argn[i] = DuplicateForPlugin(ToSystemCodePage(name));
    argv[i] = DuplicateForPlugin(name.CompareNoCase(u"VYRELVARS") == 0 ? std::string(CStringA(value).GetString())
                                                                       : ToSystemCodePage(value));
    // A pair that could not be duplicated is passed over, since the code below reads argv[i].
    if (!argn[i] || !argv[i]) continue;
    // Both src and movie name the source, so when both are present the later one in the list
    // decides sourceURL and localPath.
    if (name.CompareNoCase(u"src") == 0 || name.CompareNoCase(u"movie") == 0) {
      sourceURL = FromSystemCodePage(argv[i]);
      StripURLQuery(sourceURL);
      CString absolute;
      MakeAbsoluteURL(documentURL, documentURL, sourceURL, absolute);
      CString unescaped;
      UnescapeURL(absolute, unescaped, nullptr, -1);
      FileURLToPath(unescaped, localPath);
      // Takes what follows the last dot: in clips/a.swf the dot is at 7, so Mid(8) gives swf.
      // Without a dot the extension keeps its earlier value.
      const int dot = sourceURL.ReverseFind(u'.');
      if (dot >= 0) extension = sourceURL.Mid(dot + 1);
    } else if (name.CompareNoCase(u"type") == 0) {
      mimeType = FromSystemCodePage(argv[i]);
    }
  }
}

// Compares sorted copies, so the same parameters in another order still match. The member list
// itself must stay unsorted, because its order is that of argn and argv.
bool NetscapePlugin::MatchesRun(Run* element) {
  std::vector<PluginParam> theirs;
  CollectParams(element, theirs);
  std::vector<PluginParam> ours = params;
  std::sort(theirs.begin(), theirs.end());
  std::sort(ours.begin(), ours.end());
  return theirs == ours;
}
