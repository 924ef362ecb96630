/*
 * Asks PAM whether the answers given for a user authenticate it, and finds out whether the lock's
 * service file is there. PamCheck::open starts a transaction that the first check uses up; later
 * checks start their own. While a check runs, PAM calls converse, which reaches the caller's
 * PamQuestions through the Handle both share. Built without PAM, opening fails with a message and
 * each check is refused.
 */
#include "console/lock/pam_check.hpp"

#include <unistd.h>
#include <cstdlib>
#include <cstring>

#ifdef TALVENIK_HAVE_PAM
#include <security/pam_appl.h>
#endif

namespace talvenik {

namespace {

constexpr std::string_view pam_folders[] = {"/etc/pam.d", "/usr/lib/pam.d"};

bool exists(const std::string& path) {
  return access(path.c_str(), R_OK) == 0;
}

}  // namespace

// Empty means the service was found. Under PAM_WRAPPER=1 with a service folder set, that folder
// alone decides; otherwise one readable file in either system folder is enough.
std::string pam_service_missing() {
  std::string service(lock_service);
  const char* wrapper = std::getenv("PAM_WRAPPER");
  const char* wrapped_folder = std::getenv("PAM_WRAPPER_SERVICE_DIR");
  if (wrapper && std::string_view(wrapper) == "1" && wrapped_folder) {
    std::string path = std::string(wrapped_folder) + "/" + service;
    return exists(path) ? "" : "the PAM service file " + path + " is missing";
  }
  for (std::string_view folder : pam_folders)
    if (exists(std::string(folder) + "/" + service)) return "";
  std::string message = "PAM has no service '" + service + "': /etc/pam.d/" + service +
                        " is missing (it holds \"@include common-auth\" on Debian)";
  const std::string installed = TALVENIK_PAM_SERVICE_FILE;
  if (installed != "/etc/pam.d/" + service)
    message += "; this build installs it as " + installed +
               ", where PAM does not look: copy it to /etc/pam.d/" + service;
  return message;
}

#ifdef TALVENIK_HAVE_PAM

bool pam_built() {
  return true;
}

struct PamCheck::Handle {
  std::string user;
  pam_handle_t* pam = nullptr;  // the transaction under way, if any
  pam_conv conversation{};
  PamQuestions* questions = nullptr;
};

namespace {

// PAM's conversation: each prompt answered by the lock, in a copy made
// now and freed (wiped first) by PAM.
int converse(int count, const pam_message** messages, pam_response** responses, void* data) {
  auto& handle = *static_cast<PamCheck::Handle*>(data);
  // The questions are set only while check runs, so a call at another time is refused.
  if (count <= 0 || !handle.questions) return PAM_CONV_ERR;
  // Zeroed, so that a message without an answer keeps a null resp, which the clean-up below can
  // tell from a copy.
  auto* replies = static_cast<pam_response*>(
      std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
  if (!replies) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    const pam_message& message = *messages[i];
    const std::string_view text = message.msg ? message.msg : "";
    switch (message.msg_style) {
      case PAM_PROMPT_ECHO_OFF:
      case PAM_PROMPT_ECHO_ON: {
        std::optional<std::span<const char>> answer =
            handle.questions->answer(text, message.msg_style == PAM_PROMPT_ECHO_ON);
        // No answer and no memory end alike. An empty answer is still an answer: a copy of one
        // byte, the terminator.
        char* copy = answer ? static_cast<char*>(std::malloc(answer->size() + 1)) : nullptr;
        if (!copy) {
          // On an error PAM does not take the replies, so the copies made so far are wiped and
          // freed here: at i = 2, those of 0 and 1.
          for (int j = 0; j < i; ++j)
            if (replies[j].resp) {
              explicit_bzero(replies[j].resp, std::strlen(replies[j].resp));
              std::free(replies[j].resp);
            }
          std::free(replies);
          return PAM_CONV_ERR;
        }
        std::memcpy(copy, answer->data(), answer->size());
        copy[answer->size()] = '\0';
        replies[i].resp = copy;
        break;
      }
      case PAM_ERROR_MSG:
      case PAM_TEXT_INFO:
        handle.questions->tell(text, message.msg_style == PAM_ERROR_MSG);
        break;
      default:
        break;
    }
  }
  *responses = replies;
  return PAM_SUCCESS;
}

// The frames PAM's modules used below the caller's may hold a copy of the
// password: written over once the check is done.
[[gnu::noinline]] void wipe_the_stack_below() {
  // The array reuses stack that PAM's calls have left; explicit_bzero is not optimized away though
  // nothing reads the array.
  char frames[64 * 1024];
  explicit_bzero(frames, sizeof frames);
}

}  // namespace

PamCheck::~PamCheck() {
  if (!handle_) return;
  if (handle_->pam) pam_end(handle_->pam, PAM_SUCCESS);
  delete handle_;
}

bool PamCheck::open(const std::string& user, std::string& error) {
  handle_ = new Handle;
  handle_->user = user;
  // PAM hands handle_ back to converse as data, so the Handle has to stay at this address while a
  // transaction is open.
  handle_->conversation = {converse, handle_};
  return start(error);
}

bool PamCheck::start(std::string& error) {
  const std::string service(lock_service);
  const int started =
      pam_start(service.c_str(), handle_->user.c_str(), &handle_->conversation, &handle_->pam);
  if (started != PAM_SUCCESS) {
    error = std::string("PAM cannot start: ") + pam_strerror(handle_->pam, started);
    // Null makes the next check try to start again, and keeps the destructor from ending what
    // never began.
    handle_->pam = nullptr;
    return false;
  }
  if (const char* tty = ttyname(STDIN_FILENO)) pam_set_item(handle_->pam, PAM_TTY, tty);
  return true;
}

bool PamCheck::check(PamQuestions& questions) {
  if (!handle_) return false;
  // A transaction that cannot start counts as a wrong answer; the reason is dropped.
  if (std::string error; !handle_->pam && !start(error)) return false;
  handle_->questions = &questions;
  const int authenticated = pam_authenticate(handle_->pam, 0);
  const bool right = authenticated == PAM_SUCCESS;
  // Screen lockers refresh what a long session may have let expire; the
  // lock opens on the password either way.
  if (right) pam_setcred(handle_->pam, PAM_REFRESH_CRED);
  handle_->questions = nullptr;
  // PAM keeps the password it was given until the transaction ends, which
  // wipes it: each try is a transaction of its own.
  pam_end(handle_->pam, authenticated);
  handle_->pam = nullptr;
  wipe_the_stack_below();
  return right;
}

#else

bool pam_built() {
  return false;
}

// Not created in this build, so there is nothing for the destructor to free.
struct PamCheck::Handle {};

PamCheck::~PamCheck() = default;

bool PamCheck::open(const std::string&, std::string& error) {
  error = "built without PAM";
  return false;
}

bool PamCheck::start(std::string& error) {
  error = "built without PAM";
  return false;
}

bool PamCheck::check(PamQuestions&) {
  return false;
}

#endif

}  // namespace talvenik
