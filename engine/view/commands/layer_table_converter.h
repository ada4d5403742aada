// The layer-to-table converter the layout commands run: the page of the
// view, checked for layers that cannot become cells, converted with the
// spacer image "transparent.gif" beside the saved page when asked for.
#pragma once

#include <memory>

#include "engine/view/commands/layer_conversion_services.h"

std::unique_ptr<Devolver> MakeLayerTableConverter(CorvelView& view, const DevolverOptions& options);
