// A client for tests that plays a script: each operation answers from its own
// queue, in order, and falls back to a default when its queue is empty. A
// step with no result stands for a call that cannot be made: the out-values
// then stay as they were. Every call is logged.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "jvlink/client.h"

namespace kvl::testing {

class ScriptedClient : public jvlink::Client {
 public:
  using Code = std::optional<std::int32_t>;

  struct Open {
    Code result = 0;
    std::int32_t readCount = 0;
    std::int32_t downloadCount = 0;
    std::string lastFileTimestamp = {};
  };
  struct Read {
    Code result;
    std::string record = {};  // placed in the buffer when result > 0
    std::string fileName = {};
  };

  // A read that delivers `record` from `fileName`.
  static Read Record(std::string record, std::string fileName = "F1") {
    const auto size = static_cast<std::int32_t>(record.size());
    return Read{size, std::move(record), std::move(fileName)};
  }
  static Read Result(Code result, std::string fileName = "F1") { return Read{result, {}, std::move(fileName)}; }

  std::deque<Code> init, settings, status, deletes, closes;
  std::deque<Open> opens;
  std::deque<Read> reads;
  std::deque<bool> cancels;
  // Answers once a queue is empty: success, the download complete, the end
  // of the data.
  Code defaultStatus;  // unset: the last open's download count
  Code defaultRead = 0;

  // "JVInit(UNKNOWN)", "JVOpen(TOKU...,20230101000000,3)", "Status", "JVRead",
  // "DeleteFile(name)", "Cancel", "Close", "SettingsDialog".
  std::vector<std::string> calls;
  // The buffer and size the first read was given.
  std::size_t firstReadBufferSize = 0;
  std::int32_t firstReadSize = 0;
  bool firstReadBufferAllNul = false;

  Code JVInit(const std::string& softwareId) override {
    calls.push_back("JVInit(" + softwareId + ")");
    return Take(init, 0);
  }
  Code SettingsDialog() override {
    calls.push_back("SettingsDialog");
    return Take(settings, 0);
  }
  Code JVOpen(std::string& dataKinds, std::string& fromTime, std::int32_t option, std::int32_t& readCount,
              std::int32_t& downloadCount, std::string& lastFileTimestamp) override {
    calls.push_back("JVOpen(" + dataKinds + "," + fromTime + "," + std::to_string(option) + ")");
    Open o = opens.empty() ? Open{} : opens.front();
    if (!opens.empty()) opens.pop_front();
    if (!o.result) return std::nullopt;
    readCount = o.readCount;
    downloadCount = o.downloadCount;
    lastFileTimestamp = o.lastFileTimestamp;
    lastDownloadCount_ = o.downloadCount;
    return o.result;
  }
  Code Status() override {
    calls.push_back("Status");
    return Take(status, defaultStatus ? defaultStatus : Code(lastDownloadCount_));
  }
  Code JVRead(std::string& buffer, std::int32_t& size, std::string& fileName) override {
    if (std::count(calls.begin(), calls.end(), "JVRead") == 0) {
      firstReadBufferSize = buffer.size();
      firstReadSize = size;
      firstReadBufferAllNul = buffer.find_first_not_of('\0') == std::string::npos;
    }
    calls.push_back("JVRead");
    Read r = reads.empty() ? Read{defaultRead} : reads.front();
    if (!reads.empty()) reads.pop_front();
    if (!r.result) return std::nullopt;
    if (*r.result > 0) buffer = r.record;
    fileName = r.fileName;
    return r.result;
  }
  Code DeleteFile(std::string& fileName) override {
    calls.push_back("DeleteFile(" + fileName + ")");
    return Take(deletes, 0);
  }
  bool Cancel() override {
    calls.push_back("Cancel");
    if (cancels.empty()) return true;
    const bool made = cancels.front();
    cancels.pop_front();
    return made;
  }
  Code Close() override {
    calls.push_back("Close");
    return Take(closes, 0);
  }

  std::size_t Count(const std::string& call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }

 private:
  static Code Take(std::deque<Code>& queue, Code fallback) {
    if (queue.empty()) return fallback;
    Code c = queue.front();
    queue.pop_front();
    return c;
  }
  std::int32_t lastDownloadCount_ = 0;
};

}  // namespace kvl::testing
