#include "PushLayout.h"

#include <vector>

namespace zavo {
namespace {

constexpr int kRowHeight = 15;
constexpr int kFlagStartX = 67;
constexpr int kFlagWidth = 29;
constexpr int kFlagAdvance = 21;  // the next flag element starts this far right
constexpr int kRightEdge = 310;

const char* const kWhiteSpace = " \t\r\n\v\f";

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(kWhiteSpace);
    if (first == std::string::npos)
        return "";
    const size_t last = s.find_last_not_of(kWhiteSpace);
    return s.substr(first, last - first + 1);
}

// The byte offsets where UTF-8 characters begin.
std::vector<size_t> CharacterStarts(const std::string& s) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    }
    return starts;
}

PushRect Rect(int left, int top, int right, int bottom) { return PushRect{left, top, right, bottom}; }

}  // namespace

std::string SpacedCategory(const std::string& utf8) {
    const std::vector<size_t> starts = CharacterStarts(utf8);
    if (starts.size() != 2)
        return utf8;
    return utf8.substr(0, starts[1]) + "  " + utf8.substr(starts[1]);
}

std::pair<std::string, std::string> SplitPushDesc(const std::string& utf8) {
    const std::string desc = Trim(utf8);
    const size_t slash = desc.find('/');
    if (slash == std::string::npos)
        return {desc, ""};
    return {Trim(desc.substr(0, slash)), Trim(desc.substr(slash + 1))};
}

PushView InitialPushView() {
    PushView v;
    v.rects[kPushBackground] = Rect(0, 0, kPushWidth, kPushHeight);
    v.rects[kPushClose] = Rect(285, 4, 309, 23);
    v.rects[kPushHeading] = Rect(87, 13, 180, 28);
    v.rects[kPushPicture] = Rect(12, 49, 125, 134);
    v.rects[kPushTitle] = Rect(135, 57, kRightEdge, 72);
    v.rects[kPushDescFirst] = Rect(135, 90, kRightEdge, 107);
    v.rects[kPushDescSecond] = Rect(135, 113, kRightEdge, 130);
    v.texts[kPushHeading] = "今日推荐";
    for (int r = 0; r < kPushRows; ++r) v.texts[PushRowElement(r, kPushRowCategory)] = "电视剧";
    return v;
}

PushView BuildPushView(const PushContent& content) {
    PushView v = InitialPushView();
    const int count = content.count < 0 ? 0 : (content.count > kPushMaxItems ? kPushMaxItems
                                                                              : content.count);
    if (count == 0)
        return v;
    const PushItem& top = content.items[0];
    v.picture = top.pic;
    v.texts[kPushTitle] = top.title;
    const auto [first, second] = SplitPushDesc(top.desc);
    v.texts[kPushDescFirst] = first;
    v.texts[kPushDescSecond] = second;
    for (int e : {kPushDescFirst, kPushDescSecond}) {
        if (v.texts[e].empty())
            v.rects[e].right = v.rects[e].left;
    }

    v.filledRows = count - 1;
    for (int r = 0; r < v.filledRows; ++r) {
        const PushItem& item = content.items[r + 1];
        const int y = PushRowTop(r);
        v.texts[PushRowElement(r, kPushRowCategory)] = SpacedCategory(item.catName);
        v.texts[PushRowElement(r, kPushRowBar)] = "|";
        const std::string flag = item.flag;
        if (flag.find("新") != std::string::npos)
            v.texts[PushRowElement(r, kPushRowFlagNew)] = flag;
        else if (flag.find("热") != std::string::npos)
            v.texts[PushRowElement(r, kPushRowFlagHot)] = flag;
        else if (!flag.empty())
            v.texts[PushRowElement(r, kPushRowFlagOther)] = flag;
        v.texts[PushRowElement(r, kPushRowDesc)] = item.desc;

        v.rects[PushRowElement(r, kPushRowCategory)] = Rect(13, y, 57, y + kRowHeight);
        v.rects[PushRowElement(r, kPushRowBar)] = Rect(57, y, 67, y + kRowHeight);
        int x = kFlagStartX;
        for (int c : {kPushRowFlagNew, kPushRowFlagHot, kPushRowFlagOther}) {
            const int e = PushRowElement(r, c);
            if (v.texts[e].empty()) {
                v.rects[e] = Rect(x, y, x, y + kRowHeight);
            } else {
                v.rects[e] = Rect(x, y, x + kFlagWidth, y + kRowHeight);
                x += kFlagAdvance;
            }
        }
        const int desc = PushRowElement(r, kPushRowDesc);
        v.rects[desc] = Rect(x, y, v.texts[desc].empty() ? x : kRightEdge, y + kRowHeight);
    }
    return v;
}

int PushItemAt(const PushView& view, int x, int y) {
    for (int e : {kPushPicture, kPushTitle, kPushDescFirst, kPushDescSecond}) {
        if (view.rects[e].Contains(x, y))
            return 0;
    }
    for (int r = 0; r < view.filledRows; ++r) {
        if (view.rects[PushRowElement(r, kPushRowDesc)].Contains(x, y))
            return r + 1;
    }
    return -1;
}

}  // namespace zavo
