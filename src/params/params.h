// Parameter types: declare each once (params/declare.h), then read tool arguments into it
// (params::read) and list its JSON Schema (params::schema). Tool modules include this header.
#pragma once

#include "params/declare.h"  // IWYU pragma: export
#include "params/kinds.h"    // IWYU pragma: export
#include "params/read.h"     // IWYU pragma: export
#include "params/schema.h"   // IWYU pragma: export
