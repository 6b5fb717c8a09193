/*
 * Replaces dialogs, opener, trash, credentials and HTTP with in-process classes that a test fills
 * beforehand and inspects afterwards. Dialog answers are queues consumed from the front, one per
 * call, and an empty queue answers as if the user had cancelled. The opener and the trash append
 * each request to a public list, the credential store keeps its items in a map, and the HTTP
 * client refuses each request. The trash double is the one that touches the disk: it really
 * deletes what it is given.
 */
#pragma once
// Stand-ins for the platform services, for tests: they record what was asked and answer from
// preset values. Real file systems and loopback servers are used wherever they can run here.
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/credentials.hpp"
#include "platform/dialogs.hpp"
#include "platform/http.hpp"
#include "platform/opener.hpp"
#include "platform/trash.hpp"

namespace vorne::platform {

class PresetDialogs : public Dialogs {
 public:
  // One queue serves three methods, so its order must follow the order of calls under test. With
  // {"/a", nullopt}, pick_folder returns "/a", a following save_file returns nullopt as a cancel,
  // and a third call gets nullopt because the queue is empty.
  std::deque<std::optional<std::filesystem::path>> paths;  // answers for pick_folder/pick_file/save_file
  std::deque<std::vector<std::filesystem::path>> path_lists;
  std::deque<bool> confirmations;
  std::vector<std::string> asked;  // titles and texts, in order

  std::optional<std::filesystem::path> pick_folder(const std::string& title) override { return next_path(title); }
  std::optional<std::filesystem::path> pick_file(const std::string& title, const std::vector<FileFilter>&) override {
    return next_path(title);
  }
  // Draws from path_lists, not from `paths`, so choosing several files does not shift the
  // single-path answers.
  std::vector<std::filesystem::path> pick_files(const std::string& title, const std::vector<FileFilter>&) override {
    std::lock_guard lock(mutex_);
    asked.push_back(title);
    if (path_lists.empty()) return {};
    auto answer = path_lists.front();
    path_lists.pop_front();
    return answer;
  }
  std::optional<std::filesystem::path> save_file(const std::string& title, const std::string&,
                                                 const std::vector<FileFilter>&) override {
    return next_path(title);
  }
  void message(const std::string& text) override {
    std::lock_guard lock(mutex_);
    asked.push_back(text);
  }
  // Without a preset answer the question is declined, so a test has to opt in to whatever needs
  // consent.
  bool confirm(const std::string& text) override {
    std::lock_guard lock(mutex_);
    asked.push_back(text);
    if (confirmations.empty()) return false;
    bool answer = confirmations.front();
    confirmations.pop_front();
    return answer;
  }

 private:
  // The title is recorded before the queue is checked, so `asked` also shows calls that had no
  // preset answer.
  std::optional<std::filesystem::path> next_path(const std::string& title) {
    std::lock_guard lock(mutex_);
    asked.push_back(title);
    if (paths.empty()) return std::nullopt;
    auto answer = paths.front();
    paths.pop_front();
    return answer;
  }
  // Dialogs may be asked from worker threads, so each override holds this lock while it changes
  // the queues and `asked`. Direct access to the public fields takes no lock: fill them before the
  // work starts and read them once it is done.
  std::mutex mutex_;
};

class RecordingOpener : public Opener {
 public:
  std::vector<std::string> opened_urls;
  std::vector<std::filesystem::path> revealed;
  Result<void> open_url(const std::string& url) override {
    opened_urls.push_back(url);
    return {};
  }
  Result<void> reveal(const std::filesystem::path& item) override {
    revealed.push_back(item);
    return {};
  }
};

class RecordingTrash : public Trash {
 public:
  std::vector<std::filesystem::path> trashed;
  Result<void> move_to_trash(const std::filesystem::path& item) override {
    // Recorded before the removal, so an item whose removal fails is listed too.
    trashed.push_back(item);
    std::error_code ec;
    // Deletes a directory with its contents. A path that does not exist is no error for
    // remove_all, so it counts as trashed.
    std::filesystem::remove_all(item, ec);
    if (ec) return fail("Could not move item to Trash.");
    return {};
  }
};

class MemoryCredentialStore : public CredentialStore {
 public:
  std::map<std::pair<std::string, std::string>, std::string> items;
  Result<std::optional<std::string>> read(const std::string& service, const std::string& account) override {
    auto it = items.find({service, account});
    // A missing item is a success with an empty optional, as in the libsecret store.
    if (it == items.end()) return std::optional<std::string>{};
    return std::optional<std::string>{it->second};
  }
  Result<void> write(const std::string& service, const std::string& account, const std::string& secret) override {
    // Indexing inserts or overwrites, so a second write for the same pair replaces the secret.
    items[{service, account}] = secret;
    return {};
  }
  Result<void> erase(const std::string& service, const std::string& account) override {
    // Erasing an absent pair does nothing and still succeeds.
    items.erase({service, account});
    return {};
  }
};

// For tests that must not reach any network.
class OfflineHttpClient : public HttpClient {
 public:
  // The URL in the message shows which request a test let through.
  Result<HttpResponse> send(const HttpRequest& request, const HttpProgress&) override {
    return fail("No network in tests: " + request.url);
  }
};

}  // namespace vorne::platform
