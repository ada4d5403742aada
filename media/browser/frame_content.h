// The frames of a shown frameset page as the browser lists them for the
// frame picker: one FrameContent per frame, in a pointer list whose entries
// the asker deletes. A FrameContentWin also holds the frame's page, which
// it keeps alive until the entry goes.
#pragma once

#include <memory>

#include "platform/base/collections/afxcoll.h"
#include "platform/base/strings/cstring.h"

class BrowsedFramePage;

class FrameContent {
 public:
  FrameContent(int index, const CString& name, const CString& title, const CString& url, long width, long height,
               const CString& parentURL)
      : parentURL(parentURL), index(index), name(name), title(title), url(url), width(width), height(height) {}
  virtual ~FrameContent() = default;

  CString parentURL;
  int index;
  CString name;
  CString title;
  CString url;
  long width;
  long height;
  CString extra;
};

class FrameContentWin : public FrameContent {
 public:
  FrameContentWin(int index, const CString& name, const CString& title, const CString& url, long width, long height,
                  const CString& parentURL, std::shared_ptr<BrowsedFramePage> document)
      : FrameContent(index, name, title, url, width, height, parentURL), document(std::move(document)) {}

  std::shared_ptr<BrowsedFramePage> document;
};

// Deletes every entry and empties the list.
void DeleteFrameContents(CPtrList& list);
// The entry at the position; null when there is none.
FrameContent* FrameContentAt(CPtrList& list, int position);
