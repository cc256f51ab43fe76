// Arbitrary bytes as the daily push's document: the items it gives, what the window would
// show of them and the picture names they lead to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CatalogueFuzz.h"
#include "PushLayout.h"
#include "PushLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = zavo::fuzz::InputFile(data, size);
    zavo::PushContent content;
    if (!zavo::ReadPushDocument(path, &content))
        return 0;
    if (content.count < 1 || content.count > zavo::kPushMaxItems)
        std::abort();
    for (const zavo::PushItem& item : content.items) {
        zavo::fuzz::CheckTerminated(item.url);
        zavo::fuzz::CheckTerminated(item.pic);
        zavo::fuzz::CheckTerminated(item.title);
        zavo::fuzz::CheckTerminated(item.catName);
        zavo::fuzz::CheckTerminated(item.desc);
        zavo::fuzz::CheckTerminated(item.flag);
        // A picture name is a plain file name of the cache folder, or none.
        const std::string name = zavo::PushPictureName(item.pic);
        if (name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos)
            std::abort();
    }
    const zavo::PushView view = zavo::BuildPushView(content);
    if (view.filledRows != content.count - 1)
        std::abort();
    for (const zavo::PushRect& r : view.rects) {
        if (r.right < r.left || r.bottom < r.top || r.right > zavo::kPushWidth ||
            r.bottom > zavo::kPushHeight)
            std::abort();
    }
    return 0;
}
