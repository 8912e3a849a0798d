#pragma once

#include "goods/GoodsView.h"
#include "project/ProjectOpening.h"

#include <QString>

#include <functional>

// What the window's load reads off the window's thread: the project rule's
// verdict on the file and, for a usable file, every good with its names
// folded for search and the list prepared as `shape` shows it.
struct LoadedProject
{
    bool fileMissing = false;
    ProjectOpenResult checked;
    bool goodsRead = false;
    QString goodsError; // the engine's text when the goods could not be read
    GoodsViewData goods;
};

// Checks the file and reads its goods on a connection of its own, so it may
// run on any thread. Adds the index on Goods(PLU) when the file lacks it.
// `canceled` is asked now and then; a load given up returns early.
LoadedProject ReadLoadedProject(const QString &path, int edition,
                                const std::function<bool()> &canceled = {},
                                const GoodsViewShape &shape = {});
