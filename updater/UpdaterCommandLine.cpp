#include "UpdaterCommandLine.h"

#include <sys/stat.h>

#include <cstring>

#include "BoundedCopy.h"

namespace zavo {
namespace {

constexpr int kMaxArguments = 3;

}  // namespace

bool IsExistingFile(const char* path) {
    struct stat st {};
    return path != nullptr && *path != '\0' && ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

UpdaterCommandLine ParseUpdaterCommandLine(int argc, const char* const argv[]) {
    UpdaterCommandLine line;
    for (int i = 1; i < argc && i <= kMaxArguments; ++i) {
        const char* arg = argv[i];
        if (arg == nullptr) continue;
        if (std::strcmp(arg, "-prompt") == 0) {
            line.prompt = true;
        } else if (std::strcmp(arg, "-test_update") == 0) {
            line.testUpdate = true;
        } else if (std::strstr(arg, "http:") != nullptr || IsExistingFile(arg)) {
            CopyText(line.source, arg);
        }
    }
    return line;
}

}  // namespace zavo
