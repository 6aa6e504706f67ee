// The separate reading process (see reading_process.h). The child writes one
// message to the pipe: 'C' and the curves, or 'E' and a read error's text, or
// 'M' when memory ran out; each string and vector is length-prefixed.
#include "reading_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// Set when the address sanitizer is built in (GCC's macro or Clang's feature test); it turns off
// the memory limit in child_main.
#define PAIRDIST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAIRDIST_UNDER_ASAN 1
#endif
#endif

namespace {

// ---- the message between the processes ----

void put_size(std::string& out, std::uint64_t n) { out.append(reinterpret_cast<const char*>(&n), sizeof n); }

// Sizes are written as raw 8-byte integers in the host's byte order; parent and forked child run
// on the same machine, so decoding reads them back as written.
void put_text(std::string& out, const std::string& s) {
  put_size(out, s.size());
  out += s;
}

void put_texts(std::string& out, const std::vector<std::string>& list) {
  put_size(out, list.size());
  for (const std::string& s : list) put_text(out, s);
}

void put_numbers(std::string& out, const std::vector<double>& values) {
  put_size(out, values.size());
  out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
}

// The fields are written in the order decode reads them. One curve "s1" with two points and no
// notes takes 1 + 8 + 10 + 3 × 24 + 8 + 8 = 107 bytes.
std::string encode(const std::vector<Curve>& curves) {
  std::string out = "C";
  put_size(out, curves.size());
  for (const Curve& c : curves) {
    put_text(out, c.name);
    put_numbers(out, c.q);
    put_numbers(out, c.intensity);
    put_numbers(out, c.sd);
    put_texts(out, c.notes);
    put_texts(out, c.assumptions);
  }
  return out;
}

// Reads the message back; every length is checked against what is left.
class Message {
 public:
  // Holds only a reference, so the bytes must outlive the Message; reading starts at offset 1,
  // after the kind letter.
  explicit Message(const std::string& bytes) : bytes_(bytes) {}

  std::uint64_t size() {
    std::uint64_t n = 0;
    need(sizeof n);
    std::memcpy(&n, bytes_.data() + at_, sizeof n);
    at_ += sizeof n;
    return n;
  }
  std::string text() {
    const std::uint64_t n = size();
    need(n);
    std::string s = bytes_.substr(at_, n);
    at_ += n;
    return s;
  }
  std::vector<std::string> texts() {
    const std::uint64_t n = size();
    // Each string takes at least its 8-byte length, so a count needing more bytes than are left is
    // refused before the loop.
    need(n * sizeof(std::uint64_t));
    std::vector<std::string> list;
    for (std::uint64_t k = 0; k < n; ++k) list.push_back(text());
    return list;
  }
  std::vector<double> numbers() {
    const std::uint64_t n = size();
    // The byte check comes before the vector is sized, so a damaged length cannot make it
    // allocate.
    need(n * sizeof(double));
    std::vector<double> values(n);
    std::memcpy(values.data(), bytes_.data() + at_, n * sizeof(double));
    at_ += n * sizeof(double);
    return values;
  }

 private:
  void need(std::uint64_t n) const {
    // Remaining bytes are computed before comparing; at_ starts at 1, which the caller's check
    // that the message is not empty keeps within the string.
    if (n > bytes_.size() - at_) throw std::length_error("short message");
  }
  const std::string& bytes_;
  std::size_t at_ = 1;  // after the kind letter
};

std::vector<Curve> decode(const std::string& bytes) {
  Message m(bytes);
  const std::uint64_t count = m.size();
  std::vector<Curve> curves;
  for (std::uint64_t k = 0; k < count; ++k) {
    Curve c;
    c.name = m.text();
    c.q = m.numbers();
    c.intensity = m.numbers();
    c.sd = m.numbers();
    c.notes = m.texts();
    c.assumptions = m.texts();
    curves.push_back(std::move(c));
  }
  return curves;
}

// Writes in a loop because a pipe write may take only part of the bytes; interrupted calls are
// retried, and any other failure or a zero-byte write gives false.
bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

#ifndef PAIRDIST_UNDER_ASAN
// The process's present address space [bytes], so that the limit adds to it.
std::size_t address_space_in_use() {
  // The first field of /proc/self/statm is the total program size in pages: 50000 pages of 4096
  // bytes give 204800000 bytes.
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}
#endif

// The address-space limit is what the process already uses plus memory_bytes (e.g. 200 MB + 2048
// MB), so allocations beyond it fail with std::bad_alloc and come back as 'M'.
[[noreturn]] void child_main(int fd, const std::function<std::vector<Curve>()>& read,
                             const ReadingLimits& limits) {
#ifndef PAIRDIST_UNDER_ASAN
  // (The address sanitizer reserves terabytes of shadow address space; under it
  // only the time limit applies.)
  const rlim_t memory = static_cast<rlim_t>(address_space_in_use() + limits.memory_bytes);
  const rlimit limit{memory, memory};
  setrlimit(RLIMIT_AS, &limit);
#else
  (void)limits;
#endif
  std::string message;
  try {
    message = encode(read());
  } catch (const CurveReadError& e) {
    message = std::string("E") + e.what();
  } catch (const std::bad_alloc&) {
    message = "M";
  } catch (const std::exception& e) {
    // 'X' carries any other exception's text; the parent wraps it as a library failure.
    message = std::string("X") + e.what();
  }
  // _exit skips atexit handlers and stdio flushing, so state copied from the parent is not acted
  // on twice; exit status 3 tells the parent that no whole message was written.
  _exit(write_all(fd, message) ? 0 : 3);
}

std::string signal_name(int signal) {
  // strsignal may return null, and then only the number is shown.
  const char* description = strsignal(signal);
  return "signal " + std::to_string(signal) + (description ? std::string(" (") + description + ")" : "");
}

}  // namespace

