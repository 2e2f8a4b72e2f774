/*
 * Decides how the webview should draw from the render nodes' kernel drivers and the environment.
 * read_graphics_path gathers both into a GraphicsPath, and choose_rendering_mode turns that into
 * switches and a log line without touching the system except through path.env.
 */
#include "core/rendering_mode.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace qm {

namespace {

// Drivers that draw in software, and those of virtual machines' display
// adapters, whose GL is a translation layer at best.
constexpr std::array<std::string_view, 12> kSoftwareOrVirtual = {"vgem",   "vkms",      "virtio_gpu", "virtio-gpu",
                                                                 "vmwgfx", "qxl",       "bochs",      "bochs-drm",
                                                                 "cirrus", "vboxvideo", "hyperv_drm", "simpledrm"};

// The proprietary NVIDIA driver: blank windows under the DMA-BUF renderer.
constexpr std::array<std::string_view, 2> kDmabufFailing = {"nvidia", "nvidia-drm"};

// Compares whole names, case included, which is why both "virtio_gpu" and "virtio-gpu" are listed.
template <std::size_t N>
bool named(const std::array<std::string_view, N>& names, const std::string& driver) {
  return std::find(names.begin(), names.end(), driver) != names.end();
}

bool is_set(const GraphicsPath& path, const std::string& name) {
  // Being set is enough, even to "" or "0". An empty env function counts as nothing set; calling
  // it would throw.
  return path.env && path.env(name).has_value();
}

bool truthy(const std::optional<std::string>& value) {
  return value && !value->empty() && *value != "0" && *value != "false";
}

// Mesa told to draw in software, whatever the hardware.
bool forced_software_gl(const GraphicsPath& path) {
  if (!path.env) return false;
  if (truthy(path.env("LIBGL_ALWAYS_SOFTWARE"))) return true;
  const auto gallium = path.env("GALLIUM_DRIVER");
  return gallium && (*gallium == "llvmpipe" || *gallium == "softpipe" || *gallium == "swrast");
}

// The user's own number of malloc arenas, by its variable or its tunable.
bool user_arena_setting(const GraphicsPath& path) {
  if (is_set(path, "MALLOC_ARENA_MAX")) return true;
  const auto tunables = path.env ? path.env("GLIBC_TUNABLES") : std::nullopt;
  return tunables && tunables->find("glibc.malloc.arena_max") != std::string::npos;
}

}  // namespace

RenderingMode choose_rendering_mode(const GraphicsPath& path) {
  RenderingMode mode;
  const bool user_compositing =
      is_set(path, "WEBKIT_DISABLE_COMPOSITING_MODE") || is_set(path, "WEBKIT_FORCE_COMPOSITING_MODE");
  const bool user_dmabuf = is_set(path, "WEBKIT_DISABLE_DMABUF_RENDERER");
  const auto& drivers = path.render_node_drivers;
  // One driver outside the list is enough for hardware: {"i915", "vgem"} is not software.
  const bool software =
      drivers.empty() || forced_software_gl(path) ||
      std::all_of(drivers.begin(), drivers.end(), [](const std::string& d) { return named(kSoftwareOrVirtual, d); });
  // Here a single match decides, so {"i915", "nvidia"} counts as failing.
  const bool dmabuf_failing =
      std::any_of(drivers.begin(), drivers.end(), [](const std::string& d) { return named(kDmabufFailing, d); });

  if (software && !user_compositing) {
    mode.acceleration_off = true;
    mode.reason = drivers.empty() ? "no GPU render node: hardware acceleration off"
                                  : "software or virtual GL: hardware acceleration off";
  }
  if (dmabuf_failing && !user_dmabuf) {
    mode.dmabuf_renderer_off = true;
    // Both switches can apply, as with "nvidia" and LIBGL_ALWAYS_SOFTWARE=1; the reasons are then
    // joined by "; ".
    mode.reason += std::string(mode.reason.empty() ? "" : "; ") + "NVIDIA driver: DMA-BUF renderer off";
  }
  // Needs acceleration_off already settled.
  mode.malloc_arenas_limited = !mode.acceleration_off && !user_arena_setting(path);
  if (mode.reason.empty()) mode.reason = "WebKit's default rendering";
  return mode;
}

GraphicsPath read_graphics_path() {
  GraphicsPath path;
  path.env = [](const std::string& name) -> std::optional<std::string> {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    // Copied, since a later change to the environment may invalidate getenv's pointer.
    return std::string(value);
  };
  std::error_code ec;
  const std::filesystem::path drm = "/sys/class/drm";
  // With the error code, a missing directory yields no entries instead of throwing, and the empty
  // list then means no GPU.
  for (const auto& entry : std::filesystem::directory_iterator(drm, ec)) {
    // Keeps names such as "renderD128" and skips "card0".
    if (entry.path().filename().string().rfind("renderD", 0) != 0) continue;
    const auto driver = std::filesystem::read_symlink(entry.path() / "device" / "driver", ec);
    // The link's last component is the driver name. An unreadable link still counts as a node, and
    // "unknown" is treated as hardware.
    path.render_node_drivers.push_back(ec ? std::string("unknown") : driver.filename().string());
  }
  return path;
}

}  // namespace qm
