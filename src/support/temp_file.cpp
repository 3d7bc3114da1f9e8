#include "support/temp_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "support/check.h"

namespace trovlet {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The temporary files that exist, for the signal handler: fixed buffers,
// since the handler may neither allocate nor read a std::string. A slot is
// filled before it is marked in use, and marked free before it is reused.
constexpr size_t kMaxTemps = 16;
char g_temp_paths[kMaxTemps][PATH_MAX];
volatile sig_atomic_t g_temp_used[kMaxTemps] = {};
size_t g_temps_registered = 0;
struct sigaction g_previous_stop[std::size(kStopSignals)];
struct sigaction g_previous_file_size;

extern "C" void remove_temps_and_stop(int signal) {
  for (size_t i = 0; i < kMaxTemps; ++i)
    if (g_temp_used[i]) ::unlink(g_temp_paths[i]);
  // The signal ends the process as it would have without us.
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigaction(signal, &default_action, nullptr);
  ::raise(signal);
}

// The slot now holding `path`. Called with the stop signals held.
size_t register_temp(const std::string& path) {
  TROVLET_CHECK(path.size() < PATH_MAX, "temporary path too long");
  size_t slot = 0;
  while (slot < kMaxTemps && g_temp_used[slot]) ++slot;
  TROVLET_CHECK(slot < kMaxTemps, "too many temporary files at once");
  std::memcpy(g_temp_paths[slot], path.c_str(), path.size() + 1);
  g_temp_used[slot] = 1;
  if (g_temps_registered++ > 0) return slot;
  struct sigaction stop {};
  stop.sa_handler = remove_temps_and_stop;
  ::sigemptyset(&stop.sa_mask);
  for (size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &stop, &g_previous_stop[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &g_previous_file_size);
  return slot;
}

// Called with the stop signals held.
void unregister_temp(size_t slot) {
  g_temp_used[slot] = 0;
  if (--g_temps_registered > 0) return;
  for (size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &g_previous_stop[i], nullptr);
  ::sigaction(SIGXFSZ, &g_previous_file_size, nullptr);
}

}  // namespace

Result<TempFile> TempFile::create_beside(const std::filesystem::path& target) {
  std::filesystem::path dir = target.parent_path();
  std::string tmpl = (dir.empty() ? std::filesystem::path(".") : dir).string() + "/." +
                     target.filename().string() + ".trovlet-XXXXXX";
  if (tmpl.size() >= PATH_MAX) return Error::os(ENAMETOOLONG);
  // Stop signals wait until the file is registered for removal.
  DeferStopSignals defer;
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return Error::os(errno);
  const size_t slot = register_temp(tmpl);
  return TempFile(fd, std::move(tmpl), slot);
}

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), size_(other.size_), slot_(other.slot_), owned_(other.owned_) {
  other.fd_ = -1;
  other.owned_ = false;
}

TempFile::~TempFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!owned_) return;
  DeferStopSignals defer;
  ::unlink(path_.c_str());
  unregister_temp(slot_);
}

Status TempFile::write(std::string_view content) {
  Status written = write_all_at(fd_, content, size_);
  if (written) size_ += static_cast<off_t>(content.size());
  return written;
}

Status TempFile::sync_and_close() {
  if (::fsync(fd_) != 0) return Error::os(errno);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return Error::os(errno);
  return {};
}

void TempFile::keep() {
  if (!owned_) return;
  owned_ = false;
  DeferStopSignals defer;
  unregister_temp(slot_);
}

Status write_all_at(int fd, std::string_view content, off_t offset) {
  while (!content.empty()) {
    ssize_t n = ::pwrite(fd, content.data(), content.size(), offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error::os(errno);
    }
    content.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return {};
}

DeferStopSignals::DeferStopSignals() {
  sigset_t stop;
  ::sigemptyset(&stop);
  for (int signal : kStopSignals) ::sigaddset(&stop, signal);
  ::sigprocmask(SIG_BLOCK, &stop, &previous_);
}

DeferStopSignals::~DeferStopSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace trovlet
