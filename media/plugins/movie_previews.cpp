/*
 * A movie is recognised by its address, turned into a picture once and painted from that picture
 * afterwards. IsPreviewableMovie gives the absolute address that serves as the key,
 * MakeMoviePreview stores the picture under it, and DrawMoviePreview looks it up there, painting
 * nothing when none is held. The map owns one reference to each picture, given up when the picture
 * is replaced or in ReleasePictures.
 */
#include "media/plugins/movie_previews.h"

#include <algorithm>

#include "foundation/drawing/dc32.h"
#include "foundation/files/file_url_paths.h"
#include "foundation/urls/url_escape.h"
#include "foundation/urls/url_links.h"
#include "foundation/urls/url_object.h"
#include "media/swf/swf_pictures.h"
#include "platform/fs/file_ops.h"

MoviePreviews::~MoviePreviews() { ReleasePictures(); }

void MoviePreviews::ReleasePictures() {
  for (auto& [file, picture] : pictures_) picture->Release();
  pictures_.clear();
}

bool MoviePreviews::IsPreviewableMovie(const CString& movie, const CString& baseUrl, CString* file) {
  CString address;
  MakeAbsoluteURL(baseUrl.IsEmpty() ? nullptr : baseUrl.GetString(), nullptr, movie, address);
  CString bare = address;
  StripURLQuery(bare);
  CString lower = bare;
  lower.MakeLower();
  // The ending is tested on a lower-cased copy without the query, so "Intro.SWF?x=1" passes, while
  // file still receives the address with its query and its case.
  if (lower.Right(4) != u".swf") return false;
  CString unescaped;
  UnescapeURL(bare, unescaped, nullptr, -1);
  CString path;
  URLToPath(unescaped, path);
  if (path.IsEmpty() || GetFileAttributesW(path.GetString()) == INVALID_FILE_ATTRIBUTES) return false;
  if (!LoadSWFFileLibrary()) return false;
  if (file) *file = address;
  return true;
}

bool MoviePreviews::MakeMoviePreview(const CString& file, int width, int height, const CString& bgColor) {
  CorvelURLObject* picture =
      MakeSWFPicture(file, CString(), CString(), width, height, false, bgColor.IsEmpty() ? nullptr : &bgColor);
  auto held = pictures_.find(file);
  // The old picture goes even when the new one could not be made, so a failed remake leaves no
  // preview instead of a stale one.
  if (held != pictures_.end()) {
    held->second->Release();
    pictures_.erase(held);
  }
  if (!picture) return false;
  pictures_[file] = picture;
  return true;
}

void MoviePreviews::DrawMoviePreview(CDC32* dc, const CString& file, const RECT& r, const MoviePreviewLook& look) {
  auto held = pictures_.find(file);
  if (!dc || held == pictures_.end()) return;
  CorvelURLObject* picture = held->second;
  SIZE size{0, 0};
  if (picture->GetSize(&size) != 0 || size.cx <= 0 || size.cy <= 0) return;
  const RECT source{0, 0, size.cx, size.cy};
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  if (look.stretch) {
    picture->Draw(dc, r, source, FALSE);
    return;
  }
  // Shown whole inside the rectangle, or covering it and cut to it.
  const double across = static_cast<double>(width) / size.cx;
  const double down = static_cast<double>(height) / size.cy;
  // A 200 by 100 picture in a 100 by 100 place has the ratios 0.5 and 1.0: shown whole it takes
  // 0.5 and becomes 100 by 50, covering it takes 1.0 and stays 200 by 100.
  const double scale = look.crop ? std::max(across, down) : std::min(across, down);
  const int shownWidth = static_cast<int>(size.cx * scale);
  const int shownHeight = static_cast<int>(size.cy * scale);
  const auto place = [](int start, int room, int shown, int align) {
    // A covering picture makes room - shown negative: centred, (100 - 200) / 2 starts it 50 before
    // the place, so both sides lose the same.
    return align == 0 ? start : align == 2 ? start + room - shown : start + (room - shown) / 2;
  };
  const int left = place(r.left, width, shownWidth, look.hAlign);
  const int top = place(r.top, height, shownHeight, look.vAlign);
  dc->FillSolidRectLogical(r, look.background);
  SaveDCGuard saved(dc);
  dc->IntersectClipRectLogical(r);
  picture->Draw(dc, RECT{left, top, left + shownWidth, top + shownHeight}, source, FALSE);
}
