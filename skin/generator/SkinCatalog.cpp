#include "SkinCatalog.h"

#include "SkinArt.h"

using namespace skinart;

namespace {

using Draw = std::function<void(QPainter&, const QRectF&)>;

// A glyph on a transparent ground: grey at rest, orange when `hot`.
Draw Icon(Glyph glyph, bool hot, qreal inset = 0.0) {
    return [=](QPainter& p, const QRectF& r) {
        DrawGlyph(p, glyph,
                  r.adjusted(r.width() * inset, r.height() * inset, -r.width() * inset,
                             -r.height() * inset),
                  hot ? kAccent : kInk);
    };
}

// Title-strip buttons (24 x 19): a glyph; hovered, a lit plate behind an orange glyph.
Draw TitleButton(Glyph glyph, bool hot, bool danger = false) {
    return [=](QPainter& p, const QRectF& r) {
        if (hot) {
            Plate(p, r.adjusted(1, 1, -1, -1), danger ? kAccent : kPanelLight,
                  danger ? kAccentDeep : kPanel, 3, kEdge);
        }
        DrawGlyph(p, glyph, r.adjusted(5, 3, -5, -3), hot ? (danger ? kInkBright : kAccent) : kInk);
    };
}

// A text button on a plate; `primary` ones are orange.
Draw TextButton(const QString& text, bool primary, qreal pixel = 13) {
    return [=](QPainter& p, const QRectF& r) {
        if (primary) {
            Plate(p, r.adjusted(0.5, 0.5, -0.5, -0.5), kAccent, kAccentDeep, 4);
            Label(p, r, text, pixel, QColor(20, 20, 20), Qt::AlignCenter, true);
        } else {
            Plate(p, r.adjusted(0.5, 0.5, -0.5, -0.5), kPanelLight, kPanel, 4, kEdge);
            Label(p, r, text, pixel, kInkBright);
        }
    };
}

// A text link: orange, underlined.
Draw Link(const QString& text, qreal pixel, const QColor& color = kAccent) {
    return [=](QPainter& p, const QRectF& r) {
        Label(p, r, text, pixel, color, Qt::AlignLeft | Qt::AlignVCenter);
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), color);
    };
}

// A tab face of the library panel (148 x 35).
Draw PanelTab(const QString& text, bool selected) {
    return [=](QPainter& p, const QRectF& r) {
        Gradient(p, r, selected ? QColor(52, 40, 28) : kPanelLight, selected ? kPanel : kPanelDark);
        if (selected) {
            p.fillRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2), kAccent);
        }
        Label(p, r, text, 14, selected ? kAccent : kInk, Qt::AlignCenter, selected);
    };
}

// A round or square option mark (check boxes and radio marks).
Draw CheckMark(bool round, bool on) {
    return [=](QPainter& p, const QRectF& r) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = r.adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(on ? kAccent : kInkDim, 1.2));
        p.setBrush(kPanelDark);
        if (round) {
            p.drawEllipse(box);
            if (on) {
                p.setPen(Qt::NoPen);
                p.setBrush(kAccent);
                p.drawEllipse(box.center(), box.width() * 0.26, box.height() * 0.26);
            }
        } else {
            p.drawRoundedRect(box, 2, 2);
            if (on) {
                DrawGlyph(p, Glyph::Check, box.adjusted(1, 1, -1, -1), kAccent);
            }
        }
    };
}

// A horizontal bar of a progress or seek track: a 4-pixel rounded line centred vertically.
Draw Bar(const QColor& color, qreal thickness = 4) {
    return [=](QPainter& p, const QRectF& r) {
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(r.left(), r.center().y() - thickness / 2, r.width(), thickness),
                            thickness / 2, thickness / 2);
        p.fillPath(path, color);
    };
}

