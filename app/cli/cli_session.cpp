/*
 * Runs the roster commands through the same start-up and close as the window program. CliWindow
 * stands in for the window: status lines go to standard output unless quiet, and each problem goes
 * to standard error once. CliSession's members are built in declaration order, and the later ones
 * refer to the earlier, so reordering them would hand out references to objects not yet built. A
 * command calls Open, then Start, then does its work, then Finish. RunRosterCommand keeps that
 * order and decides from the outcome whether Finish runs.
 */
#include "app/cli/cli_session.h"

#include <cstdio>

#include "app/cli/console_output.h"
#include "core/startup_config.h"
#include "operations/program_startup.h"

namespace rm::cli {

void CliWindow::ShowStatus(const std::string& text) {
  if (quiet_) return;
  Print("%s\n", text.c_str());
  // Flushed at once so each status line appears while the scan runs, also when standard output is
  // a pipe.
  std::fflush(stdout);
}

void CliWindow::ReportProblem(const std::string& text) {
  // insert reports false for a text already in reported_, and that text then prints nothing.
  if (!reported_.insert(text).second) return;
  PrintError("rostermill: %s\n", text.c_str());
  std::fflush(stderr);
}

CliSession::CliSession(Env& env, const CommonOptions& options, bool writes_nothing)
    : env_(env),
      options_(options),
      store_(MakeRosterStore()),
      io_(env),
      helpers_(*store_, io_),
      // A JSON document on standard output leaves no room for status lines.
      window_(env, *store_, options.quiet || options.json),
      context_{*store_, io_, helpers_, env, window_} {
  context_.writes_nothing = writes_nothing;
  context_.kept_backups = options.kept_backups;
}

Status CliSession::Open() {
  // The folders are set first; a failure returns before the program folder is opened and its lock
  // is taken into lock_.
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

int StoppedStatus(Env& env) {
  // Any signal other than an interrupt gives 143.
  return env.StopSignalReceived() == StopSignal::kInterrupt ? kExitInterrupted : kExitTerminated;
}

int RunRosterCommand(Env& env, const ParsedCommandLine& line, bool act_when_stopped,
                     const std::function<CommandOutcome(CliSession&, ScanResult)>& act) {
  const bool shows_only = line.command->shows_only;
  CliSession session(env, line.common, shows_only);
  Status opened = session.Open();
  if (!opened.ok()) return Fail(opened.message());
  const ScanResult scan = session.Start();
  CommandOutcome outcome;
  // A scan that stopped without a received signal still lets act run.
  if (scan == ScanResult::kStopped && env.StopSignalReceived() != StopSignal::kNone && !act_when_stopped) {
    if (!line.common.quiet) Print("Stopped during the scan; nothing was done.\n");
    outcome.exit_status = StoppedStatus(env);
  } else {
    outcome = act(session, scan);
  }
  const int status = outcome.exit_status;
  // After a stop during the scan, the default outcome still asks for a save, so a command that
  // writes still saves both roster files.
  if (shows_only || !outcome.save_roster) return status;
  Status saved = session.Finish();
  if (!saved.ok()) {
    const int failed = Fail("could not write the roster files: " + saved.message());
    // A failed save replaces only a success: a status that act already set, such as 1 or 130, is
    // kept, though the failed save is still reported.
    return status == kExitOk ? failed : status;
  }
  return status;
}

}  // namespace rm::cli
