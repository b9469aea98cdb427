#include "DXImageList.h"

#include "DXDraw.h"

#include <algorithm>
#include <vector>

namespace {

// Every live list, so a control can reach the lists bound to it whenever
// their DXDraw was set, before or after the control was made.
std::vector<TDXImageList*>& LiveLists()
{
    static std::vector<TDXImageList*> lists;
    return lists;
}

template <class Action>
void ForListsOf(TDXDraw& control, Action action)
{
    for (TDXImageList* list : LiveLists())
        if (list->DXDraw == &control)
            action(*list);
}

} // namespace

TDXImageList::TDXImageList(QObject* parent)
    : QObject(parent)
{
    LiveLists().push_back(this);
}

TDXImageList::~TDXImageList()
{
    auto& lists = LiveLists();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

void TDXImageList::UploadItems()
{
    if (!DXDraw || !DXDraw->Initialized())
        return;
    for (int i = 0; i < Items.Count(); ++i)
        Items[i].Upload(DXDraw->DisplayBitCount());
}

void TDXImageList::ReleaseItems()
{
    for (int i = 0; i < Items.Count(); ++i)
        Items[i].Release();
}

void TDXImageList::ControlInitialized(TDXDraw& control)
{
    ForListsOf(control, [](TDXImageList& list) { list.UploadItems(); });
}

void TDXImageList::ControlFinalizing(TDXDraw& control)
{
    ForListsOf(control, [](TDXImageList& list) { list.ReleaseItems(); });
}

void TDXImageList::ControlDestroyed(TDXDraw& control)
{
    ForListsOf(control, [](TDXImageList& list) {
        list.ReleaseItems();
        list.DXDraw = nullptr;
    });
}
