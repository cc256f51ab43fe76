#include "FileDrops.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "Messages.h"
#include "Window.h"

namespace zavo {
namespace {

// Watches one window's drag and drop events; a child of the window, so it
// goes with it.
class DropFilter : public QObject {
public:
    explicit DropFilter(Window& window) : QObject(&window), window_(window) {
        setObjectName(QStringLiteral("zavo-file-drops"));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_)
            return false;
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                if (drag->mimeData() && !LocalFilesOf(*drag->mimeData()).empty())
                    drag->acceptProposedAction();
                else
                    drag->ignore();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                DroppedFiles files;
                if (drop->mimeData())
                    files.paths = LocalFilesOf(*drop->mimeData());
                if (files.paths.empty()) {
                    drop->ignore();
                    return true;
                }
                drop->acceptProposedAction();
                window_.SendMessage(WM_DROPFILES, PointerWParam(&files), 0);
                return true;
            }
            default:
                return false;
        }
    }

private:
    Window& window_;
};

DropFilter* FilterOf(Window& window) {
    return window.findChild<DropFilter*>(QStringLiteral("zavo-file-drops"),
                                         Qt::FindDirectChildrenOnly);
}

}  // namespace

std::vector<std::string> LocalFilesOf(const QMimeData& data) {
    std::vector<std::string> paths;
    if (!data.hasUrls())
        return paths;
    for (const QUrl& url : data.urls()) {
        // Only file URLs without a remote host name a file of this machine.
        if (!url.isLocalFile() || (!url.host().isEmpty() && url.host() != QLatin1String("localhost")))
            continue;
        const QString path = url.toLocalFile();
        if (!path.isEmpty())
            paths.push_back(QFile::encodeName(path).toStdString());
    }
    return paths;
}

void DragAcceptFiles(Window& window, bool accept) {
    DropFilter* filter = FilterOf(window);
    if (accept && !filter) {
        filter = new DropFilter(window);
        window.installEventFilter(filter);
    } else if (!accept && filter) {
        window.removeEventFilter(filter);
        delete filter;
    }
    window.setAcceptDrops(accept);
}

}  // namespace zavo
