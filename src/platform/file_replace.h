// Writing a file the program owns without following what another may have planted at its name:
// the bytes go to a new file in the same folder, which is then renamed over the name.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// Writes the bytes to a new file beside path (created exclusively, never through a symbolic
// link) with that mode (less the umask), then renames it over path: a symbolic link or any
// other file at path is replaced, never written through, and readers see the old file or the
// new one, never a part. False when any step fails; the new file is then removed and path is
// left as it was.
bool ReplaceFile(const std::string& path, const void* data, std::size_t size, mode_t mode);

}  // namespace platform
