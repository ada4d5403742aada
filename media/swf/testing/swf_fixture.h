// Small movies built byte by byte for the tests: tags, actions and the
// bit-packed records, with the movie's header and frame around them.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "media/swf/swf_streams.h"

namespace swf_fixture {

inline std::string U16(int value) {
  SWFWriter out;
  out.U16(static_cast<uint16_t>(value));
  return out.Bytes();
}

inline std::string U32(uint32_t value) {
  SWFWriter out;
  out.U32(value);
  return out.Bytes();
}

// A frame rectangle in twips, with fields of the given width (0: the
// narrowest).
inline std::string Rect(int xMin, int xMax, int yMin, int yMax, int bits = 0) {
  SWFWriter out;
  if (bits == 0)
    for (int v : {xMin, xMax, yMin, yMax}) bits = std::max(bits, SWFSignedBitsFor(v));
  out.UnsignedBits(static_cast<uint32_t>(bits), 5);
  for (int v : {xMin, xMax, yMin, yMax}) out.SignedBits(v, bits);
  out.FlushBits();
  return out.Bytes();
}

inline std::string Tag(int code, const std::string& body, bool longHeader) {
  if (!longHeader && body.size() < 63) return U16((code << 6) | static_cast<int>(body.size())) + body;
  return U16((code << 6) | 63) + U32(static_cast<uint32_t>(body.size())) + body;
}

inline std::string End() { return U16(0); }

inline std::string GetURL(const std::string& url, const std::string& target) {
  const std::string data = url + '\0' + target + '\0';
  return "\x83" + U16(static_cast<int>(data.size())) + data;
}

inline std::string Jump(int offset) { return "\x99" + U16(2) + U16(offset); }
inline std::string If(int offset) { return "\x9d" + U16(2) + U16(offset); }
inline std::string Play() { return std::string(1, '\x06'); }

// A DoAction tag over the actions, closed with their 0; rewritten tags are
// written with long headers.
inline std::string DoAction(const std::string& actions) { return Tag(12, actions + '\0', true); }

// An identity matrix: no scale, no rotation, no translation.
inline std::string IdentityMatrix() { return std::string(1, '\0'); }

inline std::string Movie(int version, const std::string& tags, int width = 550, int height = 400) {
  std::string body = Rect(0, width * 20, 0, height * 20) + U16(12 << 8) + U16(1) + tags;
  std::string movie = "FWS" + std::string(1, static_cast<char>(version)) + U32(0) + body;
  const std::string length = U32(static_cast<uint32_t>(movie.size()));
  movie.replace(4, 4, length);
  return movie;
}

inline std::string Compressed(const std::string& movie) {
  uLongf size = compressBound(static_cast<uLong>(movie.size() - 8));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(movie.data() + 8),
            static_cast<uLong>(movie.size() - 8), Z_DEFAULT_COMPRESSION);
  return "CWS" + movie.substr(3, 5) + packed.substr(0, size);
}

}  // namespace swf_fixture
