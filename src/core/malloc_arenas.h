#pragma once

namespace qm {

// Keeps this process's malloc to two arenas where the engine composites
// (choose_rendering_mode's malloc_arenas_limited). With WebKit's compositing
// drawn in software and the default arenas, a season's PDF export grew the
// web process by some 25 MB a second to over 2 GB; with this (the windowing)
// process limited from its start it mostly stayed near 1 GB. Called first
// thing in main, before any thread. Says whether the arenas were limited.
bool limit_malloc_arenas_where_composited();

}  // namespace qm
