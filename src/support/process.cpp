#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace trovlet {

namespace {

using Clock = std::chrono::steady_clock;

// The guard's stop request: sent by this process when the time limit
// passes, and by the kernel when this process dies.
constexpr int kStopSignal = SIGUSR1;
// How long the pipes may stay open once the guard has ended or was told to
// stop: only a process that left the program's group can hold them longer.
constexpr std::chrono::milliseconds kGrace{3000};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::vector<std::string> build_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry = *e;
    std::string name = entry.substr(0, entry.find('='));
    bool overridden = false;
    for (const auto& x : extra) overridden |= x.substr(0, x.find('=')) == name;
    if (!overridden) env.push_back(std::move(entry));
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The signals the guard waits for: the program's end and the stop request.
// It starts with every signal blocked, so none of these is lost, and none
// other ends it: a SIGINT or SIGTERM to this process's group ends this
// process, and the guard learns of that through its parent-death signal.
sigset_t guard_signals() {
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, SIGCHLD);
  ::sigaddset(&set, kStopSignal);
  return set;
}

// Everything the two children need, made before the fork: after it they
// only make system calls.
struct Launch {
  char* const* argv;
  char* const* envp;
  const char* cwd;         // none when empty
  const char* remove_dir;  // none when empty
  int in_read, out_write, err_write, report_write;
  pid_t parent;
  sigset_t program_mask;
};

void report_errno(int fd) {
  const int code = errno;
  ssize_t ignored = ::write(fd, &code, sizeof code);
  (void)ignored;
}

[[noreturn]] void exec_program(const Launch& launch) {
  ::setpgid(0, 0);
  // Should the guard itself be killed, the program goes with it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  ::dup2(launch.in_read, 0);
  ::dup2(launch.out_write, 1);
  ::dup2(launch.err_write, 2);
  // Whatever this process was ignoring meanwhile (SIGPIPE while it feeds
  // another child), the program starts with the usual action.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(SIGPIPE, &default_action, nullptr);
  ::sigprocmask(SIG_SETMASK, &launch.program_mask, nullptr);
  if (*launch.cwd == '\0' || ::chdir(launch.cwd) == 0) ::execve(launch.argv[0], launch.argv, launch.envp);
  report_errno(launch.report_write);
  ::_exit(127);
}

// Ends the guard as the program ended, so that this process sees the
// program's own status.
[[noreturn]] void end_like(int status) {
  if (WIFEXITED(status)) ::_exit(WEXITSTATUS(status));
  const int signal = WTERMSIG(status);
  const struct rlimit no_core {};
  ::setrlimit(RLIMIT_CORE, &no_core);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal, &default_action, nullptr);
  sigset_t set;
  ::sigemptyset(&set);
  ::sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);
}

[[noreturn]] void run_guard(const Launch& launch) {
  // Inherited as ignored, these two would be discarded instead of waited for.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(SIGCHLD, &default_action, nullptr);
  ::sigaction(kStopSignal, &default_action, nullptr);
  ::prctl(PR_SET_PDEATHSIG, kStopSignal);
  // This process died before the line above took effect: start nothing.
  if (::getppid() != launch.parent) ::_exit(127);
  const pid_t program = ::fork();
  if (program < 0) {
    report_errno(launch.report_write);
    ::_exit(127);
  }
  if (program == 0) exec_program(launch);
  ::setpgid(program, program);  // before the group is signalled, whichever of the two runs first
  // The guard holds no pipe open: the streams end when the program's group does.
  ::close_range(0, ~0U, 0);
  const sigset_t waited = guard_signals();
  while (true) {
    siginfo_t info{};
    const int signal = ::sigwaitinfo(&waited, &info);
    if (signal < 0) continue;
    if (signal != SIGCHLD) break;
    siginfo_t ended{};
    if (::waitid(P_PID, static_cast<id_t>(program), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        ended.si_pid != program)
      continue;
    // Unreaped, the program still holds its group's id: what it left
    // running goes with it.
    ::kill(-program, SIGKILL);
    int status = 0;
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    end_like(status);
  }
  ::kill(-program, SIGKILL);
  int status = 0;
  while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
  }
  if (*launch.remove_dir != '\0' && ::getppid() != launch.parent) {
    std::error_code ignored;
    std::filesystem::remove_all(launch.remove_dir, ignored);
  }
  end_like(status);
}

