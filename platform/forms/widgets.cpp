// SPDX-License-Identifier: MIT
#include "platform/forms/widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QRegion>
#include <QStyleOption>
#include <QWidget>
#include <cmath>

#include "platform/display/named_color.h"

namespace horae::platform {

QFont DesignFont(const QString& family, int characterHeight, bool bold) {
    QFont font(family);
    font.setPixelSize(characterHeight);
    font.setBold(bold);
    return font;
}

void UseWindowTextOnFixedColor(QWidget* widget) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, ToQColor(horae::TColor::clWindowText));
    widget->setPalette(p);
}

namespace {

// Return and Enter that reach the window unused click its default button.
class DefaultButtonFilter : public QObject {
  public:
    explicit DefaultButtonFilter(QPushButton* button) : QObject(button), button_(button) {}

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        if (!button_->isEnabled() || !button_->isVisible()) return false;
        button_->click();
        return true;
    }

  private:
    QPushButton* button_;
};

}  // namespace

void MakeDefaultButton(QPushButton* button) {
    button->setDefault(true);
    button->window()->installEventFilter(new DefaultButtonFilter(button));
}

namespace {

// Qt shows the focus frame only after a keyboard focus change and clears that state when the
// window is shown; set once the window is first active, it stays until a mouse click.
class FocusFrameFromLaunch : public QObject {
  public:
    explicit FocusFrameFromLaunch(QWidget* first) : QObject(first), first_(first) {}

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate) {
            QWidget* window = first_->window();
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            if (QWidget* focus = window->focusWidget()) focus->update();
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

  private:
    QWidget* first_;
};

}  // namespace

void ShowFocusFromLaunch(QWidget* first) {
    first->setFocus(Qt::TabFocusReason);
    first->window()->installEventFilter(new FocusFrameFromLaunch(first));
}

namespace {

double Luminance(const QColor& c) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Black or white, whichever contrasts more with `under`.
QColor RingColor(const QColor& under) {
    const double l = Luminance(under);
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? QColor(Qt::black) : QColor(Qt::white);
}

void DrawRing(QPainter* painter, const QRect& rect, const QColor& under) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);
    painter->setBrush(RingColor(under));
    const QRegion ring = QRegion(rect) - QRegion(rect.adjusted(2, 2, -2, -2));
    painter->setClipRegion(ring);
    painter->drawRect(rect);
    painter->restore();
}

// The base style with the focus frame drawn as a ring.
class FocusRingStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (!(option->state & State_KeyboardFocusChange)) return;
        // An item's focus frame lies on the item; a label's on the window around the control.
        QColor under = option->palette.color(QPalette::Window);
        if (qobject_cast<const QAbstractItemView*>(widget)) {
            under = option->palette.color(option->state & State_Selected ? QPalette::Highlight
                                                                         : QPalette::Base);
        }
        DrawRing(painter, option->rect, under);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        // Some styles show a button's focus only as the outline a default button has anyway.
        if (element == CE_PushButton && (option->state & State_HasFocus) &&
            (option->state & State_KeyboardFocusChange)) {
            DrawRing(painter, option->rect.adjusted(3, 3, -3, -3),
                     option->palette.color(QPalette::Button));
        }
    }
};

}  // namespace

void ShowFocusRings(QWidget* form) {
    auto* style = new FocusRingStyle;
    style->setParent(form);
    for (QWidget* control : form->findChildren<QWidget*>()) {
        if (control->focusPolicy() & Qt::TabFocus) control->setStyle(style);
    }
}

DigitList::DigitList(int last, int itemHeight, QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    for (int i = 0; i <= last; ++i) {
        auto* item = new QListWidgetItem(QString::number(i), this);
        item->setSizeHint(QSize(1, itemHeight));
    }
}

void DigitList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListWidget::selectionChanged(selected, deselected);
    // The description a screen reader speaks after the name and the role on focus.
    const int index = SelectedIndex();
    setAccessibleDescription(index < 0 ? QStringLiteral("nothing selected")
                                       : QStringLiteral("%1 selected").arg(item(index)->text()));
}

int DigitList::SelectedIndex() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void DigitList::SelectIndex(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        return;
    }
    setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    scrollToItem(item(index));
}

void DigitList::keyboardSearch(const QString& search) {
    // Qt's own search starts after the current item and cycles on a repeated key; typing
    // here selects the first item that begins with everything typed since the last pause.
    if (search.isEmpty()) {
        typed_.clear();
        return;
    }
    if (!typingTimer_.isValid() || typingTimer_.elapsed() >= QApplication::keyboardInputInterval())
        typed_.clear();
    typingTimer_.start();
    typed_ += search;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->text().startsWith(typed_)) {
            SelectIndex(i);
            return;
        }
    }
}

}  // namespace horae::platform
