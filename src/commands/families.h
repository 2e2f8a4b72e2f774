#pragma once

#include <span>

#include "core/dispatch.h"

namespace qm {

// Each command family's entries for the index.
// (declarations are added here as families are built)

}  // namespace qm
