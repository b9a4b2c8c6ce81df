#pragma once

// Runs a program to its end with the given arguments, and collects its exit
// status and what it wrote to stdout and stderr.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

struct ProgramResult {
  int status = -1;  // the exit status; -1 if it did not exit normally
  std::string out;
  std::string err;
};

// A new file in TMPDIR (or /tmp) for what a stream is sent; its name goes in
// `name`.
inline int temporaryFile(std::string& name, const char* stream) {
  const char* folder = std::getenv("TMPDIR");
  name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/balls-test-" +
         stream + "-XXXXXX";
  return mkstemp(name.data());
}

// stdoutPath, when given, is where stdout goes instead (such as /dev/full),
// and out is then left empty. With stderrOnTerminal, stderr is a new
// pseudo-terminal's, and err is what the terminal was sent (its line
// discipline turns each "\n" into "\r\n").
inline ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                                const char* stdoutPath = nullptr, bool stderrOnTerminal = false) {
  std::string outName, errName;
  const int outFd = temporaryFile(outName, "out");
  int terminal = -1;
  int errFd = -1;
  if (stderrOnTerminal) {
    terminal = posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal >= 0 && grantpt(terminal) == 0 && unlockpt(terminal) == 0) {
      errFd = open(ptsname(terminal), O_RDWR | O_NOCTTY);
    }
  } else {
    errFd = temporaryFile(errName, "err");
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutPath != nullptr) {
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  }
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  ProgramResult result;
  pid_t pid;
  const bool spawned =
      posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  if (terminal >= 0) {
    // Read as the program writes, so that it never waits on a full terminal.
    // Once the program has closed its end (this process's is closed here),
    // reading fails.
    const bool opened = errFd >= 0;
    close(errFd);
    char chunk[4096];
    for (ssize_t n; opened && (n = read(terminal, chunk, sizeof chunk)) > 0;) {
      result.err.append(chunk, std::size_t(n));
    }
    close(terminal);
  }
  if (spawned) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);

  auto slurp = [](const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  result.out = slurp(outName.c_str());
  close(outFd);
  unlink(outName.c_str());
  if (terminal < 0) {
    result.err = slurp(errName.c_str());
    close(errFd);
    unlink(errName.c_str());
  }
  return result;
}
