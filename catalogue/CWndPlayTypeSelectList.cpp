#include "CWndPlayTypeSelectList.h"

#include "ListWidgetMessages.h"

CWndPlayTypeSelectList::CWndPlayTypeSelectList(QWidget* box)
    : CWndList(box, UM_FILTER_LIST_CHOICE) {}
