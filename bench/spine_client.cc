// The measuring client of the spine benchmarks. It starts one MCP server over pipes, takes one
// measurement of it, and prints the figures as one JSON line. It is written in C++ so that the
// client is never what limits a fast server: a client in node tops out near the pace of a server
// that does nothing at all.
//
//   spine_client --mode startup|throughput|memory [--requests N] [--warmup N] [--window N]
//                [--list-length BYTES] [--stderr FILE] -- COMMAND [ARGS...]
//
// startup:    time from spawn to the answer to initialize, in milliseconds.
// throughput: after initialize, `warmup` and then `requests` requests alternating tools/list and
//             ping, written in a pipelined burst with at most `window` unanswered; round trips
//             per second of the second burst, the server's CPU time in it, and how busy this
//             client itself was.
// memory:     VmRSS right after initialize, then VmRSS, VmHWM and threads after `requests`
//             requests (read from /proc/PID/status).
//
// Every answer of a burst is checked: a tools/list answer must be as long as the first one was
// (`list-length`, within a few bytes for the id), a ping answer must be an empty result, and no
// answer may be an error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

constexpr int kPhaseTimeoutMs = 120'000;
constexpr int kExitTimeoutMs = 5'000;
constexpr std::size_t kHeadLimit = 4096;  // bytes of each line kept for checking
constexpr long kListLengthSlack = 16;     // ids differ in length between requests

const char kInitialize[] =
    "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"initialize\",\"params\":{\"protocolVersion\":"
    "\"2025-06-18\",\"capabilities\":{},\"clientInfo\":{\"name\":\"bench\",\"version\":\"1\"}}}\n";
const char kInitialized[] = "{\"jsonrpc\":\"2.0\",\"method\":\"notifications/initialized\"}\n";

struct Options {
  std::string mode;
  long requests = 20'000;
  long warmup = 0;
  long window = 500;
  long list_length = 0;
  std::string stderr_path = "/dev/null";
  std::vector<std::string> command;
};

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "spine_client: %s\n", message.c_str());
  std::exit(1);
}

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double SelfCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& tv) {
    return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  int i = 1;
  auto number = [&](const char* name) {
    if (i + 1 >= argc) Fail(std::string(name) + " wants a value");
    char* end = nullptr;
    long value = std::strtol(argv[++i], &end, 10);
    if (*end != '\0' || value < 0) Fail(std::string(name) + " wants a whole number");
    return value;
  };
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") {
      for (++i; i < argc; ++i) options.command.emplace_back(argv[i]);
      break;
    }
    if (arg == "--mode" && i + 1 < argc) {
      options.mode = argv[++i];
    } else if (arg == "--stderr" && i + 1 < argc) {
      options.stderr_path = argv[++i];
    } else if (arg == "--requests") {
      options.requests = number("--requests");
    } else if (arg == "--warmup") {
      options.warmup = number("--warmup");
    } else if (arg == "--window") {
      options.window = number("--window");
    } else if (arg == "--list-length") {
      options.list_length = number("--list-length");
    } else {
      Fail("unknown argument: " + std::string(arg));
    }
  }
  if (options.mode != "startup" && options.mode != "throughput" && options.mode != "memory") {
    Fail("--mode wants startup, throughput or memory");
  }
  if (options.command.empty()) Fail("no server command after --");
  if (options.window < 1) Fail("--window wants at least 1");
  if (options.mode != "startup" && options.list_length < 1) Fail("--list-length is missing");
  return options;
}

// One server process with its standard input and output on pipes of ours.
struct Server {
  pid_t pid = -1;
  int in = -1;   // we write its standard input
  int out = -1;  // we read its standard output
};

Server Spawn(const Options& options) {
  int to_child[2];
  int from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0) Fail("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, options.stderr_path.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const auto& arg : options.command) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  Server server;
  int rc = posix_spawnp(&server.pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) Fail("cannot start " + options.command[0] + ": " + std::strerror(rc));
  close(to_child[0]);
  close(from_child[1]);
  server.in = to_child[1];
  server.out = from_child[0];
  return server;
}

