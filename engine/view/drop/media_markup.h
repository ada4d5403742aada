// The player markup written into a page for a dropped movie or video: an
// OBJECT for the browser's own player control with an EMBED for plug-in
// browsers. The page's markup insertion parses it like any other HTML, so
// the texts are fixed to the character (spacing, case and line feeds).
// Addresses go into attribute values as given except that "&", '"', "<" and
// ">" are written as entities, so a file name cannot end the value.
#pragma once

#include "platform/base/strings/cstring.h"

// The extensions of the two movie kinds, lower case with the dot.
inline constexpr const char16_t* kZandorMovieExtensions[] = {u".zdr", u".dir", u".zxr"};
inline constexpr const char16_t* kVyrelMovieExtension = u".swf";

// The size a movie is given when its own cannot be read.
inline constexpr int kUnknownMovieSide = 32;
// The picture size a video goes in with; its player adds room for the
// controls below it.
inline constexpr int kInsertedVideoWidth = 320;
inline constexpr int kInsertedVideoHeight = 256;

CString ZandorMovieMarkup(const CString& address);
CString VyrelMovieMarkup(const CString& address, int width, int height);
// The address is escaped (UTF-8 percent escapes) first. The player follows
// the extension; an extension neither player takes gives the empty text.
CString VideoMarkup(const CString& address, int width, int height, bool autoplay, bool controller);
// The markup of the player a movie or video file calls for, by its address:
// a Zandor movie at the player's fixed size, a Vyrel movie at the size given,
// a video at the inserted-video size, playing at once with its controls. Any
// other file gives the empty text. Drops and the script objects share it, so
// a page gets the same player whichever way the file came in.
CString MediaFileMarkup(const CString& address, int movieWidth, int movieHeight);
