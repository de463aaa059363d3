// The benchmark's plain references and its measuring helpers, with no code of
// the system in them: what a plain program that only creates, or only reads,
// a step's files takes on T threads, the disk's write rate, and one command's
// time, processor use and memory.
//
//   plain_io write THREADS ROOT LIST   creates the files of LIST ("SIZE PATH"
//                                      lines) under ROOT; bytes of no meaning
//   plain_io read THREADS ROOT LIST    opens and reads the files of LIST
//                                      ("PATH" lines) under ROOT to their end
//   plain_io disk FILE MIB             writes MIB MiB to FILE, flushes them to
//                                      the disk, removes FILE
//   plain_io run OUT COMMAND...        runs COMMAND, writes its figures to OUT
//   plain_io changed ROOT MARKER       the files under ROOT changed after
//                                      MARKER was: "c SIZE PATH" for a file
//                                      made after it, "w SIZE PATH" otherwise
//
// write, read and disk print "SECONDS FILES BYTES"; the clock runs from the
// first file to the last, so reading LIST, making the folders (which a step
// finds made) and opening them are not counted. run writes "WALL USER SYS
// PEAK_KB MINOR_FAULTS MAJOR_FAULTS" (seconds, kilobytes) and exits with
// COMMAND's status. PATH is relative to ROOT.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kChunk = std::size_t{1} << 20;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "plain_io: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct File {
  int folder = -1;  // an index into FileSet::folders
  std::string name;
  std::size_t size = 0;
};

struct FileSet {
  std::vector<int> folders;
  std::vector<File> files;
  std::size_t bytes = 0;
};

// Each folder of the list opened once, as a program that resolves its
// folders once does; made first when `make` (the writer's target is empty).
FileSet LoadList(const std::string& root, const std::string& list, bool sized, bool make) {
  std::ifstream in(list);
  if (!in) Fail("cannot read " + list);
  FileSet set;
  std::map<std::string, int> index;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    File file;
    std::string path = line;
    if (sized) {
      const std::size_t space = line.find(' ');
      if (space == std::string::npos) {
        errno = EINVAL;
        Fail("no size in the line '" + line + "' of " + list);
      }
      file.size = std::strtoull(line.c_str(), nullptr, 10);
      path = line.substr(space + 1);
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    file.name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto [at, added] = index.try_emplace(folder, static_cast<int>(set.folders.size()));
    if (added) {
      const std::string full = folder.empty() ? root : root + "/" + folder;
      std::error_code ignored;
      if (make) std::filesystem::create_directories(full, ignored);
      const int fd = open(full.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (fd < 0) Fail("cannot open the folder " + full);
      set.folders.push_back(fd);
    }
    file.folder = at->second;
    set.bytes += file.size;
    set.files.push_back(std::move(file));
  }
  return set;
}

// Runs work(i) for every file on `threads` threads, each taking the next
// file not yet taken; the larger files go first so no thread is left with
// one at the end. Returns the seconds from the first file to the last.
template <typename Work>
double OnThreads(unsigned threads, FileSet& set, Work work) {
  std::stable_partition(set.files.begin(), set.files.end(), [](const File& f) { return f.size > kChunk; });
  std::atomic<std::size_t> next{0};
  const auto start = Clock::now();
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      std::vector<char> buffer(kChunk, 'x');
      for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < set.files.size();) {
        work(set.files[i], buffer);
      }
    });
  }
  for (auto& thread : pool) thread.join();
  return Seconds(start);
}

void WriteAll(int fd, const char* data, std::size_t size, const std::string& name) {
  while (size > 0) {
    const ssize_t n = write(fd, data, std::min(size, kChunk));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write " + name);
    }
    size -= static_cast<std::size_t>(n);
  }
}

unsigned Threads(const char* text) {
  const long n = std::strtol(text, nullptr, 10);
  if (n < 1 || n > 1024) {
    errno = EINVAL;
    Fail(std::string("a thread count from 1 to 1024, not ") + text);
  }
  return static_cast<unsigned>(n);
}

