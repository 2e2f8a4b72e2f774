/*
 * Gives std::unique_ptr the GLib release call that fits the kind of value held; a pointer wrapped
 * here must bring a reference or allocation of its own, which the wrapper gives up at its end.
 */
#pragma once

#include <glib-object.h>

#include <memory>

namespace qm::host {

// Owning pointers for GLib's reference-counted and freed values.
struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p != nullptr) g_object_unref(p);
  }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  // g_free accepts null itself.
  void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GErrorFree {
  void operator()(GError* e) const {
    if (e != nullptr) g_error_free(e);
  }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GBytesUnref {
  void operator()(GBytes* b) const {
    if (b != nullptr) g_bytes_unref(b);
  }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

}  // namespace qm::host
