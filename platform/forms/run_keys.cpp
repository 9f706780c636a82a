// SPDX-License-Identifier: MIT
#include "platform/forms/run_keys.h"

#include <QKeyEvent>

namespace horae::platform {

std::optional<RunKey> RunKeyOf(const QKeyEvent& event) {
    if (event.isAutoRepeat()) return std::nullopt;
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;
    // Shift is let through: "+" is a shifted key on many layouts, and P may come as a capital.
    switch (event.key()) {
        case Qt::Key_P:
        case Qt::Key_Pause:
            return RunKey::kPause;
        case Qt::Key_Plus:
            return RunKey::kMore;
        case Qt::Key_Minus:
            return RunKey::kLess;
        case Qt::Key_F11:
            return RunKey::kFullScreen;
        case Qt::Key_Escape:
            return RunKey::kLeaveFullScreen;
        default:
            return std::nullopt;
    }
}

}  // namespace horae::platform
