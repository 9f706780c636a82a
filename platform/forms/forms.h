// SPDX-License-Identifier: MIT
#pragma once
// What the forms are laid out with: the design font families, a control placed at its design
// geometry in the controls' design font, and a form filled with its fixed background color.

#include <QLabel>
#include <QLatin1StringView>
#include <QString>
#include <QWidget>

#include "core/colors.h"
#include "platform/forms/widgets.h"

namespace horae::platform {

// The design's two font families: Application substitutes the sans serif one, fontconfig's
// metric aliases the serif one.
inline constexpr QLatin1StringView kSansSerifFamily{"MS Sans Serif"};
inline constexpr QLatin1StringView kSerifFamily{"Times New Roman"};

// The font of the forms' controls: bold sans serif, 11 px.
QFont ControlFont();
// The font a form itself carries (what its controls inherit unless placed): plain sans serif.
QFont FormFont();

// Names a control, puts it at its design geometry and gives it the controls' font.
template <class W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QLatin1StringView(name));
    widget->setGeometry(left, top, width, height);
    widget->setFont(ControlFont());
    return widget;
}

// A placed label on form, its caption at the top left.
QLabel* MakeLabel(QWidget* form, const char* name, const QString& caption, int left, int top,
                  int width, int height);

// Fills the form's background with a named color, whatever the style would paint.
void FillBackground(QWidget* form, horae::TColor color);

}  // namespace horae::platform
