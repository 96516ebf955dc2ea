#pragma once
// The share editor's request caught instead of the editor opened, for a screen's share action.
// The opener goes again with it, so nothing is left pointing into the test's frame.
#include "app/chrome/ZYScreenOpeners.h"

#include <optional>

namespace testing {

struct ShareEditorCatch {
    ShareEditorCatch()
    {
        ZYScreenOpeners::setShareEditorOpener([this](const ZYShareEditorRequest& r, kit::ui::NavigationController*) {
            request = r;
            return true;
        });
    }
    ~ShareEditorCatch() { ZYScreenOpeners::setShareEditorOpener({}); }
    ShareEditorCatch(const ShareEditorCatch&) = delete;
    ShareEditorCatch& operator=(const ShareEditorCatch&) = delete;

    std::optional<ZYShareEditorRequest> request; // the last one handed to the editor
};

} // namespace testing
