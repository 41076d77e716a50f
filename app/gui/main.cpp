// Rostermill.exe: the dialog program. Builds the Windows Env and the Win32 dialog
// backend and runs CRostermillApp::InitInstance. Linked as a windowed program
// (-mwindows), so main receives the command line without a console:
//   Rostermill.exe [--program-dir DIR] [--accounts DIR]
#include <memory>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "platform/dialog/win32/win32_backend.h"
#include "platform/env.h"
#include "ui/arrow_bitmaps.h"
#include "ui/gui_options.h"
#include "ui/rostermill_app.h"

int main(int argc, char** argv) {
  std::unique_ptr<rm::Env> env = rm::CreatePlatformEnv();
  rm::AppOptions options;
  std::vector<std::string> args;
  const rm::Status arguments = rm::ProgramArguments(argc, argv, &args);
  if (!arguments.ok()) {
    env->ShowMessage(arguments.message());
    return 2;
  }
  std::string error;
  if (!rm::ParseGuiOptions(args, &options, &error)) {
    env->ShowMessage(error);
    return 2;
  }
  rm::Win32DialogBackend backend(rm::DrawArrowBitmap);
  rm::CRostermillApp app(*env, backend, options);
  app.InitInstance();
  return 0;
}
