// The real command-line program run over a fresh copy of the example server:
// its outputs and exit status, and which files a command changed (Linux).
#ifndef ROSTERMILL_TESTS_APP_EXAMPLE_SERVER_COPY_H_
#define ROSTERMILL_TESTS_APP_EXAMPLE_SERVER_COPY_H_

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace rm::test {

namespace fs = std::filesystem;

struct Outcome {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// Runs the program with args; collects both outputs.
inline Outcome RunProgram(const std::vector<std::string>& args) {
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(err_pipe[0]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(RM_CLI_PROGRAM));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(RM_CLI_PROGRAM, argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  Outcome outcome;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  int open_pipes = 2;
  while (open_pipes > 0 && poll(fds, 2, -1) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

// The content of every file below folder, by path relative to base; the lock
// file is left out (any run that writes holds it).
inline void Snapshot(const fs::path& base, std::map<std::string, std::string>* files) {
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    if (!entry.is_regular_file() || entry.path().filename() == "rostermill.lock") continue;
    (*files)[fs::relative(entry.path(), base).generic_string()] = ReadBytes(entry.path().string());
  }
}

// A fresh copy of the example server and the program's example configuration.
class ExampleServerCopy {
 public:
  ExampleServerCopy() {
    fs::copy(RM_EXAMPLES_DIR "/program", dir_.File("program"), fs::copy_options::recursive);
    fs::copy(RM_EXAMPLES_DIR "/server", dir_.File("server"), fs::copy_options::recursive);
    fs::create_directory(dir_.File("empty"));
  }

  // {program}, {server} and {empty} in text become the folders' paths.
  std::string Expand(std::string text) const {
    for (const char* name : {"program", "server", "empty"}) {
      const std::string key = std::string("{") + name + "}";
      for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key)) {
        text.replace(at, key.size(), dir_.File(name));
      }
    }
    return text;
  }

  // Runs the program over the copy: the program folder given as
  // --program-dir=DIR, the accounts as --accounts DIR (both forms in every run).
  Outcome Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--program-dir=" + dir_.File("program"), "--accounts", dir_.File("server")};
    for (const std::string& arg : args) all.push_back(Expand(arg));
    return RunProgram(all);
  }

  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    Snapshot(dir_.path(), &files);
    return files;
  }

  // The files that differ between two snapshots (added, removed or changed).
  static std::set<std::string> Changed(const std::map<std::string, std::string>& before,
                                       const std::map<std::string, std::string>& after) {
    std::set<std::string> changed;
    for (const auto& [path, bytes] : after) {
      auto old = before.find(path);
      if (old == before.end() || old->second != bytes) changed.insert(path);
    }
    for (const auto& [path, bytes] : before) {
      if (after.count(path) == 0) changed.insert(path);
    }
    return changed;
  }

  std::string ClanList() const { return ReadBytes(dir_.File("program/ClanList.bin")); }
  std::string PlayerList() const { return ReadBytes(dir_.File("program/PlyrList.bin")); }

  TempDir dir_;
};

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_APP_EXAMPLE_SERVER_COPY_H_
