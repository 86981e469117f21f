// Window class and executable directory of the sibling programs.
#include "sibling_common.h"

#include <gtk/gtk.h>

#include <filesystem>

namespace sibling {

void SetWindowClass() {
  gdk_set_program_class("Tarvel");
}

std::string ExecutableDir() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace sibling
