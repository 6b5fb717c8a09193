#pragma once
// A file served by the asset scheme: judged by the object actually opened (not by a path that can
// change between the check and the read), then read in bounded pieces, never whole into memory.
#include <gio/gio.h>

#include <cstdint>
#include <filesystem>
#include <utility>

#include "base/result.hpp"
#include "config/asset_scope.hpp"

namespace vorne::host {

class AssetFile;
Result<AssetFile> open_judged(const config::AssetScope& scope, const std::filesystem::path& path);

// An open regular file inside the scope. Owns its descriptor.
class AssetFile {
 public:
  AssetFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~AssetFile();
  AssetFile(AssetFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}
  AssetFile& operator=(AssetFile&&) = delete;
  AssetFile(const AssetFile&) = delete;

  std::uint64_t size() const { return size_; }
  // A stream of `length` bytes from `first`; it takes the descriptor over.
  GInputStream* take_stream(std::uint64_t first, std::uint64_t length);

 private:
  friend Result<AssetFile> open_judged(const config::AssetScope& scope, const std::filesystem::path& path);
  int fd_;
  std::uint64_t size_;
};

inline constexpr const char* kOutsideScopeText = "The file is outside the allowed folders.";

// The requested absolute path: allowed by the scope, then opened.
Result<AssetFile> open_asset(const config::AssetScope& scope, const std::filesystem::path& requested);

// Opens `path` (already judged) without following a link in its last part and without blocking,
// and accepts it only when the object opened is a regular file whose real location the scope
// allows: a folder on the way swapped for a link after the check cannot serve a file from outside.
Result<AssetFile> open_judged(const config::AssetScope& scope, const std::filesystem::path& path);

}  // namespace vorne::host