// Scroll bar pieces: thumbs and tracks of the given orientation.
Draw ScrollThumb(bool vertical, bool hot) {
    return [=](QPainter& p, const QRectF& r) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF body = vertical ? r.adjusted(2, 1, -2, -1) : r.adjusted(1, 2, -1, -2);
        QPainterPath path;
        path.addRoundedRect(body, 3, 3);
        p.fillPath(path, hot ? kAccent : QColor(92, 92, 96));
    };
}

Draw ScrollTrack(bool vertical) {
    return [=](QPainter& p, const QRectF& r) {
        p.fillRect(r, kPanelDark);
        const QRectF groove = vertical ? QRectF(r.center().x() - 1, r.top() + 2, 2, r.height() - 4)
                                       : QRectF(r.left() + 2, r.center().y() - 1, r.width() - 4, 2);
        p.fillRect(groove, QColor(36, 36, 38));
    };
}

// A message panel of the updater: a glyph in a ring followed by the text.
Draw Message(const QString& text, Glyph glyph, const QColor& color) {
    return [=](QPainter& p, const QRectF& r) {
        const QRectF mark(r.left(), r.top() + (r.height() - 22) / 2, 22, 22);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 1.6));
        p.drawEllipse(mark.adjusted(1, 1, -1, -1));
        DrawGlyph(p, glyph, mark.adjusted(5, 5, -5, -5), color);
        Label(p, r.adjusted(30, 0, 0, 0), text, 15, kInkBright, Qt::AlignLeft | Qt::AlignVCenter);
    };
}

