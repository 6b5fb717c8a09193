#pragma once
// Owning holders for GLib objects and errors, released when they leave scope.
#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace vorne::glib {

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};

template <class T>
using Object = std::unique_ptr<T, ObjectUnref>;
using Error = std::unique_ptr<GError, ErrorFree>;

}  // namespace vorne::glib
