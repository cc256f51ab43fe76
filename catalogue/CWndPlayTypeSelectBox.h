// The play list filter box above the play list: "在线列表" (0), "本地列表" (1), "显示全部" (2),
// chosen from its drop-down list; the panel hears UM_PLAYLIST_FILTER.
#pragma once

#include <QImage>
#include <vector>

#include "Window.h"

class QLineEdit;
class CWndPlayTypeSelectList;

// UI thread only.
class CWndPlayTypeSelectBox : public zavo::Window {
    Q_OBJECT
public:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 25;
    static constexpr int kEditId = 2;
    static constexpr int kRowHeight = 24;

    explicit CWndPlayTypeSelectBox(QWidget* panel);

    // The text of a choice, or empty outside 0 to 2.
    static QString ChoiceText(int choice);
    // The choice a text names, or -1.
    static int ChoiceOfText(const QString& text);
    // What the list offers while `chosen` is shown: 2, 1, 0 without the chosen one.
    static std::vector<int> ListedChoices(int chosen);

    int Choice() const { return choice_; }
    // Shows the choice and refills the list; values outside 0 to 2 are ignored.
    void SetChoice(int choice);
    QString EditText() const;
    CWndPlayTypeSelectList* List() const { return list_; }
    QRect ButtonRect() const;
    void OpenList();

protected:
    void OnPaint(QPainter& painter, const QRegion& dirty) override;

private:
    void OnListChoice(zavo::WParam text, zavo::LParam);

    QLineEdit* edit_ = nullptr;
    CWndPlayTypeSelectList* list_ = nullptr;
    QImage button_;
    int choice_ = -1;
};
