/*
 * Turns one recorded HTTP request into one run of a git child process and its output into a canned
 * answer. The call operator checks the authorization, run_backend builds the child's environment
 * and passes the bodies through two in-memory files, and from_cgi splits the result into status,
 * headers and body. Each call blocks until its child has ended. Nothing is kept between calls
 * except the project root and the expected header value, both set at construction. Failures along
 * the way come back as a 500 answer.
 */
#pragma once
// Serves git's smart HTTP protocol from the loopback server: each request is handed to
// `git http-backend` as a CGI request, and its CGI answer becomes the HTTP answer. Only requests
// carrying the expected Authorization header get through; the others are asked to authenticate.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "github_loopback_server.hpp"

extern char** environ;

namespace vorne::testing {

class GitHttpBackendBridge {
  // Closes on scope exit, so the early returns in run_backend release whichever files were opened.
  struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
      if (fd >= 0) ::close(fd);
    }
  };

 public:
  GitHttpBackendBridge(std::filesystem::path project_root, std::string expected_authorization)
      : project_root_(std::move(project_root)), expected_authorization_(std::move(expected_authorization)) {}

  CannedAnswer operator()(const SeenRequest& request) const {
    // Header names are looked up in lower case, and the whole value must match, scheme included.
    auto authorization = request.headers.find("authorization");
    if (authorization == request.headers.end() || authorization->second != expected_authorization_) {
      // The challenge matters: git usually asks without credentials first and repeats the request
      // with them after a 401.
      return CannedAnswer{401, "Unauthorized", "", {{"WWW-Authenticate", "Basic realm=\"git\""}}};
    }
    return run_backend(request);
  }

 private:
  CannedAnswer run_backend(const SeenRequest& request) const {
    std::string path = request.target, query;
    // For "/world.git/info/refs?service=git-upload-pack" the path becomes "/world.git/info/refs"
    // and the query "service=git-upload-pack". The query is copied out before the path is cut,
    // which would drop it.
    if (auto mark = path.find('?'); mark != std::string::npos) {
      query = path.substr(mark + 1);
      path.resize(mark);
    }
    auto header = [&](const char* name) {
      auto found = request.headers.find(name);
      return found == request.headers.end() ? std::string() : found->second;
    };
    // This is the child's entire environment apart from the two names added below.
    // GIT_HTTP_EXPORT_ALL serves repositories that lack the export marker file, and the two config
    // settings keep the machine's own git configuration out of the tests. The length is that of
    // the body held here, not a header's claim.
    std::vector<std::string> variables = {
        "GIT_PROJECT_ROOT=" + project_root_.string(),
        "GIT_HTTP_EXPORT_ALL=1",
        "GATEWAY_INTERFACE=CGI/1.1",
        "SERVER_PROTOCOL=HTTP/1.1",
        "REQUEST_METHOD=" + request.method,
        "PATH_INFO=" + path,
        "QUERY_STRING=" + query,
        "CONTENT_TYPE=" + header("content-type"),
        "CONTENT_LENGTH=" + std::to_string(request.body.size()),
        "REMOTE_ADDR=127.0.0.1",
        // The header was checked above; receive-pack is served only to a known user.
        "REMOTE_USER=x-access-token",
        "GIT_CONFIG_NOSYSTEM=1",
        "GIT_CONFIG_GLOBAL=/dev/null",
    };
    for (const char* inherited : {"PATH", "HOME"}) {
      if (const char* value = std::getenv(inherited)) variables.push_back(std::string(inherited) + "=" + value);
    }
    std::vector<char*> environment;
    // The pointers lead into the strings of variables, so that vector must not change until the
    // child is started. The list has to end with a null pointer.
    for (auto& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);

    // The request body waits in an anonymous file, so no pipe can fill up while git reads it.
    FileDescriptor input{::memfd_create("cgi-request", MFD_CLOEXEC)};
    // The answer goes to a file too, so the child can finish writing however long it is, and
    // waiting for it before reading cannot hang.
    FileDescriptor output{::memfd_create("cgi-answer", MFD_CLOEXEC)};
    if (input.fd < 0 || output.fd < 0) return failure("memfd_create failed");
    if (::write(input.fd, request.body.data(), request.body.size()) != static_cast<ssize_t>(request.body.size())) {
      return failure("could not buffer the request body");
    }
    ::lseek(input.fd, 0, SEEK_SET);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates on 0 and 1 survive the exec while the close-on-exec originals do not.
    // Duplicates share one file offset, which is why the input is rewound before the start and the
    // output again before it is read.
    posix_spawn_file_actions_adddup2(&actions, input.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, output.fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char git_name[] = "git", backend[] = "http-backend";
    char* arguments[] = {git_name, backend, nullptr};
    pid_t child = 0;
    // The result is an error number, not -1 with errno. The actions are destroyed before it is
    // looked at, so both outcomes release them.
    int spawned = ::posix_spawnp(&child, "git", &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return failure("could not start git http-backend");
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string cgi;
    ::lseek(output.fd, 0, SEEK_SET);
    char chunk[16384];
    for (ssize_t got; (got = ::read(output.fd, chunk, sizeof chunk)) > 0;) cgi.append(chunk, static_cast<size_t>(got));
    return from_cgi(cgi);
  }

  // "Status: 404 Not Found" and the other header lines, a blank line, the body.
  static CannedAnswer from_cgi(const std::string& cgi) {
    CannedAnswer answer;
    // Only the headers git sends should remain, not any that a fresh answer starts with.
    answer.headers.clear();
    // Either line ending is accepted. In "Status: 404 Not Found\r\n\r\nx" the header ends at 21
    // and the body starts at 25.
    size_t end = cgi.find("\r\n\r\n");
    size_t body_start = end == std::string::npos ? std::string::npos : end + 4;
    if (end == std::string::npos) {
      end = cgi.find("\n\n");
      body_start = end == std::string::npos ? std::string::npos : end + 2;
    }
    if (end == std::string::npos) return failure("git http-backend answered no CGI header");
    std::string head = cgi.substr(0, end);
    answer.body = cgi.substr(body_start);
    for (size_t at = 0; at < head.size();) {
      size_t line_end = head.find('\n', at);
      // The last header line has no line break left, because the cut was made before it; it runs
      // to the end and the next position ends the loop.
      if (line_end == std::string::npos) line_end = head.size();
      std::string line = head.substr(at, line_end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      at = line_end + 1;
      auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon), value = line.substr(line.find_first_not_of(' ', colon + 1));
      // Status is a CGI field, not an HTTP header, so it is not passed on as one. "404 Not Found"
      // gives 404 and "Not Found". Without this line the answer keeps its default status.
      if (name == "Status") {
        answer.status = std::stoi(value);
        answer.reason = value.substr(value.find(' ') + 1);
      } else {
        answer.headers.emplace_back(name, value);
      }
    }
    return answer;
  }

  // The reason travels in the body, so the client side of a failing test can show which step
  // broke.
  static CannedAnswer failure(const std::string& why) {
    return CannedAnswer{500, "Internal Server Error", why, {{"Content-Type", "text/plain"}}};
  }

  std::filesystem::path project_root_;
  std::string expected_authorization_;
};

}  // namespace vorne::testing
