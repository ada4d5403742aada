/*
 * Passes a movie from the reader to the writer, tag by tag, with the links met on the way going
 * through Link. Run handles the header and Tags picks a path for each tag: CopyTag for plain ones,
 * or a handler between BeginRewrittenTag and EndRewrittenTag. Link matches replacements by
 * position, so a reading and a writing walk must meet the links in the same order. Running out of
 * data throws SWFDataEnd from any depth, and Run turns that into false.
 */
#include "media/swf/swf_walk.h"

#include "platform/text/multibyte.h"

namespace {

constexpr uint16_t kSwfTagEnd = 0;
constexpr uint16_t kSwfTagDefineButton = 7;
constexpr uint16_t kSwfTagDoAction = 12;
constexpr uint16_t kSwfTagPlaceObject2 = 26;
constexpr uint16_t kSwfTagDefineButton2 = 34;
constexpr uint16_t kSwfTagDefineSprite = 39;
constexpr uint16_t kSwfTagButtonParameters = 55;
// The six-bit length field's highest value, which says that a 32-bit length follows.
constexpr uint32_t kSwfLongTag = 63;

}  // namespace

// The fourth header byte is the version, which later decides the code page of link texts; a movie
// too short to have one counts as version 0.
SWFWalk::SWFWalk(const std::vector<uint8_t>& movie, bool writing, std::vector<CString>& oldLinks,
                 std::vector<CString>& newLinks)
    : in_(movie),
      writing_(writing),
      version_(movie.size() > 3 ? movie[3] : 0),
      oldLinks_(oldLinks),
      newLinks_(newLinks) {}

bool SWFWalk::Run() {
  try {
    // Signature, version and stated length. The length at offset 4 is copied as read and patched
    // at the end, when the written size is known.
    out_.Append(in_.Bytes(8));
    Rect();
    out_.U16(in_.U16());  // frame rate
    out_.U16(in_.U16());  // frame count
    Tags(false, in_.Size());
  } catch (const SWFDataEnd&) {
    return false;
  }
  out_.PatchU32(4, static_cast<uint32_t>(out_.Size()));
  return true;
}

// Returns only at an End tag; reaching limit first throws. Within a sprite, action tags are the
// only ones rewritten.
void SWFWalk::Tags(bool inSprite, size_t limit) {
  for (;;) {
    if (in_.Position() + 2 > limit) throw SWFDataEnd{};
    // The code sits in the upper ten bits and the length in the lower six: 0x0305 is code 12 with
    // length 5.
    const uint16_t header = in_.U16();
    const uint16_t code = header >> 6;
    size_t length = header & 0x3f;
    if (length == kSwfLongTag) length = in_.U32();
    const size_t bodyStart = in_.Position();
    // Written as a subtraction so that a huge stated length cannot wrap past the check.
    if (bodyStart > limit || length > limit - bodyStart) throw SWFDataEnd{};
    const size_t end = bodyStart + length;
    changes_.clear();
    if (code == kSwfTagEnd) {
      CopyTag(code, bodyStart, end);
      return;
    }
    if (code == kSwfTagDoAction) {
      const size_t lengthAt = BeginRewrittenTag(code);
      ActionList(SIZE_MAX);
      EndRewrittenTag(lengthAt);
    } else if (inSprite) {
      CopyTag(code, bodyStart, end);
    } else if (code == kSwfTagDefineButton || code == kSwfTagDefineButton2 || code == kSwfTagPlaceObject2 ||
               code == kSwfTagDefineSprite || code == kSwfTagButtonParameters) {
      const size_t lengthAt = BeginRewrittenTag(code);
      if (code == kSwfTagDefineButton) DefineButton();
      if (code == kSwfTagDefineButton2) DefineButton2();
      if (code == kSwfTagPlaceObject2) PlaceObject2();
      if (code == kSwfTagDefineSprite) DefineSprite(end);
      if (code == kSwfTagButtonParameters) ButtonParameters(end);
      EndRewrittenTag(lengthAt);
    } else {
      CopyTag(code, bodyStart, end);
    }
    // Goes to the tag's stated end whatever its handler has read, so the next header is found even
    // when bytes were left over.
    in_.Seek(end);
  }
}

void SWFWalk::CopyTag(uint16_t code, size_t bodyStart, size_t end) {
  in_.Seek(bodyStart);
  const size_t length = end - bodyStart;
  // Exactly 63 needs the long form, since that value marks it. A short tag stored in the long form
  // comes out four bytes smaller.
  if (length < kSwfLongTag) {
    out_.U16(static_cast<uint16_t>((code << 6) | length));
  } else {
    out_.U16(static_cast<uint16_t>((code << 6) | kSwfLongTag));
    out_.U32(static_cast<uint32_t>(length));
  }
  out_.Append(in_.Bytes(length));
}

