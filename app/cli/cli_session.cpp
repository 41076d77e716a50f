#include "app/cli/cli_session.h"

#include <cstdio>

#include "app/cli/console_output.h"
#include "core/startup_config.h"
#include "operations/program_startup.h"

namespace rm::cli {

void CliWindow::ShowStatus(const std::string& text) {
  if (quiet_ && text.rfind("Player #", 0) == 0) return;
  Print("%s\n", text.c_str());
  std::fflush(stdout);
}

void CliWindow::ReportProblem(const std::string& text) {
  if (!reported_.insert(text).second) return;
  PrintError("rostermill: %s\n", text.c_str());
  std::fflush(stderr);
}

CliSession::CliSession(Env& env, const CommonOptions& options)
    : env_(env),
      options_(options),
      store_(MakeRosterStore()),
      io_(env),
      helpers_(*store_, io_),
      window_(env, *store_, options.quiet),
      context_{*store_, io_, helpers_, env, window_} {}

Status CliSession::Open() {
  Status status = InitProgramFolders(*store_, env_, options_.program_dir, options_.accounts);
  if (!status.ok()) return status;
  return OpenProgramFolder(context_, &lock_);
}

ScanResult CliSession::Start() {
  // The command line has no first paint to wait for: its status line is shown
  // from the start.
  return RunInitialSequence(context_, true);
}

Status CliSession::Finish() { return SaveRosterOnClose(context_); }

}  // namespace rm::cli
