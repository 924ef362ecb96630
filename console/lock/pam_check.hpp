// The password check, through PAM: the service's file found where PAM
// reads it, then a conversation that starts only when the whole line is
// typed. Built without libpam, pam_built() is false and nothing here
// checks anything.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace talvenik {

constexpr std::string_view lock_service = "talvenik";

bool pam_built();

// Empty when PAM has a file for the service in one of its folders
// (/etc/pam.d, /usr/lib/pam.d; under pam_wrapper, PAM_WRAPPER_SERVICE_DIR);
// else what is missing and where the file must go.
std::string pam_service_missing();

// What PAM asks and says, answered by the lock.
class PamQuestions {
 public:
  // The answer to a prompt, in memory the caller wipes after the check;
  // nullopt gives up the conversation.
  virtual std::optional<std::span<const char>> answer(std::string_view prompt, bool echo) = 0;
  virtual void tell(std::string_view message, bool error) = 0;

 protected:
  ~PamQuestions() = default;
};

class PamCheck {
 public:
  PamCheck() = default;
  PamCheck(const PamCheck&) = delete;
  PamCheck& operator=(const PamCheck&) = delete;
  ~PamCheck();

  // Starts PAM for the user; false, with the reason, when it cannot.
  bool open(const std::string& user, std::string& error);
  // Authenticates, then refreshes the credentials; true when the password
  // (and whatever else the service asks) was right. Each check is a PAM
  // transaction of its own, ended before it returns, so that PAM's copy of
  // the password is wiped with it; a next one that cannot start fails.
  bool check(PamQuestions& questions);

  struct Handle;  // PAM's side, which its conversation reaches too

 private:
  bool start(std::string& error);

  Handle* handle_ = nullptr;
};

}  // namespace talvenik
