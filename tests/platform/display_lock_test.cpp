// Claiming the display, each claim in a process of its own (a claim lasts for the life of its
// process): on X11 the screen's selection, which names of the display are one display whatever
// the environment says, what a second claim learns, and that the claim goes with its process;
// under Wayland the lock beside the compositor's socket, which a planted link makes fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/linux/display_lock.h"
#include "platform/session.h"
#include "support/unprivileged.h"
#include "support/xserver.h"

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

// Makes a claim in a child with env. Its outcome ("claimed", "held PID", "failed: WHY") is read
// back; with hold, the child keeps its claim until Release. With program, the child then starts
// it with the argument 60 and leaves it running, as a program the world started, and adds its
// pid to the outcome.
class Claimant {
 public:
  Claimant(const Env& env, bool hold, const std::function<platform::DisplayClaim()>& claim,
           const char* program = nullptr) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(out[0]);
      Apply(env);
      const platform::DisplayClaim c = claim();
      using Outcome = platform::DisplayClaim::Outcome;
      std::string text = c.outcome == Outcome::Claimed ? "claimed"
                         : c.outcome == Outcome::Held  ? "held " + std::to_string(c.holder)
                                                       : "failed: " + c.why;
      if (program != nullptr) {
        // The program's copies of the claimant's descriptors last until its exec, which
        // closes this pipe.
        int execed[2];
        if (pipe2(execed, O_CLOEXEC) != 0) _exit(2);
        const pid_t started = fork();
        if (started == 0) {
          close(out[1]);
          execl(program, program, "60", nullptr);
          _exit(127);
        }
        close(execed[1]);
        char byte = 0;
        if (read(execed[0], &byte, 1) != 0) _exit(2);
        text += " " + std::to_string(started);
      }
      if (write(out[1], text.data(), text.size()) < 0) _exit(2);
      close(out[1]);
      if (hold)
        for (;;) pause();
      _exit(0);
    }
    close(out[1]);
    char buffer[512] = {};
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

class DisplayClaim : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tarvel-claim-XXXXXX";
    root = mkdtemp(tmpl);
    for (const char* d : {"/run", "/other"}) {
      fs::create_directories(root + d);
      fs::permissions(root + d, fs::perms::owner_all, fs::perm_options::replace);
    }
  }
  void TearDown() override { fs::remove_all(root); }

  std::string root;
};

// The runtime folder unset, or another one, made a second world on the same display run
// beside the first: the display itself now says who runs there.
TEST_F(DisplayClaim, OnX11TheScreenSaysWhoHoldsItWhateverTheEnvironment) {
  testsupport::XServer x, other;
  ASSERT_TRUE(x.Ok() && other.Ok());
  const std::string n = x.Display().substr(1);
  const Env holder{{"DISPLAY", x.Display()}, {"XDG_RUNTIME_DIR", root + "/run"}};
  struct Case {
    const char* name;
    Env second;
    bool held;
  } cases[] = {
      {"SameDisplay", holder, true},
      {"ScreenAndUnixPrefix", {{"DISPLAY", "unix:" + n + ".0"}}, true},
      {"NoRuntimeFolder", {{"DISPLAY", x.Display()}, {"XDG_RUNTIME_DIR", ""}}, true},
      {"AnotherRuntimeFolder",
       {{"DISPLAY", x.Display()}, {"XDG_RUNTIME_DIR", root + "/other"}},
       true},
      {"AnotherDisplay", {{"DISPLAY", other.Display()}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Claimant first(holder, true, platform::ClaimDisplay);
    ASSERT_EQ(first.Result(), "claimed");
    {
      Claimant second(c.second, false, platform::ClaimDisplay);
      EXPECT_EQ(second.Result(), c.held ? "held " + std::to_string(first.Pid()) : "claimed");
    }
    // The claim goes with its process, however it ends.
    first.Release();
    Claimant after(c.second, false, platform::ClaimDisplay);
    EXPECT_EQ(after.Result(), "claimed");
  }
}

TEST_F(DisplayClaim, UnderWaylandTheLockBesideTheSocketLearnsTheHolderAndALinkFails) {
  const std::string socket = root + "/run/wayland-7";
  auto lock = [&] { return platform::LockBesideSocket(socket); };
  {
    Claimant first({}, true, lock);
    ASSERT_EQ(first.Result(), "claimed");
    struct stat st {};
    ASSERT_EQ(stat((socket + "-tarvel.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Claimant second({}, false, lock);
    EXPECT_EQ(second.Result(), "held " + std::to_string(first.Pid()));
  }
  EXPECT_EQ(Claimant({}, false, lock).Result(), "claimed");
  // A link planted at the lock's name is not followed, and the start does not run unguarded.
  fs::remove(socket + "-tarvel.lock");
  fs::create_symlink(root + "/victim", socket + "-tarvel.lock");
  const std::string result = Claimant({}, false, lock).Result();
  EXPECT_EQ(result.rfind("failed: " + socket + "-tarvel.lock: ", 0), 0u) << result;
  EXPECT_FALSE(fs::exists(root + "/victim"));
  EXPECT_EQ(Claimant({}, false, [] { return platform::LockBesideSocket(""); }).Result(),
            "failed: the compositor's socket has no path");
  // Nor is another user's file there.
  fs::remove(socket + "-tarvel.lock");
  std::ofstream(socket + "-tarvel.lock") << "1\n";
  if (testsupport::GiveToOtherUser(socket + "-tarvel.lock")) {
    EXPECT_EQ(Claimant({}, false, lock).Result(),
              "failed: " + socket + "-tarvel.lock is not a file of the user's");
  }
}

// A program the world started keeps no claim on the display once the world has ended.
TEST_F(DisplayClaim, AProgramTheHolderStartedKeepsNoClaimAfterIt) {
  testsupport::XServer x;
  ASSERT_TRUE(x.Ok());
  const std::string socket = root + "/run/wayland-7";
  struct Case {
    const char* name;
    Env env;
    std::function<platform::DisplayClaim()> claim;
  } cases[] = {
      {"X11", {{"DISPLAY", x.Display()}}, platform::ClaimDisplay},
      {"Wayland", {}, [&] { return platform::LockBesideSocket(socket); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pid_t program = -1;
    {
      Claimant holder(c.env, true, c.claim, "/bin/sleep");
      ASSERT_EQ(holder.Result().rfind("claimed ", 0), 0u) << holder.Result();
      program = std::stoi(holder.Result().substr(8));
    }
    EXPECT_EQ(Claimant(c.env, false, c.claim).Result(), "claimed");
    kill(program, SIGKILL);
  }
}

}  // namespace
