// The live tab with 500 channels (now and next in one document, 500 cached 96 x 96
// pictures) at 898 x 535, beside a plain QListWidget of the same rows (icon, title, now,
// next) filled from the same file through TinyXML-2, in the same run:
//   load    ReadCategory + first paint    vs  TinyXML-2 + QListWidget + first paint
//   wheel   50 wheel steps, each repainted vs  the same on the list
//   memory  resident growth after loading  vs  the same for the list (each in a child run)
// Prints the median of each and the ratio ours / reference (goal <= 1.5).
// Run: build/bench/bench_live_guide [rounds]
#include <tinyxml2.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CDlgLiveTelecase.h"
#include "CMorvaneHttp.h"
#include "Folders.h"
#include "ProgramEnvironment.h"

namespace {

constexpr int kChannels = 500;
constexpr int kWidth = 898, kHeight = 535;
constexpr int kWheelSteps = 50;

// One notch down at a point of widget, as the window system delivers it.
void WheelNotch(QWidget* widget, QPoint at) {
    QWheelEvent event(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

std::string PictureUrl(int k) {
    return "http://127.0.0.1:9/pic/c" + std::to_string(k) + ".png";
}

std::string ChannelFile() {
    return std::string(GetCacheFolder()) + "LiveChanDetailInfo_1";
}

void WriteFile(const std::string& path, const std::string& body) {
    std::ofstream(path, std::ios::binary) << body;
}

// 500 channels with a programme bill each.
const std::string& ChannelDocument() {
    static std::string doc;
    if (!doc.empty())
        return doc;
    doc =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><total>500</total>"
        "<size>500</size><list>\n";
    for (int k = 0; k < kChannels; ++k) {
        const std::string s = std::to_string(k);
        doc += "<item><title>频道" + s + "台</title><id>" + s +
               "</id><url>http://127.0.0.1:9/live/" + s + ".ts</url><p2p>c" + s +
               "</p2p><switch>0</switch><pic>" + PictureUrl(k) +
               "</pic><livebill><prog_name_now>晚间新闻第" + s +
               "期</prog_name_now><prog_time_now>20:00</prog_time_now><prog_name_next>天气预报" +
               s + "</prog_name_next><prog_time_next>20:30</prog_time_next></livebill></item>\n";
    }
    doc += "</list></root>\n";
    return doc;
}

// The pictures of the 500 channels in the cache folder.
void Prepare() {
    for (int k = 0; k < kChannels; ++k) {
        QImage image(96, 96, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(k * 360 / kChannels, 200, 220));
        image.save(QString::fromStdString(std::string(GetCacheFolder()) +
                                          CMorvaneHttp::UrlToFileName(PictureUrl(k).c_str())),
                   "PNG");
    }
}

// ---- Ours ---------------------------------------------------------------------------------

struct Guide {
    QWidget host;
    CDlgLiveTelecase* guide = nullptr;
    Guide() {
        host.resize(kWidth, kHeight);
        guide = new CDlgLiveTelecase(&host, 0, [](const zavo::RequestJob&) {});
        guide->SetClockForTesting([] { return 20 * 3600 + 15 * 60; });
        guide->MoveWindow(0, 0, kWidth, kHeight);
        // The categories of a run: two, so that category 1 is the current one.
        WriteFile(zavo::CachePath(guide->Model().Stamp(), "LineCategory"),
                  "<root><category><title>央视</title><url>http://127.0.0.1:9/l/0</url></category>"
                  "<category><title>卫视</title><url>http://127.0.0.1:9/l/1</url></category>"
                  "</root>");
        guide->Model().OnRequestDone("00001_");
        // The guide's start purged the folder: the channels of category 1 as they arrived.
        WriteFile(ChannelFile(), ChannelDocument());
        host.show();
    }
    void Load() {
        guide->ReadCategory(1);
        guide->grab();
    }
    void Wheel() {
        for (int i = 0; i < kWheelSteps; ++i) {
            WheelNotch(guide, {400, 300});
            guide->grab();
        }
    }
};

// ---- The reference: TinyXML-2 and a plain list ----------------------------------------------

struct PlainList {
    QListWidget list;
    PlainList() {
        list.resize(kWidth, kHeight);
        list.setIconSize(QSize(30, 30));
        list.show();
    }
    static std::string Text(const tinyxml2::XMLElement* e, const char* name) {
        const tinyxml2::XMLElement* f = e->FirstChildElement(name);
        return f != nullptr && f->GetText() != nullptr ? f->GetText() : "";
    }
    void Load() {
        tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
        doc.LoadFile(ChannelFile().c_str());
        const tinyxml2::XMLElement* root = doc.RootElement();
        const tinyxml2::XMLElement* items = root ? root->FirstChildElement("list") : nullptr;
        for (const tinyxml2::XMLElement* it = items ? items->FirstChildElement("item") : nullptr;
             it != nullptr; it = it->NextSiblingElement("item")) {
            const tinyxml2::XMLElement* bill = it->FirstChildElement("livebill");
            std::string row = Text(it, "title");
            if (bill != nullptr)
                row += "    " + Text(bill, "prog_time_now") + " " + Text(bill, "prog_name_now") +
                       "    " + Text(bill, "prog_time_next") + " " + Text(bill, "prog_name_next");
            QImage picture(
                QString::fromStdString(std::string(GetCacheFolder()) +
                                       CMorvaneHttp::UrlToFileName(Text(it, "pic").c_str())));
            auto* item =
                new QListWidgetItem(QIcon(QPixmap::fromImage(picture.scaled(
                                        30, 30, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))),
                                    QString::fromStdString(row));
            item->setSizeHint(QSize(kWidth, 41));
            list.addItem(item);
        }
        list.grab();
    }
    void Wheel() {
        for (int i = 0; i < kWheelSteps; ++i) {
            WheelNotch(list.viewport(), {400, 300});
            list.grab();
        }
    }
};

// ---- Measuring -----------------------------------------------------------------------------

double Ms(const std::function<void()>& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// A child run: the resident growth of one side after loading, printed in KB.
int MemoryRun(const char* side) {
    // One of each first, so that Qt's own start-up is not counted for either side.
    {
        Guide warm;
        PlainList warmList;
        warm.guide->grab();
        warmList.list.grab();
    }
    QApplication::processEvents();
    long before = ResidentKb();
    // Left alive to the end: the figure is what a loaded view holds.
    if (std::strcmp(side, "ours") == 0)
        (new Guide)->Load();
    else
        (new PlainList)->Load();
    QApplication::processEvents();
    std::printf("%ld\n", ResidentKb() - before);
    std::fflush(stdout);
    _exit(0);
}

long ChildMemory(const char* self, const char* side) {
    std::string command = std::string("'") + self + "' --memory " + side;
    FILE* out = popen(command.c_str(), "r");
    long kb = -1;
    if (out != nullptr) {
        if (std::fscanf(out, "%ld", &kb) != 1)
            kb = -1;
        pclose(out);
    }
    return kb;
}

void Report(const char* what, double ours, double reference, const char* unit) {
    std::printf("%-8s ours %9.2f %s   reference %9.2f %s   ratio %.2f\n", what, ours, unit,
                reference, unit, reference > 0 ? ours / reference : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
    // A cache folder of the run's own.
    char folder[] = "/tmp/zavo-bench-live-XXXXXX";
    const bool child = argc >= 3 && std::strcmp(argv[1], "--memory") == 0;
    if (!child) {
        if (mkdtemp(folder) == nullptr)
            return 1;
        setenv("XDG_CACHE_HOME", folder, 1);
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    zavo::PrepareProgramEnvironment();
    QApplication app(argc, argv);
    if (child)
        return MemoryRun(argv[2]);
    Prepare();
    {
        Guide probe;
        probe.Load();
        const auto* channels = probe.guide->Model().CurrentChannels();
        if (channels == nullptr || channels->size() != kChannels ||
            !probe.guide->HasPicture(probe.guide->Model().PicturePath((*channels)[0].pic))) {
            std::fprintf(stderr, "bench_live_guide: the guide did not load %s (%zu tabs, %d)\n",
                         GetCacheFolder(), probe.guide->Model().Tabs().size(),
                         channels ? static_cast<int>(channels->size()) : -1);
            return 1;
        }
        PlainList list;
        list.Load();
        probe.Wheel();
        list.Wheel();
        if (list.list.count() != kChannels || probe.guide->Model().ListScroll() <= 0 ||
            list.list.verticalScrollBar()->value() <= 0) {
            std::fprintf(stderr, "bench_live_guide: a view did not load or scroll\n");
            return 1;
        }
    }
    const int rounds = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;

    std::vector<double> oursLoad, refLoad, oursWheel, refWheel;
    for (int r = 0; r < rounds; ++r) {
        {
            Guide g;
            oursLoad.push_back(Ms([&] { g.Load(); }));
            oursWheel.push_back(Ms([&] { g.Wheel(); }));
        }
        {
            PlainList l;
            refLoad.push_back(Ms([&] { l.Load(); }));
            refWheel.push_back(Ms([&] { l.Wheel(); }));
        }
    }
    std::printf("500 channels, 500 pictures, %d x %d, median of %d rounds\n", kWidth, kHeight,
                rounds);
    Report("load", Median(oursLoad), Median(refLoad), "ms");
    Report("wheel", Median(oursWheel), Median(refWheel), "ms");
    Report("memory", ChildMemory(argv[0], "ours"), ChildMemory(argv[0], "list"), "KB");
    std::string clean = std::string("rm -rf '") + folder + "'";
    return std::system(clean.c_str()) == 0 ? 0 : 1;
}
