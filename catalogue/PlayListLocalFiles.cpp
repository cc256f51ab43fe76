// The play list's local files: the open dialog's file and dropped files.
#include <sys/stat.h>

#include <cstring>

#include "PlayListStore.h"
#include "RecordText.h"

namespace zavo {
namespace {

constexpr const char* kMediaExtensions[] = {"ts",  "mpeg", "avi", "asf",  "wmv", "wma",
                                            "mp4", "mov",  "3gp", "ogg",  "wav", "dts",
                                            "aac", "flv",  "mxf", "midi", "rmvb"};

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool PlayListStore::IsMediaExtension(const std::string& path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    const char* ext = path.c_str() + dot + 1;
    for (const char* known : kMediaExtensions)
        if (std::strcmp(ext, known) == 0)
            return true;
    return false;
}

PlayListEntry* PlayListStore::AddLocal(const std::string& path) {
    if (PlayListEntry* listed = FindVideoByUrl(path.c_str()))
        return listed;
    PlayItem item{};
    // The url keeps the file system's bytes; the title is the name as GBK.
    CopyText(item.url, path.c_str());
    std::size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    CopyGbkText(item.title, Utf8ToGbk(name.c_str()).c_str());
    item.islocal = 1;
    return InsertTop(NewVideo(item));
}

bool PlayListStore::AcceptsLocalPath(const std::string& path) {
    // A path the record cannot hold whole, or whose name GBK cannot write,
    // could never be found and opened again from the list.
    return IsRegularFile(path) && FitsField(path.c_str(), kRecordTextSize) &&
           Utf8FitsGbk(path.c_str());
}

bool PlayListStore::AddLocalFile(const std::string& path) {
    if (!AcceptsLocalPath(path))
        return false;
    ShowEverything(0);
    StartEntry(AddLocal(path));
    SavePlayList();
    return true;
}

bool PlayListStore::AddDroppedFiles(const std::vector<std::string>& paths) {
    std::vector<std::string> accepted;
    for (const std::string& p : paths) {
        if (IsMediaExtension(p) && AcceptsLocalPath(p))
            accepted.push_back(p);
    }
    if (accepted.empty())
        return false;
    ShowEverything(0);
    PlayListEntry* first = nullptr;
    for (const std::string& p : accepted) {
        PlayListEntry* e = AddLocal(p);
        if (first == nullptr)
            first = e;
    }
    // The first one's entry may have been found again under a later path.
    StartEntry(FindVideoByUrl(accepted.front().c_str()));
    SavePlayList();
    return first != nullptr;
}

}  // namespace zavo
