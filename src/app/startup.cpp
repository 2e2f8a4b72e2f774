#include "app/startup.h"

#include <gtk/gtk.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "assets/embedded_assets.h"
#include "config/app_config.h"
#include "core/application.h"
#include "db/db_state.h"
#include "host/app_context.h"
#include "host/host_application.h"
#include "host/link_opener.h"

namespace qm {

namespace {

constexpr int kStartupFailure = 101;
constexpr std::size_t kContextStack = 8 * 1024 * 1024;

[[noreturn]] void fail(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::exit(kStartupFailure);
}

struct ContextJob {
  assets::AssetTable assets;
  std::optional<host::AppContext> context;
};

void* build_context_thread(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->context = host::build_app_context(job->assets);
  } catch (...) {
    job->context.reset();
  }
  return nullptr;
}

// The context is built on a thread of its own with an 8 MiB stack, and the
// main thread waits for it.
host::AppContext obtain_context() {
  ContextJob job{assets::embedded_assets(), std::nullopt};
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, kContextStack) != 0 ||
      pthread_create(&thread, &attr, build_context_thread, &job) != 0) {
    fail("unable to create thread with 8MiB stack");
  }
  pthread_attr_destroy(&attr);
  if (pthread_join(thread, nullptr) != 0 || !job.context) {
    fail("the generated application context failed during its creation");
  }
  return *job.context;
}

}  // namespace

void run() {
  if (!gtk_init_check(nullptr, nullptr)) {
    fail("error while running the application: cannot open a display");
  }
  // Managed state: no project is open at start.
  static DbState db;
  static const host::AppContext context = obtain_context();
  const Application app{std::filesystem::path(g_get_user_config_dir()) / kAppIdentifier, host::open_link_on_desktop};
  // The first launch opens the window; a later one presents it and ends here.
  static host::HostApplication application(context, db, app);
  const int status = application.run();
  // Closing the window ends the process; nothing else runs at exit.
  std::_Exit(status);
}

}  // namespace qm
