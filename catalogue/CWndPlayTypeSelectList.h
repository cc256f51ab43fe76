// The filter box's drop-down list: a CWndList that hands its choice to the box as
// UM_FILTER_LIST_CHOICE.
#pragma once

#include "CWndList.h"

class CWndPlayTypeSelectList : public CWndList {
    Q_OBJECT
public:
    explicit CWndPlayTypeSelectList(QWidget* box);
};