// A descriptor that becomes readable when the process ends; -1 where the
// kernel has none.
int open_process_fd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

int milliseconds_until(Clock::time_point when) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 60'000));
}

}  // namespace

StopRequest::StopRequest() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StopRequest::~StopRequest() { close_fd(fd_); }

void StopRequest::request() {
  if (requested_.exchange(true) || fd_ < 0) return;
  // Never read: the descriptor stays readable for every wait, now and later.
  const uint64_t one = 1;
  ssize_t ignored = ::write(fd_, &one, sizeof one);
  (void)ignored;
}

Result<ProcessOutput> run_process(const ProcessRequest& request) {
  if (request.stop && request.stop->requested()) {
    ProcessOutput output;
    output.stopped = true;
    return output;
  }
  int in_pipe[2], out_pipe[2], err_pipe[2], report_pipe[2];
  if (::pipe2(in_pipe, O_CLOEXEC) != 0) return Error::os(errno);
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return Error::os(errno);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return Error::os(errno);
  // Reports a failed start back to this process; closes on a successful exec.
  if (::pipe2(report_pipe, O_CLOEXEC) != 0) return Error::os(errno);

  std::string program = request.program.string();
  std::vector<std::string> args{program};
  args.insert(args.end(), request.args.begin(), request.args.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = build_environment(request.env);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string cwd = request.cwd ? request.cwd->string() : std::string();
  const std::string remove_dir = request.remove_if_orphaned ? request.remove_if_orphaned->string() : std::string();

  Launch launch{argv.data(), envp.data(), cwd.c_str(), remove_dir.c_str(), in_pipe[0], out_pipe[1], err_pipe[1],
                report_pipe[1], ::getpid(), {}};
  sigset_t every_signal;
  ::sigfillset(&every_signal);
  ::sigprocmask(SIG_BLOCK, &every_signal, &launch.program_mask);
  const pid_t guard = ::fork();
  if (guard == 0) run_guard(launch);
  const int fork_error = errno;
  ::sigprocmask(SIG_SETMASK, &launch.program_mask, nullptr);
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::close(report_pipe[1]);
  if (guard < 0) {
    for (int fd : {in_pipe[1], out_pipe[0], err_pipe[0], report_pipe[0]}) ::close(fd);
    return Error::os(fork_error);
  }

  int start_error = 0;
  ssize_t n;
  do {
    n = ::read(report_pipe[0], &start_error, sizeof start_error);
  } while (n < 0 && errno == EINTR);
  ::close(report_pipe[0]);
  if (n == sizeof start_error) {
    ::close(in_pipe[1]);
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    int st;
    while (::waitpid(guard, &st, 0) < 0 && errno == EINTR) {
    }
    return Error::os(start_error);
  }

  // Feed stdin and drain both outputs together so no pipe fills up, until
  // both outputs have ended and the guard too.
  ProcessOutput output;
  int in_fd = in_pipe[1], out_fd = out_pipe[0], err_fd = err_pipe[0];
  int guard_fd = open_process_fd(guard);
  ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
  size_t written = 0;
  if (request.stdin_text.empty()) close_fd(in_fd);
  struct sigaction ignore_pipe {}, old_pipe {};
  ignore_pipe.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore_pipe, &old_pipe);
  const std::optional<Clock::time_point> deadline =
      request.time_limit ? std::optional(Clock::now() + *request.time_limit) : std::nullopt;
  std::optional<Clock::time_point> give_up;  // set once the guard ended or was told to stop
  bool guard_ended = false;
  bool stop_sent = false;
  int st = 0;
  char buf[65536];
  while (out_fd >= 0 || err_fd >= 0 || !guard_ended) {
    if (!guard_ended && guard_fd < 0) {
      pid_t done;
      while ((done = ::waitpid(guard, &st, WNOHANG)) < 0 && errno == EINTR) {
      }
      guard_ended = done == guard;
    }
    const Clock::time_point now = Clock::now();
    const bool timed_out = deadline && now >= *deadline;
    const bool stop_asked = request.stop && request.stop->requested();
    if ((timed_out || stop_asked) && !stop_sent && !guard_ended) {
      (timed_out ? output.timed_out : output.stopped) = true;
      ::kill(guard, kStopSignal);
      stop_sent = true;
      give_up = now + kGrace;
    }
    if (guard_ended && !give_up) give_up = now + kGrace;
    if (give_up && now >= *give_up) {
      // Only a process that left the group still holds a pipe, or the guard
      // does not answer: stop waiting for either.
      if (!guard_ended) ::kill(guard, SIGKILL);
      break;
    }
    if (!guard_ended && guard_fd < 0 && out_fd < 0 && err_fd < 0) {
      // Without a process descriptor the guard's end is looked for now and then.
      ::poll(nullptr, 0, 50);
      continue;
    }
    // The stop request is waited for until it is sent on; once made it
    // stays readable.
    const bool wait_for_stop = request.stop && !stop_sent && !guard_ended;
    const int stop_fd = wait_for_stop ? request.stop->fd() : -1;
    pollfd fds[5];
    int count = 0;
    if (out_fd >= 0) fds[count++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[count++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[count++] = {in_fd, POLLOUT, 0};
    if (guard_fd >= 0) fds[count++] = {guard_fd, POLLIN, 0};
    if (stop_fd >= 0) fds[count++] = {stop_fd, POLLIN, 0};
    int timeout = -1;
    if (give_up) timeout = milliseconds_until(*give_up);
    else if (deadline) timeout = milliseconds_until(*deadline);
    if ((guard_fd < 0 && !guard_ended) || (wait_for_stop && stop_fd < 0))
      timeout = timeout < 0 ? 50 : std::min(timeout, 50);
    if (::poll(fds, static_cast<nfds_t>(count), timeout) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int k = 0; k < count; ++k) {
      if (!fds[k].revents) continue;
      int fd = fds[k].fd;
      if (fd == stop_fd) continue;  // sent on at the top of the loop
      if (fd == guard_fd) {
        pid_t done;
        while ((done = ::waitpid(guard, &st, WNOHANG)) < 0 && errno == EINTR) {
        }
        if (done == guard) {
          guard_ended = true;
          close_fd(guard_fd);
        }
        continue;
      }
      if (fd == in_fd) {
        ssize_t w = ::write(in_fd, request.stdin_text.data() + written, request.stdin_text.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 && errno != EAGAIN && errno != EINTR) close_fd(in_fd);
        if (written == request.stdin_text.size()) close_fd(in_fd);
        continue;
      }
      ssize_t r = ::read(fd, buf, sizeof buf);
      if (r > 0) {
        (fd == out_fd ? output.out : output.err).append(buf, static_cast<size_t>(r));
      } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        if (fd == out_fd) close_fd(out_fd); else close_fd(err_fd);
      }
    }
  }
  close_fd(in_fd);
  close_fd(out_fd);
  close_fd(err_fd);
  close_fd(guard_fd);
  ::sigaction(SIGPIPE, &old_pipe, nullptr);
  if (!guard_ended)
    while (::waitpid(guard, &st, 0) < 0 && errno == EINTR) {
    }
  output.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  output.signaled = !WIFEXITED(st);
  return output;
}
std::optional<std::filesystem::path> find_on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path || name.empty() || name.find('/') != std::string::npos) return std::nullopt;
  std::string_view rest = path;
  while (true) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    std::filesystem::path candidate = std::filesystem::path(dir) / name;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

}  // namespace trovlet
