#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// What the machine's graphics path looks like, read before the webview starts.
struct GraphicsPath {
  // The kernel drivers behind /dev/dri/renderD*: none means no GPU at all.
  std::vector<std::string> render_node_drivers;
  // Reads one environment variable (the user's own settings among them).
  std::function<std::optional<std::string>(const std::string&)> env;
};

// How the webview draws. Without a usable GPU, WebKit's compositing renders
// every layer in software and costs start-up, memory and frames; on some
// drivers its DMA-BUF renderer shows a blank window.
struct RenderingMode {
  bool acceleration_off = false;  // hardware acceleration policy "never"
  bool dmabuf_renderer_off = false;
  // Composited, a long export grew the web process by gigabytes unless the
  // windowing process's malloc kept to a few arenas (limit_malloc_arenas_where_composited).
  bool malloc_arenas_limited = false;
  std::string reason;  // one line for the log
};

// The mode for this graphics path; the user's own WEBKIT_* and malloc settings always win.
RenderingMode choose_rendering_mode(const GraphicsPath& path);

// This machine's graphics path: /sys/class/drm and the process environment.
GraphicsPath read_graphics_path();

}  // namespace qm
