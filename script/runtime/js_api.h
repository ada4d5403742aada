// The engine's API as the script layer uses it. Translation units that include
// it must not define DEBUG (the engine's headers refuse it).
#pragma once

#include <js/Array.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/Initialization.h>
#include <js/Object.h>
#include <js/SourceText.h>
#include <js/Warnings.h>
#include <jsapi.h>
#include <jsfriendapi.h>
