// SPDX-License-Identifier: MIT
#include "platform/forms/forms.h"

#include <QPalette>

namespace horae::platform {

QFont ControlFont() { return DesignFont(kSansSerifFamily, 11, true); }

QFont FormFont() { return DesignFont(kSansSerifFamily, 11, false); }

QLabel* MakeLabel(QWidget* form, const char* name, const QString& caption, int left, int top,
                  int width, int height) {
    // The form, as parent, owns the label and deletes it; Place also sets the control font.
    auto* label = Place(new QLabel(caption, form), name, left, top, width, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    UseWindowTextOnFixedColor(label);
    return label;
}

void FillBackground(QWidget* form, horae::TColor color) {
    // Changing a copy of the form's current palette keeps its other colours.
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    form->setPalette(palette);
    // A child widget does not paint its Window colour unless this is set.
    form->setAutoFillBackground(true);
}

}  // namespace horae::platform
