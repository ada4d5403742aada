// Hands the document model the answers it takes from this subsystem: tag
// libraries, tag specifications and the attribute order of tag definitions.
#pragma once

// Installs the functions in the model's service slots; called at start-up.
void InstallMarkupModelServices();