// Closes the server's standard input, as a client that is done does, and waits for its end.
void Finish(Server& server) {
  if (server.in >= 0) close(server.in);
  server.in = -1;
  double deadline = NowMs() + kExitTimeoutMs;
  int status = 0;
  while (waitpid(server.pid, &status, WNOHANG) == 0) {
    if (NowMs() > deadline) {
      kill(server.pid, SIGKILL);
      waitpid(server.pid, &status, 0);
      break;
    }
    // Drain what it still writes, so that it never blocks on a full pipe while ending.
    char sink[65536];
    pollfd fd{server.out, POLLIN, 0};
    if (poll(&fd, 1, 5) > 0 && read(server.out, sink, sizeof sink) <= 0) usleep(1000);
  }
  close(server.out);
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Splits what the server writes into lines, keeping only the first bytes of each line.
class Lines {
 public:
  explicit Lines(int fd) : fd_(fd), buffer_(1 << 20) {}

  // Reads once what is there; calls on_line(length, head) for every line ended. Returns false at
  // the end of the server's output.
  template <typename OnLine>
  bool ReadOnce(OnLine&& on_line) {
    ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    if (got < 0) return errno == EAGAIN || errno == EINTR;
    if (got == 0) return false;
    const char* p = buffer_.data();
    const char* end = p + got;
    while (p < end) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
      const char* stop = nl ? nl : end;
      auto size = static_cast<std::size_t>(stop - p);
      if (head_.size() < kHeadLimit) head_.append(p, std::min(size, kHeadLimit - head_.size()));
      length_ += size;
      if (!nl) break;
      on_line(length_, std::string_view(head_));
      head_.clear();
      length_ = 0;
      p = nl + 1;
    }
    return true;
  }

 private:
  int fd_;
  std::vector<char> buffer_;
  std::string head_;
  std::size_t length_ = 0;
};

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno == EAGAIN) {
      pollfd pfd{fd, POLLOUT, 0};
      poll(&pfd, 1, 1000);
      continue;
    }
    if (put < 0) Fail(std::string("write to server failed: ") + std::strerror(errno));
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Waits for the next answer and returns its first bytes.
std::string ReadAnswer(Server& server, Lines& lines) {
  std::string answer;
  bool done = false;
  double deadline = NowMs() + kPhaseTimeoutMs;
  while (!done) {
    pollfd fd{server.out, POLLIN, 0};
    if (poll(&fd, 1, 1000) <= 0) {
      if (NowMs() > deadline) Fail("timed out waiting for an answer");
      continue;
    }
    if (!lines.ReadOnce([&](std::size_t, std::string_view head) {
          if (!done) answer = head;
          done = true;
        })) {
      Fail("the server closed its output");
    }
  }
  return answer;
}

void Initialize(Server& server, Lines& lines) {
  WriteAll(server.in, kInitialize);
  std::string answer = ReadAnswer(server, lines);
  if (answer.find("\"result\"") == std::string::npos) Fail("initialize failed: " + answer);
  WriteAll(server.in, kInitialized);
}

struct BurstResult {
  double ms = 0;
};

void AppendRequest(std::string& out, long id) {
  out += "{\"jsonrpc\":\"2.0\",\"id\":";
  out += std::to_string(id);
  out += id % 2 == 0 ? ",\"method\":\"tools/list\"}\n" : ",\"method\":\"ping\"}\n";
}

