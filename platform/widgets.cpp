#include "platform/widgets.h"

#include <QApplication>
#include <QPalette>

namespace horae::platform {

QFont DesignFont(const QString& family, int characterHeight, bool bold) {
    QFont font(family);
    font.setPixelSize(characterHeight);
    font.setBold(bold);
    return font;
}

QColor ToQColor(horae::TColor color) {
    if (const auto rgb = horae::FixedRgb(color)) return QColor(rgb->red, rgb->green, rgb->blue);
    if (color == horae::TColor::clWindowText)
        return QApplication::palette().color(QPalette::WindowText);
    // X11 keeps no desktop colour setting: the classic teal desktop stands in for it.
    return QColor(0, 128, 128);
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
