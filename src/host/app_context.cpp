/*
 * Fills the context; the size of 32 requires icon pixels of 32 * 32 * 4 = 4096 bytes.
 */
#include "host/app_context.h"

#include "host/window_icon.h"

namespace qm::host {

AppContext build_app_context(assets::AssetTable assets) {
  AppContext context;
  context.assets = assets;
  context.window_icon_rgba = window_icon_rgba();
  context.window_icon_size = 32;
  return context;
}

}  // namespace qm::host