// A dialog body: a dark panel with a title strip and a thin accent line.
void DialogBody(QPainter& p, const QRectF& r, const QString& title) {
    Gradient(p, r, QColor(32, 32, 34), kPanelDark);
    Gradient(p, QRectF(r.left(), r.top(), r.width(), 28), kPanelLight, QColor(30, 30, 32));
    p.fillRect(QRectF(r.left(), r.top() + 28, r.width(), 1), kAccent);
    DrawGlyph(p, Glyph::Film, QRectF(r.left() + 8, r.top() + 6, 16, 16), kAccent);
    Label(p, QRectF(r.left() + 30, r.top(), r.width() - 60, 28), title, 13, kInkBright,
          Qt::AlignLeft | Qt::AlignVCenter, true);
    p.setPen(QPen(kEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
}

void Add(std::vector<SkinArtwork>& out, const QString& name, int w, int h, Draw draw) {
    out.push_back({name, w, h, std::move(draw)});
}

// Pairs: the normal image and its hovered (or selected) twin.
void AddPair(std::vector<SkinArtwork>& out, const QString& normal, const QString& hot, int w, int h,
             const std::function<Draw(bool)>& make) {
    Add(out, normal, w, h, make(false));
    Add(out, hot, w, h, make(true));
}

void TitleStrip(std::vector<SkinArtwork>& out) {
    AddPair(out, "最小化.png", "最小化-选中.png", 24, 19,
            [](bool h) { return TitleButton(Glyph::Minimise, h); });
    AddPair(out, "最大化.png", "最大化-选中.png", 24, 19,
            [](bool h) { return TitleButton(Glyph::Maximise, h); });
    AddPair(out, "关闭.png", "关闭-选中.png", 24, 19,
            [](bool h) { return TitleButton(Glyph::Close, h, true); });
    AddPair(out, "Mini_最小化.png", "Mini_最小化-选中.png", 24, 19,
            [](bool h) { return TitleButton(Glyph::Minimise, h); });
    AddPair(out, "Mini_最大化.png", "Mini_最大化-选中.png", 24, 19,
            [](bool h) { return TitleButton(Glyph::Maximise, h); });
    AddPair(out, "Mini_关闭.png", "Mini_关闭-选中.png", 24, 19,
            [](bool h) { return TitleButton(Glyph::Close, h, true); });
    AddPair(out, "SetTop.png", "SetTop_Seleted.png", 24, 19,
            [](bool h) { return TitleButton(Glyph::PinOn, h); });
    AddPair(out, "NotSetTop.png", "NotSetTop_NotSelected.png", 24, 19,
            [](bool h) { return TitleButton(Glyph::PinOff, h); });
    AddPair(out, "精简模式.png", "精简模式-选中.png", 24, 19,
            [](bool h) { return TitleButton(Glyph::BothPanels, h); });
    Add(out, "AD_Close.png", 24, 19, TitleButton(Glyph::Close, true, true));
    Add(out, "皮肤_黑色.png", 300, 33, [](QPainter& p, const QRectF& r) {
        Gradient(p, r, QColor(40, 40, 42), QColor(18, 18, 19));
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), QColor(58, 44, 28));
    });
    Add(out, "logo.png", 92, 24, [](QPainter& p, const QRectF& r) {
        p.setRenderHint(QPainter::Antialiasing);
        Plate(p, QRectF(r.left() + 1, r.top() + 3, 18, 18), kAccent, kAccentDeep, 4);
        DrawGlyph(p, Glyph::Play, QRectF(r.left() + 5, r.top() + 7, 10, 10), QColor(24, 24, 24));
        Label(p, QRectF(r.left() + 23, r.top(), r.width() - 23, r.height()), "ZavoTV", 15,
              kInkBright, Qt::AlignLeft | Qt::AlignVCenter, true);
    });
    Add(out, "箭头.png", 9, 6, Icon(Glyph::DropDown, false));
    Add(out, "检查更新.png", 52, 14, Link("检测更新", 11, kInk));
    Add(out, "微博.png", 25, 12, Link("微博", 10, kInk));
    Add(out, "反馈.png", 25, 12, Link("反馈", 10, kInk));
    // Tabs: the current tab's face and the glow over it.
    Add(out, "背景底.png", 85, 33, [](QPainter& p, const QRectF& r) {
        Gradient(p, r, QColor(58, 48, 36), QColor(26, 24, 22));
        p.fillRect(QRectF(r.left(), r.bottom() - 2, r.width(), 2), kAccent);
    });
    Add(out, "光底.png", 181, 33, [](QPainter& p, const QRectF& r) {
        QRadialGradient glow(QPointF(r.center().x(), r.bottom()), r.width() / 2.2);
        glow.setColorAt(0, QColor(255, 144, 0, 110));
        glow.setColorAt(1, QColor(255, 144, 0, 0));
        p.fillRect(r, glow);
    });
    AddPair(out, "伸缩-右.png", "伸缩-左.png", 10, 58, [](bool left) {
        return Draw([left](QPainter& p, const QRectF& r) {
            Plate(p, r, kPanelLight, kPanel, 2, kEdge);
            DrawGlyph(p, left ? Glyph::ArrowLeft : Glyph::ArrowRight, r.adjusted(1, 22, -1, -22),
                      kAccent);
        });
    });
}

void ControlBar(std::vector<SkinArtwork>& out) {
    Add(out, "bot播放.png", 16, 16, Icon(Glyph::Play, false, 0.06));
    Add(out, "暂停.png", 16, 16, Icon(Glyph::Pause, false, 0.06));
    Add(out, "停止.png", 16, 16, Icon(Glyph::Stop, false, 0.1));
    AddPair(out, "下一集.png", "下一集hover.png", 45, 29, [](bool h) {
        return Draw([h](QPainter& p, const QRectF& r) {
            DrawGlyph(p, Glyph::Next, QRectF(r.left() + 3, r.top() + 9, 11, 11),
                      h ? kAccent : kInk);
            Label(p, QRectF(r.left() + 15, r.top(), r.width() - 15, r.height()), "下一集", 10,
                  h ? kAccent : kInk, Qt::AlignLeft | Qt::AlignVCenter);
        });
    });
    Add(out, "音量.png", 12, 13, Icon(Glyph::Volume, false));
    Add(out, "静音.png", 12, 13, Icon(Glyph::Mute, true));
    Add(out, "设置.png", 15, 15, Icon(Glyph::Settings, false));
    Add(out, "全屏.png", 15, 15, Icon(Glyph::FullScreen, false));
    Add(out, "快退.png", 9, 9, Icon(Glyph::Back15, false));
    Add(out, "快进.png", 9, 9, Icon(Glyph::Forward15, false));
    AddPair(out, "Mini_NotSelected.png", "Mini.png", 15, 15,
            [](bool h) { return Icon(Glyph::Mini, h); });
    AddPair(out, "Normol_notSelected.png", "Normol.png", 16, 16,
            [](bool h) { return Icon(Glyph::Normal, h); });
    Add(out, "进度条-总长.png", 200, 12, Bar(QColor(58, 58, 60)));
    Add(out, "进度条-加载完.png", 200, 12, Bar(QColor(110, 110, 114)));
    Add(out, "进度条-播放完.png", 200, 12, Bar(kAccent));
    Add(out, "进度球.png", 12, 12, [](QPainter& p, const QRectF& r) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kAccent, 1.5));
        p.setBrush(kInkBright);
        p.drawEllipse(r.adjusted(1.5, 1.5, -1.5, -1.5));
    });
}

