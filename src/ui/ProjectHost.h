#pragma once

#include "ui/PageContext.h"

#include <functional>

// What the project actions of the toolbar see of the window: what every page
// sees, plus letting the project go before a file replaces it and loading it
// again afterwards.
class ProjectHost : public PageContext
{
public:
    // Results of LoadProjectIntoWindow.
    enum LoadResult {
        Loaded = 0,
        CannotConnect = -1,
        NoSystemTable = -2,
        NoMainTemplates = -3,
        ForeignEdition = -255
    };

    // Closes the project connection before a file replaces or copies it.
    virtual void ReleaseProject() = 0;
    // Loads the working project off the window's thread, the window locked
    // by the busy state meanwhile; `then` gets one of LoadResult once the
    // window shows the project. A load started before is given up.
    virtual void LoadProjectIntoWindow(std::function<void(int result)> then = {}) = 0;
    virtual void ClearGoodsSearch() = 0;

protected:
    ~ProjectHost() = default;
};
