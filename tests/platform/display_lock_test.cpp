// The display's lock with real files, each claim in a process of its own (a claim lasts for
// the life of its process): where the lock lies, which display names are one display, and what
// a second claim learns.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/session.h"

namespace {

namespace fs = std::filesystem;

using Env = std::map<std::string, std::string>;  // an empty value unsets the variable

void Apply(const Env& env) {
  for (const auto& [name, value] : env)
    if (value.empty())
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
}

// Claims the display in a child with env. The result ("free" or the holder's pid) is read back;
// with hold, the child keeps its claim until Release.
class Claimant {
 public:
  Claimant(const Env& env, bool hold) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(out[0]);
      Apply(env);
      const std::optional<long> holder = platform::ClaimDisplay();
      const std::string text = holder ? std::to_string(*holder) : "free";
      if (write(out[1], text.data(), text.size()) < 0) _exit(2);
      close(out[1]);
      if (hold)
        for (;;) pause();
      _exit(0);
    }
    close(out[1]);
    char buffer[32] = {};
    const ssize_t n = read(out[0], buffer, sizeof buffer - 1);
    close(out[0]);
    result_ = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
  }
  ~Claimant() { Release(); }
  Claimant(const Claimant&) = delete;
  Claimant& operator=(const Claimant&) = delete;

  void Release() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t Pid() const { return pid_; }
  const std::string& Result() const { return result_; }

 private:
  pid_t pid_ = -1;
  std::string result_;
};

class DisplayLock : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvel-lock-XXXXXX";
    root = mkdtemp(tmpl);
    runtime = root + "/run";
    cache = root + "/cache";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  }
  void TearDown() override { fs::remove_all(root); }

  std::string Host() const {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return host;
  }

  std::string root, runtime, cache;
};

TEST_F(DisplayLock, SecondClaimOnTheSameDisplayLearnsTheHolderUntilItEnds) {
  struct Case {
    const char* name;
    Env holder, second;
    bool shared;            // the second claim finds the first holding the display
    std::string lockFile;   // where the first claim's lock lies
    bool rootOpen = false;  // the folder named as the runtime folder is open to everyone
  } cases[] = {
      {"SameDisplayInTheRuntimeFolder",
       {{"DISPLAY", ":7"}, {"XDG_RUNTIME_DIR", runtime}},
       {{"DISPLAY", ":7"}, {"XDG_RUNTIME_DIR", runtime}},
       true,
       runtime + "/tarvel-display-_7.lock"},
      {"ScreenAndUnixPrefixNameTheSameDisplay",
       {{"DISPLAY", ":7.0"}, {"XDG_RUNTIME_DIR", runtime}},
       {{"DISPLAY", "unix:7"}, {"XDG_RUNTIME_DIR", runtime}},
       true,
       runtime + "/tarvel-display-_7.lock"},
      {"AnotherDisplay",
       {{"DISPLAY", ":7"}, {"XDG_RUNTIME_DIR", runtime}},
       {{"DISPLAY", ":8"}, {"XDG_RUNTIME_DIR", runtime}},
       false,
       runtime + "/tarvel-display-_7.lock"},
      {"NoRuntimeFolderUsesTheCacheWithTheHostsName",
       {{"DISPLAY", ":7"}, {"XDG_RUNTIME_DIR", ""}, {"XDG_CACHE_HOME", cache}},
       {{"DISPLAY", ":7"}, {"XDG_RUNTIME_DIR", ""}, {"XDG_CACHE_HOME", cache}},
       true,
       cache + "/tarvel/display-" + Host() + "-_7.lock"},
      {"RuntimeFolderOpenToOthersIsNotUsed",
       {{"DISPLAY", ":7"}, {"XDG_RUNTIME_DIR", root}, {"XDG_CACHE_HOME", cache}},
       {{"DISPLAY", ":7"}, {"XDG_RUNTIME_DIR", ""}, {"XDG_CACHE_HOME", cache}},
       true,
       cache + "/tarvel/display-" + Host() + "-_7.lock",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.rootOpen) fs::permissions(root, fs::perms::all, fs::perm_options::replace);
    Claimant first(c.holder, true);
    ASSERT_EQ(first.Result(), "free");
    EXPECT_TRUE(fs::is_regular_file(c.lockFile));
    struct stat st {};
    ASSERT_EQ(stat(c.lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
      Claimant second(c.second, false);
      EXPECT_EQ(second.Result(), c.shared ? std::to_string(first.Pid()) : "free");
    }
    // The lock goes with its process, however it ends.
    first.Release();
    Claimant after(c.second, false);
    EXPECT_EQ(after.Result(), "free");
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::replace);
    fs::remove_all(cache);
    for (const auto& e : fs::directory_iterator(runtime)) fs::remove(e.path());
  }
}

// A link planted at the lock's name is not followed: no guard, and a line says why.
TEST_F(DisplayLock, ALinkAtTheLocksNameIsNotFollowed) {
  const std::string victim = root + "/victim";
  fs::create_symlink(victim, runtime + "/tarvel-display-_7.lock");
  testing::internal::CaptureStderr();
  Claimant claim({{"DISPLAY", ":7"}, {"XDG_RUNTIME_DIR", runtime}}, false);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(claim.Result(), "free");
  EXPECT_FALSE(fs::exists(victim));
  EXPECT_NE(said.find("tarvel: no guard against a second start on this display"), std::string::npos)
      << said;
}

}  // namespace
