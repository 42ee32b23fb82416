// Runs a reader on input that may never end (/dev/zero) in a child process
// with a time limit, so that a reader that reads on for ever fails the test
// instead of hanging it.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

namespace kelvor::test {

// The message (getMsg for exceptions that have one, else what) of the
// exception what raises within seconds; "no exception" when it returns, "no
// end within the time" when the child is stopped.
template <class Exception>
std::string raisedWithin(unsigned seconds, const std::function<void()>& what) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    alarm(seconds);
    std::string message = "no exception";
    try {
      what();
    } catch (const Exception& e) {
      message = e.getMsg();
    } catch (const std::exception& e) {
      message = e.what();
    }
    const ssize_t written = write(pipeEnds[1], message.data(), message.size());
    _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string message;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return "no child";
  if (!WIFEXITED(status)) return "no end within the time";
  return message;
}

}  // namespace kelvor::test
