// One pass over a movie's tags, in reading mode (the links met are listed)
// or in writing mode (the movie is written again with the links replaced in
// the order they were listed, every length and branch offset they shift
// corrected). Only the tags that can hold links are taken apart; every other
// tag is copied as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/swf/swf_streams.h"
#include "platform/base/strings/cstring.h"

class SWFWalk {
 public:
  // movie: the header and the uncompressed body. In writing mode newLinks
  // holds one entry for each link listed by a reading walk.
  SWFWalk(const std::vector<uint8_t>& movie, bool writing, std::vector<CString>& oldLinks,
          std::vector<CString>& newLinks);

  // False when the data ran out (a movie or sprite without its End tag among
  // them), a structure did not fit or a replacement was missing.
  bool Run();
  // Writing mode: the whole movie written, its stated length patched.
  const std::string& Written() const { return out_.Bytes(); }

 private:
  struct SizeChange {
    size_t at;  // where the GetURL action started in the movie as read
    int change;
  };
  struct PendingBranch {
    size_t patchAt;
    int16_t offset;
    size_t branchEnd;
    size_t target;
  };

  // Tags up to their End; a sprite's must end within limit, its own end.
  void Tags(bool inSprite, size_t limit);
  void CopyTag(uint16_t code, size_t bodyStart, size_t end);
  size_t BeginRewrittenTag(uint16_t code);
  void EndRewrittenTag(size_t lengthAt);
  void DefineButton();
  void DefineButton2();
  void PlaceObject2();
  void DefineSprite(size_t end);
  void ButtonParameters(size_t end);

  // Reads an action list through its 0 and writes it rewritten. With
  // recordEnd (clip actions), an action that would run past it is copied raw
  // and closes the list.
  void ActionList(size_t recordEnd);
  void GetURL(size_t actionStart, size_t dataEnd);
  void Branch(uint8_t code, uint16_t length, size_t dataEnd, std::vector<PendingBranch>& pending);
  int ChangesBetween(size_t from, size_t to) const;

  // A link met: listed when reading, its replacement's bytes when writing.
  std::string Link(const std::string& bytes);
  CString DecodeText(const std::string& bytes) const;
  std::string EncodeText(const CString& text) const;

  void Rect();
  void Matrix();
  void ColorTransformWithAlpha();

  SWFReader in_;
  SWFWriter out_;
  bool writing_;
  int version_;
  std::vector<CString>& oldLinks_;
  std::vector<CString>& newLinks_;
  size_t replacement_ = 0;
  // Grows with the tag; DefineButton2 and PlaceObject2 share it across
  // their action lists.
  std::vector<SizeChange> changes_;
};

// Whether the URL is a link the movie's links are made of: no scheme, or
// http, ftp or mailto.
bool IsSWFLink(const CString& url);
