// A loopback HTTP server that links the core: browser tests and outside
// checks reach the real commands through POST /ipc, and the page is served
// from web/dist. Usage: test_server <port|0> [dist-folder]
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/app_config.h"
#include "core/app_data_dir.h"
#include "core/envelope.h"
#include "core/json_writer.h"
#include "core/reply_memory.h"
#include "db/db_state.h"

namespace {

std::string error_envelope(const std::string& text) {
  std::string out = R"({"err":)";
  qm::append_json_string(out, text);
  return out + "}";
}

// The host hands every reply over as it is. The HTTP library compresses a body
// held in the response whenever the client accepts it (Brotli at its slowest
// setting: seconds for a season's history), while a body of known length from
// a provider goes out unchanged.
void send_as_is(httplib::Response& res, std::string body, const std::string& type) {
  if (body.empty()) {
    res.set_content(body, type);
    return;
  }
  auto kept = std::make_shared<const std::string>(std::move(body));
  res.set_content_provider(kept->size(), type, [kept](size_t offset, size_t length, httplib::DataSink& sink) {
    return sink.write(kept->data() + offset, length);
  });
}

bool granted(std::string_view name) {
  for (auto op : qm::config::kGrantedHostOperations) {
    if (op == name) return true;
  }
  return false;
}

// The host reads a few flat keys of an operation's arguments and leaves the
// rest alone; the stand-in keeps them whole in its log, and writing the log
// goes as deep as they nest. Arguments nested deeper than any operation
// takes are refused rather than kept.
constexpr std::size_t kMaxArgumentDepth = 32;

bool nests_deeper_than(const qm::Json& value, std::size_t limit) {
  std::vector<std::pair<const qm::Json*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [v, depth] = pending.back();
    pending.pop_back();
    if (!v->is_structured()) continue;
    if (depth > limit) return true;
    for (const auto& child : *v) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

// Stands in for the host's own operations: dialogs answer from what the test
// queued (null when nothing is queued), and every operation is logged.
struct HostStandIn {
  std::deque<qm::Json> dialog_answers;
  qm::Json log = qm::Json::array();

  std::string run(const std::string& name, qm::Json args) {
    if (!granted(name)) return qm::reply_envelope(qm::not_allowed(name));
    if (nests_deeper_than(args, kMaxArgumentDepth)) {
      return error_envelope("invalid args for command " + name + ": nested more than " +
                            std::to_string(kMaxArgumentDepth) + " levels deep");
    }
    qm::Json entry = qm::Json::object();
    entry["cmd"] = name;
    entry["args"] = std::move(args);
    log.push_back(std::move(entry));
    qm::Json answer = nullptr;
    if (name != "plugin:webview.set_zoom" && name != "plugin:dialog.message" && !dialog_answers.empty()) {
      answer = std::move(dialog_answers.front());
      dialog_answers.pop_front();
    }
    return R"({"ok":)" + answer.dump() + "}";
  }
};

// The host takes a page's calls in the order the page makes them, while a
// browser may send them over several connections at once. A call that names
// its place ("page:number" in X-Call-Order) waits for the calls before it of
// the same page; one lost on the way holds the rest up for a moment only.
class CallOrder {
 public:
  struct Place {
    std::string page;
    unsigned long long number = 0;
  };
  // Waits for the turn of `place`; none when the call keeps no order.
  std::optional<Place> wait_turn(std::unique_lock<std::mutex>& lock, const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) return std::nullopt;
    Place place{text.substr(0, colon), std::strtoull(text.c_str() + colon + 1, nullptr, 10)};
    turn_.wait_for(lock, std::chrono::seconds(1), [&] { return next_[place.page] >= place.number; });
    return place;
  }
  void done(const Place& place) {
    auto& next = next_[place.page];
    if (next <= place.number) next = place.number + 1;
    turn_.notify_all();
  }

 private:
  std::condition_variable turn_;
  std::unordered_map<std::string, unsigned long long> next_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: test_server <port|0> [dist-folder]\n";
    return 2;
  }
  const int port = std::atoi(argv[1]);
  qm::keep_reply_memory();
  const qm::Application app{qm::app_data_dir_from_environment()};
  qm::DbState db;
  // Commands run one at a time, as on the program's main thread.
  std::mutex calls;
  CallOrder order;
  // The commands' own time, for benchmarks that compare the page's time with it.
  std::chrono::steady_clock::duration command_time{};
  HostStandIn host;

  httplib::Server server;
  // Without it every reply on a kept-alive connection waits for the client's delayed ACK (about 40 ms).
  server.set_tcp_nodelay(true);
  server.Post("/ipc", [&](const httplib::Request& req, httplib::Response& res) {
    qm::Json call;
    try {
      call = qm::Json::parse(req.body);
    } catch (const qm::Json::exception& e) {
      res.status = 400;
      send_as_is(res, error_envelope(std::string("Bad request body: ") + e.what()), "application/json");
      return;
    }
    if (!call.is_object() || !call.contains("cmd") || !call["cmd"].is_string()) {
      res.status = 400;
      send_as_is(res, error_envelope("Bad request body: expected {\"cmd\": name, \"args\": object}"),
                 "application/json");
      return;
    }
    std::string name = call["cmd"].get<std::string>();
    qm::Json args = call.contains("args") ? std::move(call["args"]) : qm::Json::object();
    std::string body;
    {
      std::unique_lock lock(calls);
      const auto place = order.wait_turn(lock, req.get_header_value("X-Call-Order"));
      const auto start = std::chrono::steady_clock::now();
      if (name.rfind("plugin:", 0) == 0) {
        body = host.run(name, std::move(args));
      } else {
        body = qm::run_call_envelope(std::move(name), std::move(args), app, db);
      }
      command_time += std::chrono::steady_clock::now() - start;
      if (place) order.done(*place);
    }
    res.status = 200;
    send_as_is(res, std::move(body), "application/json");
  });
  // Test controls: queue dialog answers (a JSON array), read the host log.
  server.Post("/test/dialog-answers", [&](const httplib::Request& req, httplib::Response& res) {
    const qm::Json answers = qm::Json::parse(req.body, nullptr, false);
    if (!answers.is_array()) {
      res.status = 400;
      return;
    }
    std::lock_guard lock(calls);
    for (const auto& a : answers) host.dialog_answers.push_back(a);
    send_as_is(res, "null", "application/json");
  });
  server.Get("/test/command-time", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(calls);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(command_time).count();
    send_as_is(res, std::to_string(micros), "application/json");
  });
  server.Get("/test/host-log", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(calls);
    send_as_is(res, host.log.dump(), "application/json");
  });
  if (argc >= 3) {
    server.set_mount_point("/", argv[2]);
    server.set_file_request_handler([](const httplib::Request&, httplib::Response& res) {
      const std::string type = res.get_header_value("Content-Type");
      res.headers.erase("Content-Type");
      std::string body = std::move(res.body);
      res.body.clear();
      send_as_is(res, std::move(body), type);
    });
  }

  int bound = port;
  if (port == 0) {
    bound = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    bound = -1;
  }
  if (bound <= 0) {
    std::cerr << "test_server: cannot bind 127.0.0.1:" << port << "\n";
    return 1;
  }
  std::cout << bound << std::endl;
  return server.listen_after_bind() ? 0 : 1;
}
