// A stand-in for the maker's movie file library in tests: it writes a PNG
// of the size asked for, filled with the background asked for (grey
// otherwise), with the arguments beside it in a file of their own (which
// outlives the picture), names the kind of movies whose address says
// "button", and counts and keeps its calls for the tests to read.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct FakeSwfCalls {
  int creates = 0;
  int terminates = 0;
  std::string arguments;  // the last picture's, joined by spaces
};

FakeSwfCalls& Calls() {
  static FakeSwfCalls calls;
  return calls;
}

void PutU32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const std::string typed = type + data;
  out += typed;
  PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

std::string Png(int width, int height, uint32_t colour) {
  std::string header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);
  std::string rows;
  for (int y = 0; y < height; ++y) {
    rows += '\0';
    for (int x = 0; x < width; ++x) {
      rows += static_cast<char>((colour >> 16) & 0xff);
      rows += static_cast<char>((colour >> 8) & 0xff);
      rows += static_cast<char>(colour & 0xff);
    }
  }
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rows.data()),
            static_cast<uLong>(rows.size()), Z_DEFAULT_COMPRESSION);
  packed.resize(size);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int CreateSWFFile(const char* source, int, int, int, int, const char* output,
                                                         int, int, const char** arguments, int count) {
  FakeSwfCalls& calls = Calls();
  ++calls.creates;
  calls.arguments.clear();
  int width = 0;
  int height = 0;
  uint32_t colour = 0x808080;
  for (int i = 0; i < count; ++i) {
    if (i) calls.arguments += ' ';
    calls.arguments += arguments[i];
    if (std::strcmp(arguments[i], "-defaultsize") == 0 && i + 2 < count) {
      width = std::atoi(arguments[i + 1]);
      height = std::atoi(arguments[i + 2]);
    }
    if (std::strcmp(arguments[i], "-bgColor") == 0 && i + 1 < count)
      colour = static_cast<uint32_t>(std::strtoul(arguments[i + 1] + (arguments[i + 1][0] == '#'), nullptr, 16));
  }
  FILE* movie = std::fopen(source, "rb");
  if (!movie || width <= 0 || height <= 0) {
    if (movie) std::fclose(movie);
    return 1;
  }
  std::fclose(movie);
  const std::string png = Png(width, height, colour);
  FILE* out = std::fopen(output, "wb");
  if (!out) return 1;
  std::fwrite(png.data(), 1, png.size(), out);
  std::fclose(out);
  if (FILE* note = std::fopen((std::string(output) + ".args").c_str(), "wb")) {
    std::fputs(calls.arguments.c_str(), note);
    std::fclose(note);
  }
  return 0;
}

__attribute__((visibility("default"))) int GetSWFObjectType(const char* url, char* kind, int capacity) {
  if (!std::strstr(url, "button") || capacity < 12) return 0;
  std::snprintf(kind, static_cast<size_t>(capacity), "%s", "VyrelButton");
  return 1;
}

__attribute__((visibility("default"))) void Terminate() { ++Calls().terminates; }

// The tests' view of the calls.
__attribute__((visibility("default"))) int FakeSWFFileCreates() { return Calls().creates; }
__attribute__((visibility("default"))) int FakeSWFFileTerminates() { return Calls().terminates; }
__attribute__((visibility("default"))) const char* FakeSWFFileArguments() { return Calls().arguments.c_str(); }
}
