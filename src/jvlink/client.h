// The data-service client as the download program calls it. Every call can
// fail to be made at all (nullopt, or false for cancel); the result and the
// out-values then stay as they were.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kvl::jvlink {

class Client {
 public:
  virtual ~Client() = default;

  // 0 = initialised; any other value is a failure code.
  virtual std::optional<std::int32_t> JVInit(const std::string& softwareId) = 0;
  // Shows the client's own settings dialog; -1 = the settings failed.
  virtual std::optional<std::int32_t> SettingsDialog() = 0;
  // Opens a set-up download. Negative = failure code; otherwise readCount and
  // downloadCount are set.
  virtual std::optional<std::int32_t> JVOpen(std::string& dataKinds, std::string& fromTime, std::int32_t option,
                                             std::int32_t& readCount, std::int32_t& downloadCount,
                                             std::string& lastFileTimestamp) = 0;
  // Negative = failure code; otherwise the number of files downloaded so far.
  virtual std::optional<std::int32_t> Status() = 0;
  // > 0: buffer holds one record with its CR LF; 0: no more records; -1:
  // nothing this time, read again; -403: delete fileName and open again;
  // anything else is a failure code.
  virtual std::optional<std::int32_t> JVRead(std::string& buffer, std::int32_t& size, std::string& fileName) = 0;
  // Deletes a downloaded file by name; the result is not examined.
  virtual std::optional<std::int32_t> DeleteFile(std::string& fileName) = 0;
  // Stops the download; returns false when the call could not be made.
  virtual bool Cancel() = 0;
  virtual std::optional<std::int32_t> Close() = 0;

  // Where the client takes the data from, in words for the start form to
  // show; empty when it has nothing to say.
  virtual std::string SourceText() const { return {}; }
};

}  // namespace kvl::jvlink
