/*
 * Writes a file through one 4 MiB buffer and remembers any failure until Close reports it.
 */
#include "kvlgen/output.h"

namespace kvlgen {

namespace {
constexpr std::size_t kBufferBytes = std::size_t{4} << 20;
}

bool OutFile::Open(const std::string& path) {
  Close();
  path_ = path;
  size_ = 0;
  failed_ = false;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  buffer_.resize(kBufferBytes);
  // The stream uses this memory until fclose, so `buffer_` must not change while the file is open.
  std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
  return true;
}

void OutFile::Write(std::string_view bytes) {
  if (!file_) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  size_ += static_cast<long long>(bytes.size());
}

bool OutFile::Close() {
  if (!file_) return !failed_;
  // Closing flushes the buffer, so a write error may first show here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace kvlgen