void PictureSettings(std::vector<SkinArtwork>& out) {
    Add(out, "left-减.png", 14, 14, [](QPainter& p, const QRectF& r) {
        Plate(p, r.adjusted(0.5, 0.5, -0.5, -0.5), kPanelLight, kPanel, 3, kEdge);
        DrawGlyph(p, Glyph::Minus, r.adjusted(2, 2, -2, -2), kInkBright);
    });
    Add(out, "left-加.png", 14, 14, [](QPainter& p, const QRectF& r) {
        Plate(p, r.adjusted(0.5, 0.5, -0.5, -0.5), kPanelLight, kPanel, 3, kEdge);
        DrawGlyph(p, Glyph::Plus, r.adjusted(2, 2, -2, -2), kInkBright);
    });
    Add(out, "恢复.png", 44, 20, TextButton("恢复", false, 12));
    Add(out, "check.png", 18, 15, CheckMark(false, false));
    Add(out, "check2.png", 18, 15, CheckMark(false, true));
    Add(out, "check3.png", 21, 21, CheckMark(true, false));
    Add(out, "check4.png", 21, 21, CheckMark(true, true));
    Add(out, "ok.png", 76, 31, TextButton("确定", true));
    Add(out, "cancel.png", 76, 31, TextButton("取消", false));
}

void Overlays(std::vector<SkinArtwork>& out) {
    Add(out, "网络出错背景.png", 320, 150, [](QPainter& p, const QRectF& r) {
        Plate(p, r.adjusted(0.5, 0.5, -0.5, -0.5), QColor(34, 34, 36), kPanelDark, 6, kEdge);
        Label(p, QRectF(r.left(), r.top() + 14, r.width(), 30), "网络连接出错，请稍后再试", 14,
              kInkBright);
        p.fillRect(QRectF(r.left() + 40, r.top() + 86, r.width() - 80, 1), kEdge);
    });
    Add(out, "重新播放.png", 47, 12, Link("刷新页面", 11));
    Add(out, "首页看看.png", 47, 13, Link("首页看看", 11));
    Add(out, "反馈我们.png", 60, 12, Link("反馈我们", 11));
    Add(out, "关闭进度条.png", 20, 20, Icon(Glyph::Close, false, 0.15));
    Add(out, "缓冲.png", 16, 16, Icon(Glyph::Spinner, true));
    AddPair(out, "暂停d.png", "暂停-hover.png", 64, 64, [](bool h) {
        return Draw([h](QPainter& p, const QRectF& r) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(h ? kAccent : QColor(255, 255, 255, 160), 2));
            p.setBrush(QColor(0, 0, 0, h ? 200 : 150));
            p.drawEllipse(r.adjusted(2, 2, -2, -2));
            DrawGlyph(p, Glyph::Play, r.adjusted(22, 18, -16, -18), h ? kAccent : kInkBright);
        });
    });
    Add(out, "迷你TV标题栏.png", 300, 30, [](QPainter& p, const QRectF& r) {
        Gradient(p, r, kPanelLight, QColor(20, 20, 21));
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), kAccent);
        DrawGlyph(p, Glyph::Film, QRectF(r.left() + 8, r.top() + 7, 16, 16), kAccent);
        Label(p, QRectF(r.left() + 30, r.top(), 200, r.height()), "迷你TV", 13, kInkBright,
              Qt::AlignLeft | Qt::AlignVCenter, true);
    });
    Add(out, "选中的圆形.png", 10, 10, Icon(Glyph::Dot, true));
    Add(out, "未被选中圆形.png", 10, 10, Icon(Glyph::Dot, false));
    Add(out, "重播图标.png", 40, 40, Icon(Glyph::Replay, true));
    // The end panel puts the icon 25 px in and 10 px down, and writes "重播" below the plate
    // itself: the plate is the icon's width plus 50, and carries no word of its own.
    Add(out, "重播背景.png", 90, 60, [](QPainter& p, const QRectF& r) {
        Plate(p, r.adjusted(0.5, 0.5, -0.5, -0.5), QColor(0, 0, 0, 170), QColor(0, 0, 0, 210), 8,
              QColor(255, 144, 0, 120));
    });
}

