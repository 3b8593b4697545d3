// The compound-file reader against an independent one over the corpus of
// real files: for every compound file under XL_CORPUS_DIR, the streams we
// list (name and exact size, at any depth) and the bytes we read must be
// those that `gsf list` and `gsf cat` give. gsf runs without a shell
// (fork and execvp), so file names with spaces or quotes pass as they are.
//
// Skips when the corpus folder is absent or gsf (Debian libgsf-bin) is not
// on PATH; CI installs it, so there the comparison runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/cfb.h"
#include "host/disk_file.h"

namespace {

namespace fs = std::filesystem;

bool GsfOnPath() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string dirs = path;
  std::size_t from = 0;
  while (from <= dirs.size()) {
    const std::size_t to = std::min(dirs.find(':', from), dirs.size());
    const std::string dir = dirs.substr(from, to - from);
    if (!dir.empty() && access((dir + "/gsf").c_str(), X_OK) == 0) return true;
    from = to + 1;
  }
  return false;
}

// Runs gsf with `args`, its standard output into `out`; true when it exits 0.
// `warned`, when given, tells whether gsf wrote anything to standard error
// (it warns about every damaged structure it steps over); that text goes to
// a temporary file under /tmp, removed again.
bool RunGsf(const std::vector<std::string>& args, std::string* out, bool* warned = nullptr) {
  out->clear();
  char err_name[] = "/tmp/xl_gsf_err_XXXXXX";
  const int err = mkstemp(err_name);
  if (err < 0) return false;
  unlink(err_name);  // the descriptor keeps it until we close it
  int fds[2];
  if (pipe(fds) != 0) {
    close(err);
    return false;
  }
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    close(err);
    return false;
  }
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    close(err);
    std::vector<std::string> copies = args;
    copies.insert(copies.begin(), "gsf");
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("gsf", argv.data());
    _exit(127);
  }
  close(fds[1]);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    out->append(buffer, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  const bool waited = waitpid(child, &status, 0) == child;
  if (warned != nullptr) *warned = lseek(err, 0, SEEK_END) > 0;
  close(err);
  return waited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct GsfStream {
  std::string path;  // "storage/stream"
  std::string leaf;  // "stream"
  uint64_t size;
};

// Parses `gsf list` lines: "f  [date time]  SIZE PATH"; storages ("d") are skipped.
std::vector<GsfStream> ParseList(const std::string& text) {
  std::vector<GsfStream> streams;
  std::size_t at = text.find('\n');  // the first line names the file
  while (at != std::string::npos && at + 1 < text.size()) {
    const std::size_t begin = at + 1;
    at = text.find('\n', begin);
    const std::string line =
        text.substr(begin, (at == std::string::npos ? text.size() : at) - begin);
    if (line.size() < 3 || line[0] != 'f' || line[1] != ' ') continue;
    // The size is the first token made of digits only; the path follows one space.
    std::size_t p = 1;
    for (;;) {
      while (p < line.size() && line[p] == ' ') ++p;
      const std::size_t end = std::min(line.find(' ', p), line.size());
      const std::string token = line.substr(p, end - p);
      if (token.empty()) break;
      if (std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        GsfStream s;
        s.size = std::stoull(token);
        s.path = end < line.size() ? line.substr(end + 1) : "";
        const std::size_t slash = s.path.rfind('/');
        s.leaf = slash == std::string::npos ? s.path : s.path.substr(slash + 1);
        streams.push_back(s);
        break;
      }
      p = end;
    }
  }
  return streams;
}

// How one compound file compares.
struct Verdict {
  std::string differs;             // empty: no disagreement
  std::vector<std::string> notes;  // tolerated differences on a file gsf found damaged
};

std::string Describe(const std::vector<std::pair<std::string, uint64_t>>& list) {
  std::string text;
  for (const auto& [name, size] : list) text += " " + name + ":" + std::to_string(size);
  return text;
}

bool SameBytes(const std::vector<uint8_t>& ours, const std::string& theirs) {
  return ours.size() == theirs.size() &&
         std::equal(ours.begin(), ours.end(), theirs.begin(),
                    [](uint8_t x, char y) { return x == static_cast<uint8_t>(y); });
}

// A file gsf reads without a warning must list the same streams (name and
// size, at any depth) with the same bytes. On a file gsf warns about, gsf
// drops the entries it cannot use and everything below them in the tree,
// while we list every stream entry: there each of gsf's streams must be in
// our list, and our extra entries are noted. A stream gsf lists but cannot
// cat must fail for us too, or is noted.
Verdict CompareFile(const fs::path& file, const std::vector<uint8_t>& bytes,
                    const std::vector<GsfStream>& theirs, bool damaged) {
  Verdict v;
  host::CfbFile cfb;
  host::CfbProblem problem;
  const host::CfbStatus status = host::CfbOpen(bytes, &cfb, &problem);
  if (status != host::CfbStatus::kOk) {
    v.differs = "we refuse (" + std::to_string(static_cast<int>(status)) + " " + problem.what +
                " expected " + std::to_string(problem.expected) + " found " +
                std::to_string(problem.found) + ")";
    return v;
  }
  const std::vector<host::CfbStreamInfo> ours = host::CfbListStreams(cfb);
  std::multimap<std::pair<std::string, uint64_t>, uint32_t> by_name;
  std::vector<std::pair<std::string, uint64_t>> a, b;
  for (const host::CfbStreamInfo& s : ours) {
    by_name.emplace(std::make_pair(s.name, s.size), s.entry);
    a.emplace_back(s.name, s.size);
  }
  for (const GsfStream& s : theirs) b.emplace_back(s.leaf, s.size);
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  if (a != b) {
    const bool subset = std::includes(a.begin(), a.end(), b.begin(), b.end());
    if (!damaged || !subset) {
      v.differs = "stream lists differ: ours" + Describe(a) + " / gsf" + Describe(b);
      return v;
    }
    std::vector<std::pair<std::string, uint64_t>> extra;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(extra));
    v.notes.push_back("damaged; we also list" + Describe(extra));
  }
  for (const GsfStream& s : theirs) {
    std::string expected;
    const bool catted =
        RunGsf({"cat", file.string(), s.path}, &expected) && expected.size() == s.size;
    bool matched = false, any_read = false;
    const auto [first, end] = by_name.equal_range(std::make_pair(s.leaf, s.size));
    for (auto it = first; it != end && !matched; ++it) {
      std::vector<uint8_t> got;
      if (host::CfbReadStream(cfb, it->second, &got) != host::CfbStatus::kOk) continue;
      any_read = true;
      matched = catted && SameBytes(got, expected);
    }
    if (!catted) {
      if (any_read) v.notes.push_back(s.path + ": gsf cannot read it, we can");
      continue;  // neither of us reads it: agreed
    }
    if (!matched) {
      v.differs = s.path + (any_read ? ": bytes differ" : ": we cannot read it");
      return v;
    }
  }
  return v;
}

