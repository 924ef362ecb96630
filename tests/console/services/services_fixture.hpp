// The folder the tests of the run-time services work in: a temporary folder
// that also serves as TMPDIR and drive C.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/scoped_env.hpp"
#include "support/temp_files.hpp"

namespace talvenik::test {

// A fresh folder with "tmp" (set as TMPDIR) and "config" (set as
// XDG_CONFIG_HOME, so drive C is config/talvenik) inside it; the variables
// come back and the folder goes with the object.
class ServicesFolder {
 public:
  ServicesFolder();

  std::string file(std::string_view name) const { return folder_.file(name); }
  const std::filesystem::path& path() const { return folder_.path(); }
  std::filesystem::path scratch_folder() const { return path() / "tmp"; }
  std::filesystem::path drive_c() const { return path() / "config" / "talvenik"; }
  bool scratch_folder_empty() const { return std::filesystem::is_empty(scratch_folder()); }

 private:
  TempFolder folder_;
  ScopedEnv tmpdir_, xdg_;
};

// For a child process only: puts it in a mount namespace of its own and
// mounts a tmpfs at `folder` with the mount `options` ("size=64k", "ro").
// False when the system does not allow it (it needs root).
bool mount_private_tmpfs(const std::string& folder, const std::string& options);

}  // namespace talvenik::test