// The live badges: an orange tag with a white word.
Draw Badge(const QString& text, const QColor& color) {
    return [=](QPainter& p, const QRectF& r) {
        Plate(p, r.adjusted(0.5, 0.5, -0.5, -0.5), color, color.darker(130), 3);
        Label(p, r, text, r.height() * 0.62, QColor(255, 255, 255), Qt::AlignCenter, true);
    };
}

void Library(std::vector<SkinArtwork>& out) {
    Add(out, "在线片库.png", 148, 35, PanelTab("在线片库", false));
    Add(out, "在线片库2.png", 148, 35, PanelTab("在线片库", true));
    Add(out, "播放列表.png", 148, 35, PanelTab("播放列表", false));
    Add(out, "播放列表2.png", 148, 35, PanelTab("播放列表", true));
    // Expand marks: "展开" rows are collapsed (a plus), "收缩" rows expanded (a minus).
    for (auto [name, glyph, selected] : {std::tuple{"Tree-展开.png", Glyph::Plus, false},
                                         {"Tree-展开-选中.png", Glyph::Plus, true},
                                         {"Tree-收缩.png", Glyph::Minus, false},
                                         {"Tree-收缩-选中.png", Glyph::Minus, true}}) {
        Add(out, name, 14, 14, [glyph = glyph, selected = selected](QPainter& p, const QRectF& r) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(selected ? kAccent : kInkDim, 1));
            p.setBrush(selected ? QColor(60, 40, 16) : kPanelLight);
            p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
            DrawGlyph(p, glyph, r.adjusted(3, 3, -3, -3), selected ? kAccent : kInkBright);
        });
    }
    Add(out, "Point.png", 8, 8, [](QPainter& p, const QRectF& r) {
        DrawGlyph(p, Glyph::Dot, r.adjusted(1, 1, -1, -1), kAccent);
    });
    Add(out, "IsLocal.png", 16, 14, [](QPainter& p, const QRectF& r) {
        DrawGlyph(p, Glyph::Folder, r, QColor(120, 170, 220));
    });
    Add(out, "搜索新.png", 26, 25, [](QPainter& p, const QRectF& r) {
        Plate(p, r.adjusted(0.5, 0.5, -0.5, -0.5), kAccent, kAccentDeep, 3);
        DrawGlyph(p, Glyph::Search, r.adjusted(6, 5, -6, -5), QColor(24, 24, 24));
    });
    Add(out, "下拉按钮icon.png", 20, 20, Icon(Glyph::DropDown, false, 0.15));
    for (auto [base, glyph] : {std::pair{"播放顺序icon", Glyph::OrderSequence},
                               {"打开目录icon", Glyph::Folder},
                               {"清空icon", Glyph::Clear}}) {
        Add(out, QString(base) + ".png", 24, 24, Icon(glyph, false, 0.2));
        Add(out, QString(base) + "2.png", 24, 24, Icon(glyph, true, 0.2));
    }
    // The three play orders: "icon" is the current order, "icon2" the others.
    for (auto [base, glyph] : {std::pair{"顺序icon", Glyph::OrderSequence},
                               {"循环icon", Glyph::OrderLoop},
                               {"单循环icon", Glyph::OrderSingle}}) {
        Add(out, QString(base) + ".png", 28, 28, Icon(glyph, true, 0.18));
        Add(out, QString(base) + "2.png", 28, 28, Icon(glyph, false, 0.18));
    }
    Add(out, "播放顺序背景.png", 96, 34, [](QPainter& p, const QRectF& r) {
        Plate(p, r.adjusted(0.5, 0.5, -0.5, -0.5), kPanelLight, kPanelDark, 4, kEdge);
    });
    // Scroll bars: arrows, thumbs and tracks.
    Add(out, "VScrollBar_T.png", 10, 5, Icon(Glyph::ArrowUp, false));
    Add(out, "VScrollBar_B.png", 10, 5, Icon(Glyph::ArrowDown, false));
    Add(out, "HScrollBar_L.png", 5, 10, Icon(Glyph::ArrowLeft, false));
    Add(out, "HScrollBar_R.png", 5, 10, Icon(Glyph::ArrowRight, false));
    Add(out, "VScrollBar_main.png", 10, 100, ScrollThumb(true, false));
    // Hot twins for the bars' pointer-over states (the seven-image skin of CSkinScrollBar).
    Add(out, "VScrollBar_main_hot.png", 10, 100, ScrollThumb(true, true));
    Add(out, "HScrollBar_main_hot.png", 100, 10, ScrollThumb(false, true));
    Add(out, "VScrollBar_T_hot.png", 10, 5, Icon(Glyph::ArrowUp, true));
    Add(out, "VScrollBar_B_hot.png", 10, 5, Icon(Glyph::ArrowDown, true));
    Add(out, "HScrollBar_L_hot.png", 5, 10, Icon(Glyph::ArrowLeft, true));
    Add(out, "HScrollBar_R_hot.png", 5, 10, Icon(Glyph::ArrowRight, true));
    Add(out, "HScrollBar_main.png", 100, 10, ScrollThumb(false, false));
    Add(out, "滚动条-main.png", 10, 100, ScrollThumb(true, false));
    Add(out, "VScrollBar_bg.png", 10, 234, ScrollTrack(true));
    Add(out, "HScrollBar_bg.png", 234, 10, ScrollTrack(false));
    // Live guide and carousel badges. The guide leaves 24 pixels from a badge to its
    // programme time, so each badge is one glyph wide.
    Add(out, "正在播放.png", 22, 16, Badge("播", kAccent));
    Add(out, "即将播放.png", 22, 16, Badge("预", QColor(90, 90, 96)));
    Add(out, "zhibo.png", 30, 14, Badge("直播", QColor(220, 40, 30)));
}

