// Bytes written before they are read: the buffer grows without filling
// what it adds. A std::string or std::vector sets every byte it adds, which
// costs as much again as the read or copy that overwrites it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace kvl::platform {

class ByteBuffer {
 public:
  // `size` bytes: the first ones as they were, up to the old size; the
  // others undetermined until written.
  void Resize(std::size_t size) {
    if (size > capacity_) {
      const std::size_t capacity = size < 2 * capacity_ ? 2 * capacity_ : size;
      auto grown = std::make_unique_for_overwrite<char[]>(capacity);
      if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
      bytes_ = std::move(grown);
      capacity_ = capacity;
    }
    size_ = size;
  }

  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace kvl::platform
