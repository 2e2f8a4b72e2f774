#pragma once

#include <cstdint>
#include <span>

namespace qm::host {

// The window's icon: 32 x 32 pixels, 8-bit RGBA, generated from icons/32x32.rgba.
std::span<const std::uint8_t> window_icon_rgba();

}  // namespace qm::host