void Dialogs(std::vector<SkinArtwork>& out) {
    // The push window draws its heading "今日推荐" itself, over the strip.
    Add(out, "Push推送_背景.png", 313, 246,
        [](QPainter& p, const QRectF& r) { DialogBody(p, r, QString()); });
    // The settings dialog carries its option labels; marks sit at the positions the dialog
    // places its check boxes (23, 71), (23 / 102, 152), (23 / 102, 208).
    Add(out, "set.png", 313, 290, [](QPainter& p, const QRectF& r) {
        DialogBody(p, r, "系统设置");
        const QColor head = kAccent;
        Label(p, QRectF(20, 42, 260, 20), "启动设置", 13, head, Qt::AlignLeft | Qt::AlignVCenter,
              true);
        Label(p, QRectF(48, 68, 240, 20), "开机时自动启动", 12, kInkBright,
              Qt::AlignLeft | Qt::AlignVCenter);
        Label(p, QRectF(20, 122, 260, 20), "关闭主面板时", 13, head,
              Qt::AlignLeft | Qt::AlignVCenter, true);
        Label(p, QRectF(48, 152, 50, 21), "退出", 12, kInkBright, Qt::AlignLeft | Qt::AlignVCenter);
        Label(p, QRectF(127, 152, 150, 21), "托盘", 12, kInkBright,
              Qt::AlignLeft | Qt::AlignVCenter);
        Label(p, QRectF(20, 180, 260, 20), "每日推荐", 13, head, Qt::AlignLeft | Qt::AlignVCenter,
              true);
        Label(p, QRectF(48, 208, 50, 21), "接收", 12, kInkBright, Qt::AlignLeft | Qt::AlignVCenter);
        Label(p, QRectF(127, 208, 150, 21), "取消", 12, kInkBright,
              Qt::AlignLeft | Qt::AlignVCenter);
        p.fillRect(QRectF(14, 238, r.width() - 28, 1), kEdge);
    });
}

