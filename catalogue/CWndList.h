// A drop-down list of text rows below its owner control (the search box's list; the filter
// box's list derives from it). Hiding hands the pending choice to the owner.
#pragma once

#include <QFont>
#include <QStringList>
#include <vector>

#include "CWndPopup.h"

// The owner is the control the list drops from (its parent). UI thread only.
class CWndList : public CWndPopup {
    Q_OBJECT
public:
    // choiceMessage: sent to the owner on every hide, wParam const QString* (the list's).
    CWndList(QWidget* owner, unsigned choiceMessage);

    void Clear();
    void AddRow(const QString& text, int height);
    int RowCount() const { return static_cast<int>(texts_.size()); }
    QString RowText(int row) const { return texts_.value(row); }
    int TotalHeight() const;
    // The row under a client y, or -1.
    int RowAt(int y) const;
    QRect RowRect(int row) const;
    // Directly below the owner with the owner's width and the rows' height.
    void DropDown();
    QString PendingChoice() const { return pending_; }
    int HotRow() const { return hot_; }

protected:
    QRect OwnerArea() const override;
    void OnPaint(QPainter& painter, const QRegion& dirty) override;
    void OnHidden() override;

private:
    QWidget* owner_;
    unsigned choiceMessage_;
    QStringList texts_;
    std::vector<int> heights_;
    QFont font_;
    QString pending_;
    int hot_ = -1;
};
