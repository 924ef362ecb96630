/*
 * Builds the PAM setup the lock is tested against and hands it over as environment settings, so
 * the system's own PAM configuration stays untouched. A PamService writes its service and password
 * files once, in its constructor; env() then points pam_wrapper at that folder, which must outlive
 * the lock that reads it. PamLockTest takes a machine-wide file lock before each test and drops it
 * afterwards. The remaining functions read captured screens and walk /proc.
 */
#include "lock_support.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>

#include "support/need_tool.hpp"

namespace talvenik::test {

namespace {

bool pam_wrapper_installed() {
  return std::string(TALVENIK_PAM_WRAPPER_LIBRARY) != "" &&
         std::string(TALVENIK_PAM_WRAPPER_MODULES) != "";
}

// pam_wrapper's folders /tmp/pam.X that no running process owns: a lock
// killed as it started leaves one whose pid file is empty, on which every
// later pam_wrapper prints an error to the terminal instead of reusing it.
// Called with the machine-wide turn held, when no pam_wrapper of these tests
// runs.
void remove_stale_pam_wrapper_folders() {
  for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
    const std::string name = entry.path().filename().string();
    // Four characters of "pam." and one more make 5: "pam.A" is looked at, "pam.conf" is not.
    if (name.size() != 5 || !name.starts_with("pam.") || !entry.is_directory()) continue;
    std::ifstream pid_file(entry.path() / "pid");
    long pid = 0;
    // Signal 0 only asks whether the process exists, and EPERM means it does, under another user.
    // An empty pid file fails the read, so its folder goes. Without pid > 0, a 0 would ask about
    // the caller's own process group and keep the folder.
    if (pid_file >> pid && pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
      continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace

std::string user_name() {
  const passwd* account = getpwuid(getuid());
  return account ? account->pw_name : "";
}

// extra_auth is put straight in front of the next "auth" line, so it must end in a newline when it
// isn't empty.
PamService::PamService(const std::string& extra_auth, bool second_factor, const std::string& user,
                       const std::filesystem::path& under)
    : folder_(under) {
  const std::string modules = TALVENIK_PAM_WRAPPER_MODULES;
  std::string auth = extra_auth + "auth required " + modules +
                     "/pam_matrix.so passdb=" + folder_.file("passdb") + "\n";
  if (second_factor)
    auth +=
        "auth required " + modules + "/pam_matrix.so passdb=" + folder_.file("second") + " echo\n";
  write_files(auth, user);
}

PamService::PamService(const Only& only) : folder_(std::filesystem::temp_directory_path()) {
  write_files(only.auth, user_name());
}

void PamService::write_files(const std::string& auth, const std::string& user) {
  // Mode 0755, so that a lock running as another user can enter the folder.
  std::filesystem::permissions(
      folder_.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                          std::filesystem::perms::others_exec);
  // The account step reads passdb even when Only replaces the authentication, so that file is
  // needed in both forms.
  const std::string matrix =
      std::string(TALVENIK_PAM_WRAPPER_MODULES) + "/pam_matrix.so passdb=" + folder_.file("passdb");
  write_file(folder_.file("talvenik"), auth + "account required " + matrix + "\n");
  // PAM falls back on "other" for a service without a file; denying there keeps that from
  // unlocking anything.
  write_file(folder_.file("other"), "auth required pam_deny.so\n");
  // The last field is the service's name and has to match the file "talvenik" above.
  write_file(folder_.file("passdb"), user + ":" + password + ":talvenik\n");
  write_file(folder_.file("second"), user + ":" + std::string(second_answer) + ":talvenik\n");
}

std::vector<std::string> PamService::env() const {
  return {"LD_PRELOAD=" + std::string(TALVENIK_PAM_WRAPPER_LIBRARY), "PAM_WRAPPER=1",
          "PAM_WRAPPER_SERVICE_DIR=" + folder_.path().string()};
}

void PamService::remove_service_file() const {
  std::filesystem::remove(folder_.file("talvenik"));
}

std::string quoted_env(const PamService& pam) {
  std::string words;
  // Gives 'A=1' 'B=2'; a setting must hold no single quote itself, which would end its word early.
  for (const std::string& setting : pam.env())
    words += (words.empty() ? "'" : " '") + setting + "'";
  return words;
}

void PamLockTest::SetUp() {
  FrontDoor::SetUp();
  // The skips come before the turn is taken, so a skipped test leaves pam_wrapper_turn_ at -1 and
  // TearDown closes nothing.
  if (tool_missing(find_tool("tmux"), "tmux")) GTEST_SKIP() << "needs the package tmux";
  if (lacking(pam_wrapper_installed(), "the package libpam-wrapper"))
    GTEST_SKIP() << "needs the package libpam-wrapper";
#ifdef TALVENIK_SANITIZED
  // The sanitizer build registers none of them (tests/e2e/CMakeLists.txt).
  GTEST_SKIP() << "pam_wrapper loads PAM with RTLD_DEEPBIND, which AddressSanitizer cannot run: "
                  "the lock's PAM tests run in the plain build";
#endif
  // Not inherited: a tmux server a test starts may outlive it, and would
  // hold the turn for every run on the machine.
  pam_wrapper_turn_ =
      open("/tmp/talvenik-tests-pam_wrapper.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(pam_wrapper_turn_, 0);
  // Waits until the current holder closes its descriptor. Removing folders before this could
  // delete that of a pam_wrapper just starting, whose pid file is still empty.
  ASSERT_EQ(flock(pam_wrapper_turn_, LOCK_EX), 0);
  remove_stale_pam_wrapper_folders();
}

void PamLockTest::TearDown() {
  if (pam_wrapper_turn_ >= 0) close(pam_wrapper_turn_);
}

bool shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

size_t drawn_cells(const std::string& screen) {
  size_t drawn = 0;
  // Counts a UTF-8 character once by passing over its continuation bytes (10xxxxxx): e2 94 8c adds
  // 1, not 3.
  for (size_t i = 0; i < screen.size(); ++i)
    drawn += screen[i] != ' ' && screen[i] != '\n' && (screen[i] & 0xc0) != 0x80;
  return drawn;
}

pid_t lock_under(pid_t ancestor) {
  std::ifstream children("/proc/" + std::to_string(ancestor) + "/task/" + std::to_string(ancestor) +
                         "/children");
  for (pid_t child; children >> child;) {
    std::ifstream cmdline("/proc/" + std::to_string(child) + "/cmdline");
    std::string program;
    // Arguments in cmdline end in NUL, so this reads argv[0] alone. A process that has gone
    // meanwhile gives an empty string and doesn't match.
    std::getline(cmdline, program, '\0');
    if (program == front_door()) return child;
    if (pid_t found = lock_under(child)) return found;
  }
  return 0;
}

}  // namespace talvenik::test