void Updater(std::vector<SkinArtwork>& out) {
    Add(out, "update/升级背景.png", 500, 200, [](QPainter& p, const QRectF& r) {
        Gradient(p, r, QColor(34, 34, 36), kPanelDark);
        Gradient(p, QRectF(0, 0, r.width(), 40), kPanelLight, QColor(28, 28, 30));
        p.fillRect(QRectF(0, 40, r.width(), 1), kAccent);
        DrawGlyph(p, Glyph::Film, QRectF(12, 11, 18, 18), kAccent);
        Label(p, QRectF(38, 0, 300, 40), "ZavoTV 升级", 14, kInkBright,
              Qt::AlignLeft | Qt::AlignVCenter, true);
        p.setPen(QPen(kEdge, 1));
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    });
    Add(out, "update/分割线.png", 458, 2, [](QPainter& p, const QRectF& r) {
        p.fillRect(QRectF(0, 0, r.width(), 1), QColor(10, 10, 10));
        p.fillRect(QRectF(0, 1, r.width(), 1), kEdge);
    });
    Add(out, "update/无需更新.png", 320, 26,
        Message("您使用的已是最新版本", Glyph::Check, kAccent));
    Add(out, "update/发现新版本.png", 320, 26,
        Message("发现新版本，是否立即升级？", Glyph::ArrowUp, kAccent));
    Add(out, "update/升级失败.png", 320, 26,
        Message("升级失败", Glyph::Close, QColor(230, 70, 50)));
    Add(out, "update/建议.png", 228, 22, [](QPainter& p, const QRectF& r) {
        Label(p, r, "建议您到官方网站下载最新版本：", 12, kInk, Qt::AlignLeft | Qt::AlignVCenter);
    });
    Add(out, "update/进度背景.png", 400, 12, Bar(QColor(52, 52, 54), 10));
    Add(out, "update/当前进度.png", 400, 12, Bar(kAccent, 10));
    Add(out, "update/关闭_hover.png", 24, 21, TitleButton(Glyph::Close, true, true));
    Add(out, "update/确定.png", 76, 31, TextButton("确定", true));
    Add(out, "update/取消.png", 76, 31, TextButton("取消", false));
    Add(out, "update/点击下载.png", 54, 22, Link("点击下载", 12));
    Add(out, "update/在线问题反馈.png", 79, 12, Link("在线问题反馈", 11));
}

}  // namespace

std::vector<SkinArtwork> SkinCatalog() {
    std::vector<SkinArtwork> out;
    TitleStrip(out);
    ControlBar(out);
    PictureSettings(out);
    Overlays(out);
    Library(out);
    Dialogs(out);
    Updater(out);
    return out;
}
