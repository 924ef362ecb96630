#include "console/services/services_fixture.hpp"

#include <sched.h>
#include <sys/mount.h>

namespace talvenik::test {

ServicesFolder::ServicesFolder()
    : tmpdir_("TMPDIR", (folder_.path() / "tmp").string()),
      xdg_("XDG_CONFIG_HOME", (folder_.path() / "config").string()) {
  std::filesystem::create_directory(scratch_folder());
}

bool mount_private_tmpfs(const std::string& folder, const std::string& options) {
  // Private first, so that nothing mounted here reaches the rest of the system.
  return unshare(CLONE_NEWNS) == 0 &&
         mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("talvenik-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

}  // namespace talvenik::test
