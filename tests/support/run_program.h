#pragma once

// Runs a program to its end with the given arguments, and collects its exit
// status and what it wrote to stdout and stderr.

#include <fcntl.h>
#include <spawn.h>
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

// stdoutPath, when given, is where stdout goes instead (such as /dev/full),
// and out is then left empty.
inline ProgramResult runProgram(const std::string& path, const std::vector<std::string>& args,
                                const char* stdoutPath = nullptr) {
  char outName[] = "/tmp/balls-test-out-XXXXXX";
  char errName[] = "/tmp/balls-test-err-XXXXXX";
  const int outFd = mkstemp(outName);
  const int errFd = mkstemp(errName);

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
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);

  auto slurp = [](const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  result.out = slurp(outName);
  result.err = slurp(errName);
  close(outFd);
  close(errFd);
  unlink(outName);
  unlink(errName);
  return result;
}
