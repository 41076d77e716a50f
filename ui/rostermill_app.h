// CRostermillApp: the dialog program's start-up. InitInstance works out the
// program and accounts folders, shows the splash screen, loads the configuration
// and roster files, and runs the main window; it returns false, so the program
// ends when the main window closes.
#ifndef ROSTERMILL_UI_ROSTERMILL_APP_H_
#define ROSTERMILL_UI_ROSTERMILL_APP_H_

#include <string>

#include "platform/dialog/dialog_backend.h"
#include "platform/env.h"

namespace rm {

struct AppOptions {
  std::string program_dir;  // empty: the current folder
  std::string accounts;     // empty: the accounts folder below the documents folder
};

class CRostermillApp {
 public:
  CRostermillApp(Env& env, DialogBackend& backend, AppOptions options = {})
      : env_(env), backend_(backend), options_(std::move(options)) {}

  // Runs the whole program: folders, splash, the program folder's lock and the
  // loaders, main window. A folder given that is not one, a program folder that
  // another instance holds, or a roster file that cannot be read ends it after a
  // message, before anything is written. Returns false.
  bool InitInstance();

 private:
  Env& env_;
  DialogBackend& backend_;
  AppOptions options_;
};

}  // namespace rm

#endif  // ROSTERMILL_UI_ROSTERMILL_APP_H_