int Write(unsigned threads, const std::string& root, const std::string& list) {
  FileSet set = LoadList(root, list, true, true);
  const double seconds = OnThreads(threads, set, [&](const File& file, std::vector<char>& buffer) {
    const int fd = openat(set.folders[file.folder], file.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot create " + file.name);
    for (std::size_t left = file.size; left > 0;) {
      const std::size_t n = std::min(left, buffer.size());
      WriteAll(fd, buffer.data(), n, file.name);
      left -= n;
    }
    if (close(fd) != 0) Fail("cannot close " + file.name);
  });
  std::printf("%.6f %zu %zu\n", seconds, set.files.size(), set.bytes);
  return 0;
}

int Read(unsigned threads, const std::string& root, const std::string& list) {
  FileSet set = LoadList(root, list, false, false);
  std::atomic<std::size_t> bytes{0};
  const double seconds = OnThreads(threads, set, [&](const File& file, std::vector<char>& buffer) {
    const int fd = openat(set.folders[file.folder], file.name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open " + file.name);
    std::size_t got = 0;
    for (;;) {
      const ssize_t n = read(fd, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail("cannot read " + file.name);
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
    }
    close(fd);
    bytes.fetch_add(got, std::memory_order_relaxed);
  });
  std::printf("%.6f %zu %zu\n", seconds, set.files.size(), bytes.load());
  return 0;
}

int Disk(const std::string& path, const char* mib) {
  const std::size_t total = std::strtoull(mib, nullptr, 10) * kChunk;
  std::vector<char> buffer(kChunk, 'x');
  const auto start = Clock::now();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot create " + path);
  for (std::size_t left = total; left > 0; left -= kChunk) WriteAll(fd, buffer.data(), kChunk, path);
  if (fdatasync(fd) != 0) Fail("cannot flush " + path);
  close(fd);
  const double seconds = Seconds(start);
  unlink(path.c_str());
  std::printf("%.6f 1 %zu\n", seconds, total);
  return 0;
}

double TimeOf(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

int Run(const std::string& out, char** command) {
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child < 0) Fail("cannot start a process");
  if (child == 0) {
    execvp(command[0], command);
    std::fprintf(stderr, "plain_io: cannot run %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) Fail("cannot wait for the command");
  }
  const double wall = Seconds(start);
  FILE* figures = std::fopen(out.c_str(), "w");
  if (figures == nullptr) Fail("cannot write " + out);
  std::fprintf(figures, "%.6f %.6f %.6f %ld %ld %ld\n", wall, TimeOf(usage.ru_utime), TimeOf(usage.ru_stime),
               usage.ru_maxrss, usage.ru_minflt, usage.ru_majflt);
  std::fclose(figures);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

long long Nanoseconds(const statx_timestamp& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

// One folder of Changed's walk; `path` is the folder relative to the root,
// empty or ending in '/'.
void ChangedIn(int folder, const std::string& path, long long after) {
  const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open the folder " + path);
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) Fail("cannot list " + path);
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct statx st{};
    if (statx(fd, entry->d_name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_BTIME, &st) != 0) {
      continue;  // removed while listed
    }
    if (S_ISDIR(st.stx_mode)) {
      const int sub = openat(fd, entry->d_name, O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (sub < 0) Fail("cannot open the folder " + path + name);
      ChangedIn(sub, path + name + "/", after);
      close(sub);
    } else if (S_ISREG(st.stx_mode) && Nanoseconds(st.stx_mtime) > after) {
      const bool made = (st.stx_mask & STATX_BTIME) != 0 && Nanoseconds(st.stx_btime) > after;
      std::printf("%c %llu %s%s\n", made ? 'c' : 'w', static_cast<unsigned long long>(st.stx_size), path.c_str(),
                  name.c_str());
    }
  }
  closedir(dir);
}

int Changed(const std::string& root, const std::string& marker) {
  struct statx st{};
  if (statx(AT_FDCWD, marker.c_str(), 0, STATX_MTIME, &st) != 0) Fail("cannot look at " + marker);
  const int fd = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open the folder " + root);
  ChangedIn(fd, "", Nanoseconds(st.stx_mtime));
  return 0;
}

int Usage() {
  std::fputs(
      "usage: plain_io write THREADS ROOT LIST | read THREADS ROOT LIST | disk FILE MIB | run OUT COMMAND... |"
      " changed ROOT MARKER\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string word = argv[1];
  if (word == "write" && argc == 5) return Write(Threads(argv[2]), argv[3], argv[4]);
  if (word == "read" && argc == 5) return Read(Threads(argv[2]), argv[3], argv[4]);
  if (word == "disk" && argc == 4) return Disk(argv[2], argv[3]);
  if (word == "run" && argc >= 4) return Run(argv[2], argv + 3);
  if (word == "changed" && argc == 4) return Changed(argv[2], argv[3]);
  return Usage();
}
