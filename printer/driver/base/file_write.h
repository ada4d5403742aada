// Every write of the driver goes through one process-wide function with the
// contract of fwrite, set once when the driver is attached to a process.
#pragma once

#include <cstddef>
#include <cstdio>

namespace GrendakBase {

using FileWriteFunction = std::size_t (*)(const void* data, std::size_t size, std::size_t count, FILE* stream);

void SetFileWriteFunction(FileWriteFunction write);

// Repeats partial writes; throws FileWriteException ("unknown") for a null
// stream, a write of nothing, or a total that differs from length.
void WriteAll(FILE* stream, const void* data, std::size_t length);
// Each UTF-16 unit encoded on its own (a surrogate pair gives two
// three-byte sequences), without a byte-order mark; count -1 runs to the
// terminator.
void WriteUtf8(FILE* stream, const char16_t* text, int count);

}  // namespace GrendakBase
