/*
 * Points TMPDIR and XDG_CONFIG_HOME into the fixture's folder; the constructor itself creates only
 * tmp.
 */
#include "services/services_fixture.hpp"

namespace talvenik::test {

ServicesFolder::ServicesFolder()
    : tmpdir_("TMPDIR", (folder_.path() / "tmp").string()),
      xdg_("XDG_CONFIG_HOME", (folder_.path() / "config").string()) {
  std::filesystem::create_directory(scratch_folder());
}

}  // namespace talvenik::test
