/*
 * Answers the chooser's questions about a kind number from one constant table. The kind is the
 * index into kFileKinds, so IsTableKind has to pass before the table is read. Filter texts are
 * built anew on each call, the kind's own filters first and the all-files filter last.
 * IsFileOfMovieKind reads the same pattern strings, so changing a pattern changes both the dialogs
 * and that test.
 */
#include "shell/controls/choosers/file_kinds.h"

#include <array>

#include "shell/controls/choosers/pxfile_dialog.h"

namespace {

constexpr int kKindAllFilesText = 14002;

// The patterns text has two parts around a "|": file patterns parted by ";" and then type codes.
// IsFileOfMovieKind cuts at that bar, so an entry needs one.
struct KindFilter {
  int textId;
  const char16_t* patterns;
};

constexpr KindFilter kImages{14028, u"*.gif;*.jpg;*.jpeg;*.jpe;*.jfif;*.png|GIFf;JPEG;PNG "};
constexpr KindFilter kPngImages{14066, u"*.png|PNG "};
constexpr KindFilter kPages{14027, u"*.htm;*.html|TEXT"};
constexpr KindFilter kServerPages{14030,
                                  u"*.asp;*.aspx;*.ascx;*.bqm;*.bqml;*.cs;*.css;*.htm;*.html;*.jsp;*.php;*.php3;*.php4;"
                                  u"*.vb;*.gif;*.jpg;*.png|GIFf;JPEG;TEXT;PNG "};
constexpr KindFilter kImageMaps{14029, u"*.map|****"};
constexpr KindFilter kApplets{14031, u"*.class|****"};
constexpr KindFilter kControls{14001, u"*.ocx|****"};
constexpr KindFilter kWebMovies{14054, u"*.mp4;*.webm;*.ogv|****"};
constexpr KindFilter kVideoClips{14053, u"*.avi|****"};
constexpr KindFilter kVectorMovies{14055, u"*.swf;*.vam;*.vamx|****"};
constexpr KindFilter kScripts{14037, u"*.js;*.vbs|****"};
constexpr KindFilter kStyleSheets{14060, u"*.css|TEXT"};
constexpr KindFilter kCgiPrograms{14027, u"*.cgi|TEXT"};
constexpr KindFilter kXmlFiles{14062, u"*.xml|TEXT"};
constexpr KindFilter kAnimationSources{14072, u"*.vas|VASf"};

// Places a row leaves out are null, and FileKindFilter skips them. A row can hold three filters at
// most.
struct FileKind {
  int titleId;
  std::array<const KindFilter*, 3> filters;
};

// A row's position is its kind: counting from 0, row 15 is the style sheet to save. Inserting a
// row in the middle would shift the kinds after it away from the constants in the header.
constexpr std::array<FileKind, kFileKindCount> kFileKinds{{
    {14074, {&kImages}},
    {14068, {&kImages}},
    {14069, {&kImages}},
    {14065, {&kPngImages}},
    {14042, {&kPages}},
    {14045, {&kServerPages}},
    {14047, {}},
    {14043, {&kImageMaps}},
    {14036, {&kImageMaps}},
    {14046, {&kApplets}},
    {14039, {&kControls}},
    {14041, {}},
    {14048, {&kWebMovies, &kVideoClips, &kVectorMovies}},
    {14049, {&kScripts}},
    {14051, {&kStyleSheets}},
    {14064, {&kStyleSheets}},
    {14042, {&kCgiPrograms}},
    {14052, {&kXmlFiles}},
    {14050, {&kWebMovies}},
    {14070, {&kVectorMovies}},
    {14050, {&kWebMovies, &kVectorMovies}},
    {14073, {&kAnimationSources}},
    {14040, {}},
}};

bool IsTableKind(int kind) { return kind >= 0 && kind < kFileKindCount; }

}  // namespace

int FileKindTitleId(int kind) { return IsTableKind(kind) ? kFileKinds[static_cast<size_t>(kind)].titleId : 0; }

CString FileKindFilter(int kind) {
  if (!IsTableKind(kind)) return CString();
  FileFilterList list;
  list.Init();
  for (const KindFilter* filter : kFileKinds[static_cast<size_t>(kind)].filters) {
    if (filter) list.AddById(filter->textId, filter->patterns);
  }
  // Runs even when the row has no filters, so a table kind never gets an empty text.
  list.AddAllFiles(kKindAllFilesText);
  return list.text;
}

bool IsSaveFileKind(int kind) {
  return kind == kSaveImageKind || kind == kSaveImageMapKind || kind == kSaveStyleSheetKind;
}

bool IsImageFileKind(int kind) { return kind >= 0 && kind <= 3; }

bool FileKindAlwaysPreviews(int kind) { return kind == 0 || kind == 3; }

CString FileKindDefaultExtension(int kind) {
  if (kind == kSaveStyleSheetKind) return u".css";
  if (kind == kSaveImageKind) return u".gif";
  return CString();
}

int FileKindFolderSlot(int kind) {
  if (!IsTableKind(kind)) return -1;
  // Opening and saving an image map share slot 7, so either dialog starts where the other left
  // off.
  return kind == kSaveImageMapKind ? kImageMapKind : kind;
}

BOOL IsFileOfMovieKind(const CString& path, int kind) {
  if (path.IsEmpty()) return FALSE;
  // Kinds other than these three give FALSE, even kind 20, whose row lists two movie filters.
  const KindFilter* filter = kind == 18   ? &kWebMovies
                             : kind == 19 ? &kVectorMovies
                             : kind == 21 ? &kAnimationSources
                                          : nullptr;
  if (!filter) return FALSE;
  const int dot = path.ReverseFind(u'.');
  if (dot < 0) return FALSE;
  // "Clip.MP4" gives "*.mp4". If the last dot is in a folder name, the rest of the path comes
  // along and matches no pattern.
  CString extension = u"*" + path.Mid(dot);
  extension.MakeLower();
  // Whole patterns only: "a.s" is no "*.swf".
  CString patterns(filter->patterns);
  // Drops the type codes and fences the list, giving ";*.swf;*.vam;*.vamx;" for kind 19, so that a
  // search for ";*.va;" finds nothing.
  patterns = u";" + patterns.Left(patterns.Find(u'|')) + u";";
  return patterns.Find(u";" + extension + u";") >= 0;
}