// `count` requests from id `first_id` on, at most `window` unanswered; every answer checked.
BurstResult Burst(Server& server, Lines& lines, const Options& options, long first_id, long count) {
  SetNonBlocking(server.in);
  SetNonBlocking(server.out);
  long sent = 0;
  long answered = 0;
  long lists = 0;
  long pings = 0;
  std::string out;
  std::size_t out_at = 0;
  std::string failure;
  auto top_up = [&] {
    if (out_at == out.size()) {
      out.clear();
      out_at = 0;
    }
    while (sent < count && sent - answered < options.window) AppendRequest(out, first_id + sent++);
  };
  auto on_line = [&](std::size_t length, std::string_view head) {
    ++answered;
    bool list_sized =
        std::labs(static_cast<long>(length) - options.list_length) <= kListLengthSlack;
    if (length >= kHeadLimit) {
      // Only the head of a long line is kept: only a tools/list answer is that long.
      if (list_sized) {
        ++lists;
        return;
      }
    } else if (head.find("\"error\"") == std::string_view::npos) {
      if (list_sized && head.find("\"tools\":[") != std::string_view::npos) {
        ++lists;
        return;
      }
      if (head.find("\"result\":{}") != std::string_view::npos) {
        ++pings;
        return;
      }
    }
    if (failure.empty()) {
      failure = "unexpected answer of " + std::to_string(length) +
                " bytes: " + std::string(head.substr(0, 300));
    }
  };

  double started = NowMs();
  double deadline = started + kPhaseTimeoutMs;
  top_up();
  while (answered < count) {
    pollfd fds[2] = {{server.out, POLLIN, 0}, {server.in, 0, 0}};
    if (out_at < out.size()) fds[1].events = POLLOUT;
    int ready = poll(fds, 2, 1000);
    if (ready < 0 && errno != EINTR) Fail("poll failed");
    if (ready <= 0) {
      if (NowMs() > deadline) Fail("timed out in a burst");
      continue;
    }
    if (fds[1].revents & (POLLOUT | POLLERR)) {
      ssize_t put = write(server.in, out.data() + out_at, out.size() - out_at);
      if (put < 0 && errno != EAGAIN && errno != EINTR) Fail("the server stopped reading");
      if (put > 0) out_at += static_cast<std::size_t>(put);
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      if (!lines.ReadOnce(on_line)) Fail("the server closed its output");
      top_up();
    }
  }
  BurstResult result;
  result.ms = NowMs() - started;
  if (!failure.empty()) Fail(failure);
  long want_lists = count / 2 + ((count % 2 == 1 && first_id % 2 == 0) ? 1 : 0);
  if (lists != want_lists || pings != count - want_lists) {
    Fail(std::to_string(lists) + " tools/list and " + std::to_string(pings) + " ping answers for " +
         std::to_string(count) + " requests");
  }
  // Back to blocking writes for what follows (the initialized notice, the closing).
  fcntl(server.in, F_SETFL, fcntl(server.in, F_GETFL) & ~O_NONBLOCK);
  return result;
}

// User plus system CPU time of the whole server process so far, in milliseconds.
double ServerCpuMs(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 0; i < 13 && fields >> field; ++i) {
    if (i == 11 || i == 12) ticks += std::strtod(field.c_str(), nullptr);
  }
  return ticks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Status {
  long rss_kib = 0;
  long hwm_kib = 0;
  long threads = 0;
};

Status ReadStatus(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  Status status;
  std::string line;
  while (std::getline(file, line)) {
    auto value = [&](std::string_view key) {
      return std::strtol(line.c_str() + key.size(), nullptr, 10);
    };
    if (line.rfind("VmRSS:", 0) == 0) status.rss_kib = value("VmRSS:");
    if (line.rfind("VmHWM:", 0) == 0) status.hwm_kib = value("VmHWM:");
    if (line.rfind("Threads:", 0) == 0) status.threads = value("Threads:");
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  Options options = ParseOptions(argc, argv);

  if (options.mode == "startup") {
    double started = NowMs();
    Server server = Spawn(options);
    WriteAll(server.in, kInitialize);
    Lines lines(server.out);
    ReadAnswer(server, lines);
    double ms = NowMs() - started;
    Finish(server);
    std::printf("{\"startupMs\":%.4f}\n", ms);
    return 0;
  }

  Server server = Spawn(options);
  Lines lines(server.out);
  Initialize(server, lines);

  if (options.mode == "throughput") {
    if (options.warmup > 0) Burst(server, lines, options, 2, options.warmup);
    double cpu_before = ServerCpuMs(server.pid);
    double self_before = SelfCpuMs();
    BurstResult burst = Burst(server, lines, options, 2 + options.warmup, options.requests);
    double server_cpu = ServerCpuMs(server.pid) - cpu_before;
    double self_cpu = SelfCpuMs() - self_before;
    Finish(server);
    std::printf("{\"seconds\":%.6f,\"perSecond\":%.1f,\"serverCpuMs\":%.1f,\"clientBusy\":%.4f}\n",
                burst.ms / 1e3, static_cast<double>(options.requests) * 1e3 / burst.ms, server_cpu,
                self_cpu / burst.ms);
    return 0;
  }

  // Memory: what the server holds once idle after initialize, and after the requests.
  usleep(50'000);
  Status idle = ReadStatus(server.pid);
  Burst(server, lines, options, 2, options.requests);
  Status loaded = ReadStatus(server.pid);
  Finish(server);
  std::printf("{\"idleRssKiB\":%ld,\"rssKiB\":%ld,\"hwmKiB\":%ld,\"threads\":%ld}\n", idle.rss_kib,
              loaded.rss_kib, loaded.hwm_kib, loaded.threads);
  return 0;
}
