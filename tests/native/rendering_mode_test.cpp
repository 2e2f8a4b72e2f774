// The webview's rendering follows the graphics path, and the user's own
// WEBKIT_* and malloc settings always win over the choice.
#include "core/rendering_mode.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Feeds made-up graphics paths to choose_rendering_mode and checks whether it turns acceleration
// off, turns the DMA-BUF renderer off and limits the malloc arenas. path_of supplies the driver
// names and a map in place of the environment, so the results do not depend on the machine running
// the tests. Each test walks a table and names the failing case.
qm::GraphicsPath path_of(std::vector<std::string> drivers, std::map<std::string, std::string> env = {}) {
  qm::GraphicsPath path;
  path.render_node_drivers = std::move(drivers);
  // The lambda owns the map, so the path stays usable after path_of returns. An unset name gives
  // nullopt, which keeps it distinct from a variable set to "0".
  path.env = [env = std::move(env)](const std::string& name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  return path;
}

TEST(RenderingMode, FollowsTheGraphicsPath) {
  struct Case {
    const char* what;
    qm::GraphicsPath path;
    bool acceleration_off;
    bool dmabuf_off;
  };
  // One real GPU is enough to keep acceleration: virtio_gpu alone turns it off, virtio_gpu with
  // amdgpu does not. An unknown driver counts as real.
  const Case cases[] = {
      {"no render node", path_of({}), true, false},
      {"a virtual machine's adapter", path_of({"virtio_gpu"}), true, false},
      {"a software-only node", path_of({"vgem"}), true, false},
      {"Mesa forced to software", path_of({"i915"}, {{"LIBGL_ALWAYS_SOFTWARE", "1"}}), true, false},
      {"llvmpipe asked for", path_of({"amdgpu"}, {{"GALLIUM_DRIVER", "llvmpipe"}}), true, false},
      {"a real GPU", path_of({"i915"}), false, false},
      {"a real GPU beside a virtual one", path_of({"virtio_gpu", "amdgpu"}), false, false},
      {"a driver we do not know", path_of({"unknown"}), false, false},
      {"the NVIDIA driver", path_of({"nvidia"}), false, true},
      {"software told off explicitly", path_of({"i915"}, {{"LIBGL_ALWAYS_SOFTWARE", "0"}}), false, false},
      // The user's own settings decide what they name.
      {"the user forces compositing", path_of({}, {{"WEBKIT_FORCE_COMPOSITING_MODE", "1"}}), false, false},
      {"the user sets compositing off", path_of({}, {{"WEBKIT_DISABLE_COMPOSITING_MODE", "1"}}), false, false},
      {"the user keeps DMA-BUF on", path_of({"nvidia"}, {{"WEBKIT_DISABLE_DMABUF_RENDERER", "0"}}), false, false},
      {"the user's DMA-BUF setting leaves the rest", path_of({}, {{"WEBKIT_DISABLE_DMABUF_RENDERER", "1"}}), true,
       false},
  };
  for (const auto& c : cases) {
    const auto mode = qm::choose_rendering_mode(c.path);
    EXPECT_EQ(mode.acceleration_off, c.acceleration_off) << c.what;
    EXPECT_EQ(mode.dmabuf_renderer_off, c.dmabuf_off) << c.what;
    // A reason is required even when nothing is switched off, as for i915.
    EXPECT_FALSE(mode.reason.empty()) << c.what;
  }
}

// Composited, a long export grew the web process by gigabytes while the
// windowing process's malloc had its default arenas: the arenas are limited
// there, unless the user set their number.
TEST(RenderingMode, LimitsTheMallocArenasWhereTheEngineComposites) {
  struct Case {
    const char* what;
    qm::GraphicsPath path;
    bool limited;
  };
  // The limit follows compositing, not the drivers alone: an empty driver list gives false, but
  // true once compositing is forced. GLIBC_TUNABLES blocks the limit when it names arena_max;
  // tcache_count does not.
  const Case cases[] = {
      {"a real GPU", path_of({"i915"}), true},
      {"no render node (drawn without compositing)", path_of({}), false},
      {"the user forces compositing", path_of({}, {{"WEBKIT_FORCE_COMPOSITING_MODE", "1"}}), true},
      {"the user's own arena count", path_of({"i915"}, {{"MALLOC_ARENA_MAX", "8"}}), false},
      {"the user's arena tunable", path_of({"i915"}, {{"GLIBC_TUNABLES", "glibc.malloc.arena_max=4"}}), false},
      {"another tunable", path_of({"i915"}, {{"GLIBC_TUNABLES", "glibc.malloc.tcache_count=0"}}), true},
  };
  for (const auto& c : cases) EXPECT_EQ(qm::choose_rendering_mode(c.path).malloc_arenas_limited, c.limited) << c.what;
}

}  // namespace
