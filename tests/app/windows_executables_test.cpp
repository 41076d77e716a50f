// Both Windows programs as a Windows 10 or 11 system sees them: a version
// resource with the program's version, and an application manifest that asks for
// the common controls of version 6, runs as the invoking user, names Windows 10
// and makes the windows scale themselves per monitor.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

#if !defined(RM_CLI_PROGRAM) || !defined(RM_GUI_PROGRAM) || !defined(RM_PROJECT_VERSION)
#error "the programs' paths and the project's version are given by the build"
#endif

// Wine maps the Unix root to drive Z:, so "/b/x.exe" becomes "Z:\b\x.exe". The wide string is
// built char by char, which is only correct for ASCII paths.
std::wstring WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;  // a Unix path under Wine
  std::replace(path.begin(), path.end(), '/', '\\');
  return std::wstring(path.begin(), path.end());
}

// Reads one string from the 040904B0 block of the version resource. Each failure comes back as
// bracketed text, so a failing EXPECT_EQ prints the reason.
std::string VersionValue(const std::wstring& program, const wchar_t* name) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(program.c_str(), &ignored);
  if (size == 0) return "<no version resource>";
  std::vector<unsigned char> info(size);
  if (!::GetFileVersionInfoW(program.c_str(), 0, size, info.data())) return "<unreadable>";
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!::VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0) {
    return "<missing>";
  }
  // The returned length includes the terminating null, so length - 1 leaves it out.
  const std::wstring text(value, length - 1);
  return std::string(text.begin(), text.end());  // ASCII
}

// Loads the program as a data file, so none of its code runs, and returns resource 1 of type 24
// (RT_MANIFEST). The text is cut at SizeofResource, since the resource need not end in a null.
std::string Manifest(const std::wstring& program) {
  HMODULE module = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return "<cannot be loaded>";
  std::string text = "<none>";
  if (HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    HGLOBAL loaded = ::LoadResource(module, resource);
    const char* bytes = static_cast<const char*>(::LockResource(loaded));
    if (bytes != nullptr) text.assign(bytes, ::SizeofResource(module, resource));
  }
  ::FreeLibrary(module);
  return text;
}

TEST(WindowsExecutablesTest, EachCarriesItsVersionAndManifest) {
  for (const char* path : {RM_CLI_PROGRAM, RM_GUI_PROGRAM}) {
    SCOPED_TRACE(path);
    const std::wstring program = WindowsPath(path);
    EXPECT_EQ(VersionValue(program, L"FileVersion"), RM_PROJECT_VERSION);
    EXPECT_EQ(VersionValue(program, L"ProductVersion"), RM_PROJECT_VERSION);
    EXPECT_EQ(VersionValue(program, L"ProductName"), "Rostermill");
    EXPECT_NE(VersionValue(program, L"FileDescription").find("Rostermill"), std::string::npos);
    const std::string manifest = Manifest(program);
    // One substring for each manifest property the file's opening comment lists. On failure the
    // whole manifest is printed.
    for (const char* part : {"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"", "level=\"asInvoker\"",
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "PerMonitorV2"}) {
      EXPECT_NE(manifest.find(part), std::string::npos) << part << " in\n" << manifest;
    }
  }
}

}  // namespace
