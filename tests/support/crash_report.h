#pragma once
// A test that dies of a signal prints where, so a failure seen once on a
// clean machine can be read without a core file. The sanitizers have their
// own, better report.

#include <csignal>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <cstdio>
#include <execinfo.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace plovix_test {

inline void reportCrash(int sig) {
  char line[96];
  const int n = std::snprintf(line, sizeof line, "\nfatal signal %d in thread %ld; stack:\n", sig,
                              static_cast<long>(syscall(SYS_gettid)));
  if (n > 0) (void)!write(STDERR_FILENO, line, static_cast<size_t>(n));
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  // The handler was reset on entry: the signal ends the process as before.
  raise(sig);
}

inline constexpr int kReportedSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

inline void installCrashReport() {
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now, not inside the handler
  struct sigaction action {};
  action.sa_handler = reportCrash;
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int sig : kReportedSignals) sigaction(sig, &action, nullptr);
}

// Once the main thread heads for exit, a worker's fault must end the process
// at once: printing first would let the exit win and the run pass.
inline void removeCrashReport() {
  for (int sig : kReportedSignals) std::signal(sig, SIG_DFL);
}

}  // namespace plovix_test
#else
namespace plovix_test {
inline void installCrashReport() {}
inline void removeCrashReport() {}
}  // namespace plovix_test
#endif
