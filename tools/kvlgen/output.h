// Files written through one large buffer each.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kvlgen {

class OutFile {
 public:
  OutFile() = default;
  ~OutFile() { Close(); }
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  // False when the file cannot be created.
  bool Open(const std::string& path);
  void Write(std::string_view bytes);
  // False when a write failed since the file was opened.
  bool Close();
  bool is_open() const { return file_ != nullptr; }
  long long size() const { return size_; }
  const std::string& path() const { return path_; }

 private:
  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::string path_;
  long long size_ = 0;
  bool failed_ = false;
};

}  // namespace kvlgen
