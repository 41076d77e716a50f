/*
 * Creates the roster store, file I/O and helpers that last the whole run. It then sets up the
 * folders, shows the splash, opens the program folder through OpenProgramFolder (which hands back
 * a lock) and runs the main window modally.
 */
#include "ui/rostermill_app.h"

#include <memory>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "core/startup_config.h"
#include "operations/program_startup.h"
#include "streams/zt_file_io.h"
#include "ui/rostermill_dlg.h"
#include "ui/small_dialogs.h"

namespace rm {

bool CRostermillApp::InitInstance() {
  std::unique_ptr<RosterStore> store = MakeRosterStore();
  ZTFileIO io(env_);
  QUIL_HelperFuncs helpers(*store, io);

  Status folders = InitProgramFolders(*store, env_, options_.program_dir, options_.accounts);
  if (!folders.ok()) {
    env_.ShowMessage(folders.message());
    return false;
  }

  {
    // The splash closes and is destroyed before the main window is built.
    DLG_Splash_Scrn splash(backend_);
    splash.DoModal();
  }

  CRostermillDlg main_window(backend_, *store, io, helpers, env_);
  // Held until the window has closed and saved the roster files.
  std::unique_ptr<FileLock> lock;
  Status opened = OpenProgramFolder(main_window.context(), &lock);
  if (!opened.ok()) {
    env_.ShowMessage(opened.message());
    return false;
  }
  // Set before DoModal, so the window's first data exchange shows the loaded bank CRC.
  main_window.m_BankCrc = store->BankCrc;
  main_window.DoModal();
  // Always false, so the program ends once the main window has closed.
  return false;
}

}  // namespace rm
