// CliSession: the program as the command line runs it. It builds the same objects
// as the dialog program, starts as the program does (configuration, roster files,
// the window's initial scan and membership pass), lets a command act, and saves
// both roster files at the end as closing the window does.
#ifndef ROSTERMILL_APP_CLI_CLI_SESSION_H_
#define ROSTERMILL_APP_CLI_CLI_SESSION_H_

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/cli/cli_commands.h"
#include "app/cli/command_syntax.h"
#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "operations/roster_context.h"
#include "operations/server_scan.h"
#include "platform/env.h"
#include "streams/zt_file_io.h"

namespace rm::cli {

// The window of the command line: status texts on standard output (none with
// --quiet), SIGINT and SIGTERM as close requests.
class CliWindow : public WindowServices {
 public:
  CliWindow(Env& env, RosterStore& store, bool quiet) : env_(env), store_(store), quiet_(quiet) {}
  bool PumpMessages() override { return PumpOneMessageInto(env_, store_); }
  void ShowStatus(const std::string& text) override;
  void RefreshLists() override {}
  bool NeedsTimeToShowStatus() const override { return false; }
  // On standard error, each text once in a run: the automatic mode meets the
  // same unreadable file in every cycle.
  void ReportProblem(const std::string& text) override;

 private:
  Env& env_;
  RosterStore& store_;
  bool quiet_;
  std::set<std::string> reported_;
};

class CliSession {
 public:
  // A session that writes nothing takes no lock, removes nothing and saves no
  // roster file: the commands that only show the roster.
  CliSession(Env& env, const CommonOptions& options, bool writes_nothing);

  // Start-up before the window would open: the folders (a folder given on the
  // command line must exist), the program folder's lock, the roster files. Fails,
  // with the reason, when the program cannot run; nothing has been written then.
  Status Open();
  // The window's initial sequence; returns the initial scan's result.
  ScanResult Start();
  // Saves both roster files; fails, with the reason, when one could not be
  // written.
  Status Finish();

  RosterContext& context() { return context_; }
  RosterStore& store() { return *store_; }

 private:
  Env& env_;
  CommonOptions options_;
  std::unique_ptr<RosterStore> store_;
  ZTFileIO io_;
  QUIL_HelperFuncs helpers_;
  CliWindow window_;
  RosterContext context_;
  std::unique_ptr<FileLock> lock_;
};

// What a command's work tells RunRosterCommand.
struct CommandOutcome {
  int exit_status = kExitOk;
  // False for a command that was refused before it changed anything: the
  // roster files are left as they were.
  bool save_roster = true;
};

// Runs a command on the roster: opens a session (one that writes nothing for a
// command that only shows), starts it as the program does, lets act do the
// command's work and returns its exit status, after saving both roster files
// unless the command only shows or act says not to. A failed save fails the
// command. A stop signal during the scan ends the command before act, unless
// act_when_stopped.
int RunRosterCommand(Env& env, const ParsedCommandLine& line, bool act_when_stopped,
                     const std::function<CommandOutcome(CliSession&, ScanResult)>& act);

// Exit statuses of a command that a stop signal ended, as a shell gives them
// to a program that the signal ended: 128 + the signal's number.
inline constexpr int kExitInterrupted = 130;  // SIGINT, Ctrl+C
inline constexpr int kExitTerminated = 143;   // SIGTERM
int StoppedStatus(Env& env);

}  // namespace rm::cli

#endif  // ROSTERMILL_APP_CLI_CLI_SESSION_H_
