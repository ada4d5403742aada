// Whether the converter application is installed: its installation key,
// found once when the library is loaded, names its "BasePath".
#pragma once

namespace skellion {

// Reads the installed version's key path; on load.
void FindInstallationKey();
void ForgetInstallationKey();
bool IsConverterInstalled();

}  // namespace skellion
