// Sizes of inserted pictures and movies, read from the files they show.
#include "engine/document/core/corvel_doc.h"
#include "engine/model/names/attr_ids.h"
#include "engine/model/names/tag_ids.h"
#include "engine/model/runs/run.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_links.h"
#include "images/store/url_object_store.h"
#include "media/swf/swf_link_file.h"
#include "script/menus/insert_bar/object_insertion.h"

namespace {

// The query is cut off before the ending is compared, so "Movie.SWF?x=1" counts as a movie. The
// source is taken by value because it is cut and lowercased here.
bool IsMovieSource(CString source) {
  const int query = source.Find(u'?');
  if (query >= 0) source = source.Left(query);
  source.MakeLower();
  return source.Right(4) == u".swf" || source.Right(4) == u".swt";
}

// A source with server markup in it gets its real value when the server runs the page, so there is
// no file to measure yet.
bool IsServerMarkup(const CString& text) { return text.Find(u"<%") >= 0 || text.Find(u"<?") >= 0; }

// The movie an OBJECT plays: its "movie" or "src" parameter, else DATA.
CString MovieOfObject(Run* object) {
  // Looks at direct children only, and the first matching parameter decides: its value is returned
  // even when empty, without falling back to DATA.
  for (Run* child = object->GetFirstChild(); child; child = child->NextRaw()) {
    if (child->tag != TAG_PARAM) continue;
    const CString name = child->GetAttribute(ATTR_NAME, u"", false);
    if (name.CompareNoCase(u"movie") == 0 || name.CompareNoCase(u"src") == 0) {
      return child->GetAttribute(ATTR_VALUE, u"", false);
    }
  }
  return object->GetAttribute(ATTR_DATA, u"", false);
}

void SetSize(Run* run, int width, int height) {
  CString text;
  text.Format(u"%d", width);
  run->SetAttribute(ATTR_WIDTH, text, nullptr);
  text.Format(u"%d", height);
  run->SetAttribute(ATTR_HEIGHT, text, nullptr);
}

// Replaces sizes that are already there, unlike the picture path, which fills only what is
// missing. If the source is not a movie or the file cannot be read, the run's attributes are left
// untouched.
void SetMovieSize(Run* run, CorvelDoc* document) {
  const CString source = run->tag == TAG_OBJECT ? MovieOfObject(run) : CString(run->GetAttribute(ATTR_SRC, u"", false));
  if (source.IsEmpty() || IsServerMarkup(source) || !IsMovieSource(source)) return;
  CString absolute;
  const CString& base = document->GetBaseURL();
  const CString& root = document->GetSiteRootURL();
  // An empty base or site root is passed as null, not as an empty string.
  MakeAbsoluteURL(base.IsEmpty() ? nullptr : base.GetString(), root.IsEmpty() ? nullptr : root.GetString(), source,
                  absolute);
  CString path;
  URLToPath(absolute, path);
  int width = -1;
  int height = -1;
  if (path.IsEmpty() || !ReadMovieFrameSize(path, width, height)) return;
  SetSize(run, width, height);
  if (run->tag != TAG_OBJECT) return;
  // An EMBED directly inside the OBJECT shows the same movie for browsers that ignore OBJECT, so
  // it is given the same size.
  for (Run* child = run->GetFirstChild(); child; child = child->NextRaw()) {
    if (child->tag == TAG_EMBED) SetSize(child, width, height);
  }
}

}  // namespace

void SetMediaSizeAttributes(Run* run, CorvelDoc* document) {
  if (!run || !run->IsTagged() || !document) return;
  if (run->tag == TAG_OBJECT || run->tag == TAG_EMBED) {
    SetMovieSize(run, document);
    return;
  }
  const bool imageInput =
      run->tag == TAG_INPUT && CString(run->GetAttribute(ATTR_TYPE, u"", false)).CompareNoCase(u"image") == 0;
  if (run->tag != TAG_IMG && !imageInput) return;
  // The null default tells a missing attribute from an empty one, so a WIDTH that is present but
  // blank is not filled in.
  const bool hasWidth = run->GetAttribute(ATTR_WIDTH, nullptr, false) != nullptr;
  const bool hasHeight = run->GetAttribute(ATTR_HEIGHT, nullptr, false) != nullptr;
  if (hasWidth && hasHeight) return;
  CorvelURLObjectStore* store = GetURLObjectStore();
  const CString source = run->GetAttribute(ATTR_SRC, u"", false);
  if (!store || source.IsEmpty() || IsServerMarkup(source)) return;
  // Starts at -1 and each side is written only from 1 upwards, so a picture that cannot be
  // measured adds no attribute. With a 20 by 14 picture and HEIGHT 3 given, only WIDTH 20 is
  // added.
  SIZE size{-1, -1};
  store->GetImageDimensions(&size, document->GetBaseURL(), document->GetSiteRootURL(), source, false, false);
  CString text;
  if (!hasWidth && size.cx >= 1) {
    text.Format(u"%d", static_cast<int>(size.cx));
    run->SetAttribute(ATTR_WIDTH, text, nullptr);
  }
  if (!hasHeight && size.cy >= 1) {
    text.Format(u"%d", static_cast<int>(size.cy));
    run->SetAttribute(ATTR_HEIGHT, text, nullptr);
  }
}
