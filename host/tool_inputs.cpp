/*
 * Acquires the library, its entry point and the file in that order, and gives back what it already
 * holds when a later step fails. The caller's struct is emptied first and filled only at the end,
 * so after a failure it can still be passed to the closing function.
 */
#include "host/tool_inputs.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "host/file_type.h"

namespace host {

int ToolInputsOpen(const char* program, const char* library, const char* file, uint16_t file_type,
                   ToolInputs* inputs) {
  *inputs = ToolInputs{};
  void* loaded = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (loaded == nullptr) {
    std::fprintf(stderr, "%s: cannot load %s: %s\n", program, library, dlerror());
    return 2;
  }
  auto get_rtns = reinterpret_cast<VwGetRtnsFn>(dlsym(loaded, "VwGetRtns"));
  if (get_rtns == nullptr) {
    std::fprintf(stderr, "%s: no VwGetRtns in %s\n", program, library);
    dlclose(loaded);
    return 2;
  }
  DiskFile* disk = DiskFileOpen(file);
  if (disk == nullptr) {
    std::fprintf(stderr, "%s: cannot open %s\n", program, file);
    dlclose(loaded);
    return 2;
  }
  // A type given by the caller is used without looking at the content.
  if (file_type == 0) {
    std::string how;
    file_type = FileTypeIdentify(&disk->file, &how);
    if (file_type == kFileTypeUnknown) {
      std::fprintf(stderr, "%s: %s: file type not recognised (%s); give --type\n", program, file,
                   how.c_str());
      disk->file.close(&disk->file);
      dlclose(loaded);
      return 1;
    }
  }
  *inputs = ToolInputs{loaded, get_rtns, disk, file_type};
  return 0;
}

// Null members are skipped and the struct is emptied afterwards, so a second call does nothing.
void ToolInputsClose(ToolInputs* inputs) {
  if (inputs->disk != nullptr) inputs->disk->file.close(&inputs->disk->file);
  if (inputs->library != nullptr) dlclose(inputs->library);
  *inputs = ToolInputs{};
}

}  // namespace host
