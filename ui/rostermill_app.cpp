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

  InitProgramFolders(*store, env_, options_.program_dir, options_.accounts);

  {
    DLG_Splash_Scrn splash(backend_);
    splash.DoModal();
  }

  CRostermillDlg main_window(backend_, *store, io, helpers, env_);
  LoadRosterAtStartup(main_window.context());
  main_window.m_BankCrc = store->BankCrc;
  main_window.DoModal();
  return false;
}

}  // namespace rm
