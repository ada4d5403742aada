// The server-side include directives of a page's markup: the comment spans,
// which of them are includes, where their files are, and the locked region
// that shows an included file in place of its directive.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace inclusor {

enum class IncludeKind { kNone, kFile, kVirtual };

struct CommentSpan {
  std::size_t start = 0;      // the "<" of "<!--"
  std::size_t end = 0;        // the ">" of "-->", inclusive
  std::size_t pathStart = 0;  // the quoted path, without its quotes
  std::size_t pathLength = 0;
  IncludeKind kind = IncludeKind::kNone;
};

// Comments in order, each "<!--" paired with the first unused "-->" after it
// when no other "<!--" comes first; includes recognised.
std::vector<CommentSpan> FindCommentSpans(std::u16string_view text);

// The URL an include path names, or "" when it names none or lies outside
// both the site root and the page's folder tree.
std::u16string ResolveIncludeURL(std::u16string_view path, std::u16string_view documentFolder,
                                 std::u16string_view siteRoot);

// The local Windows path of a file URL.
std::u16string LocalPathOfURL(std::u16string_view url);

// The region that stands for one expanded include.
std::u16string LockedRegion(std::u16string_view localPath, std::u16string_view content, std::u16string_view comment);

}  // namespace inclusor
