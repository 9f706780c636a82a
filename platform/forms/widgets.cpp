// SPDX-License-Identifier: MIT
#include "platform/forms/widgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>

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

DigitList::DigitList(int last, int itemHeight, QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    for (int i = 0; i <= last; ++i) {
        auto* item = new QListWidgetItem(QString::number(i), this);
        item->setSizeHint(QSize(1, itemHeight));
    }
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
