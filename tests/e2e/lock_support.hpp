// What the tests of talvenik --lock share: real PAM conversations through
// pam_wrapper, preloaded into the lock alone, with a service folder of the
// test's own whose pam_matrix module checks a password file (no root, no
// account, no change to /etc); and finding the lock among the processes.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "front_door.hpp"
#include "support/temp_files.hpp"

namespace talvenik::test {

inline const std::string password = "Tr0ub4dor&3";

std::string user_name();

// The service `talvenik` in a folder of its own, "other" denying, and the
// user's password in pam_matrix's file.
class PamService {
 public:
  // `extra_auth`: modules before the password's; `second_factor`: a second
  // question after it, whose answer is second_answer. Any user may read it
  // where they may enter `under`.
  explicit PamService(const std::string& extra_auth = "", bool second_factor = false,
                      const std::string& user = user_name(),
                      const std::filesystem::path& under = std::filesystem::temp_directory_path());
  // The service with `auth` alone for its authentication, such as a module
  // of the system's (pam_unix, which keeps the password it was given).
  struct Only {
    std::string auth;
  };
  explicit PamService(const Only& only);
  static constexpr std::string_view second_answer = "424242";
  // The settings that preload pam_wrapper with this folder, for `env`.
  std::vector<std::string> env() const;
  // Takes the service's file away: the lock then refuses to start.
  void remove_service_file() const;

 private:
  void write_files(const std::string& auth, const std::string& user);

  TempFolder folder_;
};

// The settings of env() as words of a shell's command line, each quoted.
std::string quoted_env(const PamService& pam);

// The tests that run the lock against pam_wrapper, in tmux: they skip where
// tmux or pam_wrapper is missing. pam_wrapper copies the services into
// /tmp/pam.X, X one letter a process, so ctest runs them in turn, and each
// holds a file lock against other runs on the machine.
class PamLockTest : public FrontDoor {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  int pam_wrapper_turn_ = -1;
};

bool shows(const std::string& screen, const std::string& text);
// The cells of a captured screen that hold something.
size_t drawn_cells(const std::string& screen);

// The lock among the processes under `ancestor`: the first talvenik, which
// the picture's process is a child of; 0 when there is none.
pid_t lock_under(pid_t ancestor);

}  // namespace talvenik::test