TEST(CfbCorpus, StreamsAndBytesAgreeWithGsf) {
  const fs::path corpus = XL_CORPUS_DIR;
  std::error_code error;
  if (!fs::is_directory(corpus, error)) GTEST_SKIP() << "no corpus at " << corpus;
  if (!GsfOnPath()) GTEST_SKIP() << "gsf not on PATH (Debian package libgsf-bin)";

  std::vector<fs::path> files;
  for (const auto& item : fs::recursive_directory_iterator(corpus, error))
    if (item.is_regular_file(error)) files.push_back(item.path());
  std::sort(files.begin(), files.end());

  int compared = 0, agreeing = 0, both_refuse = 0, plain = 0;
  std::vector<std::string> differing, notes;
  for (const fs::path& file : files) {
    std::vector<uint8_t> bytes;
    if (!host::ReadWholeFile(file.c_str(), &bytes)) continue;
    if (!host::CfbHasSignature(bytes)) {  // zip, plain BIFF, text: not compound files
      ++plain;
      continue;
    }
    std::string listing;
    bool warned = false;
    const bool listed = RunGsf({"list", file.string()}, &listing, &warned);
    if (!listed) {
      // gsf refuses it: we should too, or it is noted.
      host::CfbFile cfb;
      if (host::CfbOpen(bytes, &cfb) == host::CfbStatus::kOk)
        notes.push_back(file.string() + ": gsf refuses it, we open it");
      else
        ++both_refuse;
      continue;
    }
    ++compared;
    const Verdict v = CompareFile(file, bytes, ParseList(listing), warned);
    if (!v.differs.empty()) {
      differing.push_back(file.string() + ": " + v.differs);
      continue;
    }
    ++agreeing;
    for (const std::string& n : v.notes) notes.push_back(file.string() + ": " + n);
  }
  std::printf(
      "compound files compared %d, agreeing %d, differing %zu; refused by both %d; "
      "notes %zu; not compound files %d\n",
      compared, agreeing, differing.size(), both_refuse, notes.size(), plain);
  for (const std::string& n : notes) std::printf("note: %s\n", n.c_str());
  for (const std::string& d : differing) ADD_FAILURE() << d;
  EXPECT_GT(compared, 0);
}

}  // namespace
