#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace kvl::platform {

bool EndsInsideCharacter(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(bytes[i]))) {
      if (i + 1 == bytes.size()) return true;
      ++i;
    }
  }
  return false;
}

namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "iconv cannot convert %s to %s\n", from, to);
      std::abort();
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as possible; returns false at an invalid or incomplete
  // sequence, with `in` left at it.
  bool Run(std::string_view& in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      std::size_t srcLeft = in.size();
      char* dst = buffer;
      std::size_t dstLeft = sizeof buffer;
      const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      in.remove_prefix(in.size() - srcLeft);
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

// A conversion descriptor keeps state between calls: one per thread, since
// the window thread shows texts while a step converts its own.
std::string ToDisplay(std::string_view sjis) {
  static thread_local Converter converter("UTF-8", "CP932");
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  while (!converter.Run(sjis, out)) {
    out.append("\xEF\xBF\xBD");
    sjis.remove_prefix(1);
  }
  return out;
}

std::string Sjis(std::string_view utf8) {
  static thread_local Converter converter("CP932", "UTF-8");
  std::string out;
  if (!converter.Run(utf8, out)) {
    std::fprintf(stderr, "text has no code page 932 form\n");
    std::abort();
  }
  return out;
}

}  // namespace kvl::platform
