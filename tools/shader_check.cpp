// Checks shader files at build time: each file gets the graphics layer's prelude put before
// it, exactly as the device does, and glslangValidator compiles the result.
//   shader_check <file>...   (stage from the name: ".vsh" vertex, ".psh" pixel)
// Messages name the file and its own line numbers; the status is 1 when any file fails.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "dx9_vb/shader_prelude.h"

extern char** environ;

namespace {

// Runs glslangValidator on path; its output, with path replaced by shown, goes to stdout.
bool Validate(const std::string& path, const char* stage, const std::string& shown) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::string tool = "glslangValidator";
  std::string s = "-S";
  std::string st = stage;
  char* argv[] = {tool.data(), s.data(), st.data(), const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, tool.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string output;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) output.append(buffer, std::size_t(n));
  close(pipeFds[0]);
  if (rc != 0) {
    std::fprintf(stderr, "shader_check: cannot run glslangValidator (package glslang-tools)\n");
    return false;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  for (std::size_t at = output.find(path); at != std::string::npos; at = output.find(path, at)) {
    output.replace(at, path.size(), shown);
    at += shown.size();
  }
  bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!ok) std::fputs(output.c_str(), stdout);
  return ok;
}

bool Check(const std::string& file) {
  bool vertex = file.find(".vsh") != std::string::npos;
  if (!vertex && file.find(".psh") == std::string::npos) {
    std::fprintf(stderr, "shader_check: %s: the name has neither .vsh nor .psh\n", file.c_str());
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "shader_check: %s: cannot be read\n", file.c_str());
    return false;
  }
  std::string text =
      dx9::ShaderPrelude(vertex ? dx9::ShaderStage::Vertex : dx9::ShaderStage::Pixel);
  text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  char path[] = "/tmp/tarvel-shader-check-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return false;
  bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  bool ok = written && Validate(path, vertex ? "vert" : "frag", file);
  unlink(path);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: shader_check <file.vsh|file.psh>...\n");
    return 2;
  }
  bool ok = true;
  for (int i = 1; i < argc; ++i) ok = Check(argv[i]) && ok;
  return ok ? 0 : 1;
}