ReadingLimits reading_limits() {
  ReadingLimits limits;
  if (const char* s = std::getenv("PAIRDIST_READ_SECONDS")) {
    const double v = std::atof(s);
    if (std::isfinite(v) && v > 0.0) limits.seconds = v;
  }
  if (const char* s = std::getenv("PAIRDIST_READ_MEMORY_MB")) {
    const double v = std::atof(s);
    // atof gives 0 for text that is not a number, which is then ignored; megabytes become bytes by
    // shifting 20 places, so 512 gives 536870912 and 1.5 gives 1 MB.
    if (std::isfinite(v) && v > 0.0 && v < 1e9) limits.memory_bytes = static_cast<std::size_t>(v) << 20;
  }
  return limits;
}

std::vector<Curve> read_in_reading_process(const std::string& path, const std::string& library,
                                           const std::function<std::vector<Curve>()>& read,
                                           const ReadingLimits& limits) {
  const std::string failed = path + ": " + library + " failed while reading the file (";
  const std::string advice = "); the file may be damaged: check it, or write it again";
  int fds[2];
  if (pipe(fds) != 0) {
    throw CurveReadError(path + ": cannot start a reading process: " + std::strerror(errno));
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    throw CurveReadError(path + ": cannot start a reading process: " + std::strerror(errno));
  }
  // child_main never returns: the child ends in _exit.
  if (pid == 0) {
    close(fds[0]);
    child_main(fds[1], read, limits);
  }
  // With its own copy of the write end closed, the parent sees end of file once the child has
  // exited or closed the pipe.
  close(fds[1]);

  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(static_cast<long long>(limits.seconds * 1000.0));
  std::string bytes;
  bool timed_out = false;
  char chunk[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd p{fds[0], POLLIN, 0};
    // Waits at most one second at a time, so the deadline is checked again after each wait even
    // when nothing arrives.
    const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // 0 is end of file: the child has finished writing.
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // The child is killed only after a timeout; waitpid then reaps it either way, so no zombie is
  // left.
  if (timed_out) kill(pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", limits.seconds);
  // Timeout is checked first, then death by a signal (e.g. a crash inside the library), then a
  // missing or unsuccessful result.
  if (timed_out) throw CurveReadError(failed + "no result within " + seconds + " s" + advice);
  if (WIFSIGNALED(status)) throw CurveReadError(failed + "ended by " + signal_name(WTERMSIG(status)) + advice);
  if (bytes.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw CurveReadError(failed + "the reading process ended without a result" + advice);
  }
  switch (bytes[0]) {
    case 'E':
      // A read error's text comes back unchanged, path included.
      throw CurveReadError(bytes.substr(1));
    case 'M':
      throw CurveReadError(failed + "it needed more than " +
                           std::to_string(limits.memory_bytes >> 20) + " MB of memory" + advice);
    case 'X':
      throw CurveReadError(failed + bytes.substr(1) + advice);
    case 'C':
      try {
        return decode(bytes);
      } catch (const std::exception&) {
      }
      // A 'C' message that cannot be decoded is reported as cut short.
      [[fallthrough]];
    default:
      throw CurveReadError(failed + "its result was cut short" + advice);
  }
}
