#pragma once

// The application configuration, fixed at build time.

#include <array>
#include <string_view>

namespace qm::config {

inline constexpr std::string_view kProductName = "Quillamore";
inline constexpr std::string_view kVersion = "0.7.0";
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 7;
inline constexpr int kVersionPatch = 0;
inline constexpr std::string_view kDescription =
    "Costume and wardrobe quillamore management for film and TV productions";

// The one window.
inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kMainWindowTitle = "Costume Quillamore";
inline constexpr std::string_view kMainWindowPage = "index.html";
inline constexpr int kMainWindowWidth = 800;
inline constexpr int kMainWindowHeight = 600;

// The page's origin. It names the webview's storage files, so it never changes.
inline constexpr std::string_view kPageScheme = "app";
inline constexpr std::string_view kPageOrigin = "app://localhost";

// The host operations the main window's page may call; every other "plugin:"
// name is refused.
inline constexpr std::array<std::string_view, 4> kGrantedHostOperations = {
    "plugin:dialog.open",
    "plugin:dialog.save",
    "plugin:dialog.message",
    "plugin:webview.set_zoom",
};

}  // namespace qm::config
