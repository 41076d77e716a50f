/*
 * On Windows, reads the arguments from the wide command line and converts each to the system code
 * page, stopping at the first that fails; elsewhere copies argv after the program's name.
 */
#include "platform/command_line.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include "platform/win32_text.h"
#endif

namespace rm {

Status ProgramArguments(int argc, char** argv, std::vector<std::string>* arguments) {
  arguments->clear();
#ifdef _WIN32
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return Status(Status::Code::kIOError, "the command line cannot be read");
  Status status;
  for (int i = 1; i < count && status.ok(); ++i) {
    std::string argument;
    if (!WideToSystemText(wide[i], &argument)) {
      status = Status(Status::Code::kInvalidPath, NotInSystemCodePage("The argument", wide[i]));
    }
    arguments->push_back(std::move(argument));
  }
  ::LocalFree(wide);
  // The failing argument was still pushed, empty; clearing leaves the caller no partial list.
  if (!status.ok()) arguments->clear();
  return status;
#else
  arguments->assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  return Status::Ok();
#endif
}

}  // namespace rm
