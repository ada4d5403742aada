// The one conversion a process runs at a time, and what ends it.
#pragma once

namespace skellion {

// Ends any running conversion, forgets the owner window and empties the
// convertible-types cache.
void ResetConversion();

}  // namespace skellion