// The final length is not known yet, so the long form is used whatever the size, and the place of
// its zero length is returned for EndRewrittenTag.
size_t SWFWalk::BeginRewrittenTag(uint16_t code) {
  out_.U16(static_cast<uint16_t>((code << 6) | kSwfLongTag));
  const size_t lengthAt = out_.Size();
  out_.U32(0);
  return lengthAt;
}

void SWFWalk::EndRewrittenTag(size_t lengthAt) {
  out_.FlushBits();
  // The 4 takes out the length field itself, leaving the body's size.
  out_.PatchU32(lengthAt, static_cast<uint32_t>(out_.Size() - lengthAt - 4));
}

void SWFWalk::DefineSprite(size_t end) {
  out_.U16(in_.U16());  // sprite id
  out_.U16(in_.U16());  // frame count
  // The sprite's own tags run up to their End, which must come before the end of the sprite's tag.
  Tags(true, end);
}

void SWFWalk::ButtonParameters(size_t end) {
  std::string text;
  while (in_.Position() < end) {
    const uint8_t byte = in_.U8();
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  if (text.find("\atlType\a") != std::string::npos) {
    // The values are replaced back to front so that the first one's place
    // still holds when the second has changed length.
    struct Value {
      size_t start;
      size_t length;
    };
    std::vector<Value> values;
    for (const char* key : {"\aURL\a", "\aButton URL\a"}) {
      const size_t at = text.find(key);
      if (at == std::string::npos) continue;
      // The value starts right after its key and runs to the next \a or the end of the text. With
      // "\aURL\a" at 0 it starts at 5.
      const size_t start = at + std::char_traits<char>::length(key);
      const size_t stop = text.find('\a', start);
      values.push_back({start, (stop == std::string::npos ? text.size() : stop) - start});
    }
    // Links are met in the order of the keys, not of their places in the text, so both kinds of
    // walk number them alike.
    std::vector<std::string> replaced;
    for (const Value& value : values) replaced.push_back(Link(text.substr(value.start, value.length)));
    for (size_t i = values.size(); i-- > 0;) text.replace(values[i].start, values[i].length, replaced[i]);
  }
  out_.Append(text);
  out_.U8(0);
}

// Text that is not a link passes through without using up a replacement. Reading fills both lists
// with the same URL, so an entry the caller leaves alone means no change.
std::string SWFWalk::Link(const std::string& bytes) {
  const CString url = DecodeText(bytes);
  if (!IsSWFLink(url)) return bytes;
  if (!writing_) {
    oldLinks_.push_back(url);
    newLinks_.push_back(url);
    return bytes;
  }
  // Fewer replacements than links ends the walk as running out of data does.
  if (replacement_ >= newLinks_.size()) throw SWFDataEnd{};
  const CString& replacement = newLinks_[replacement_];
  const bool same = replacement_ < oldLinks_.size() && oldLinks_[replacement_] == replacement && replacement == url;
  ++replacement_;
  // An unchanged link keeps its bytes, whatever its code page makes of them.
  return same ? bytes : EncodeText(replacement);
}

CString SWFWalk::DecodeText(const std::string& bytes) const {
  if (bytes.empty()) return CString();
  // Text is UTF-8 from version 6 on and in the system's code page before that. EncodeText must
  // choose the same way.
  const UINT codePage = version_ >= 6 ? CP_UTF8 : CP_ACP;
  const int length = static_cast<int>(bytes.size());
  // The first call only measures and the second fills the buffer; if the measuring fails, the
  // result is empty.
  const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
  std::u16string text(static_cast<size_t>(needed > 0 ? needed : 0), u'\0');
  if (needed > 0) MultiByteToWideChar(codePage, 0, bytes.data(), length, text.data(), needed);
  return CString(text.c_str());
}

std::string SWFWalk::EncodeText(const CString& text) const {
  if (text.IsEmpty()) return std::string();
  const UINT codePage = version_ >= 6 ? CP_UTF8 : CP_ACP;
  const int length = text.GetLength();
  const int needed = WideCharToMultiByte(codePage, 0, text.GetString(), length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0) WideCharToMultiByte(codePage, 0, text.GetString(), length, bytes.data(), needed, nullptr, nullptr);
  return bytes;
}

bool IsSWFLink(const CString& url) {
  const int colon = url.Find(u':');
  // An address without a colon is relative and counts as a link, and so does an empty one.
  // "javascript:go()" does not, while "MailTo:" does because case is ignored.
  if (colon < 0) return true;
  CString scheme = url.Left(colon);
  scheme.MakeUpper();
  return scheme == u"HTTP" || scheme == u"FTP" || scheme == u"MAILTO";
}
