// SPDX-License-Identifier: MIT
// The bench's reference: what Qt itself costs for a window like ours. A label in a 140 px bold
// serif font, its text set from a 200 ms timer to the time left of a one-hour count.
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QLabel>
#include <QTimer>

namespace {

QString Left(qint64 elapsedMs) {
    const qint64 left = 3'600'000 - elapsedMs;
    const qint64 s = left / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600)
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label;
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(140);
    font.setBold(true);
    label.setFont(font);
    label.setAlignment(Qt::AlignCenter);
    label.resize(536, 293);
    QElapsedTimer clock;
    clock.start();
    label.setText(Left(0));
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &label,
                     [&] { label.setText(Left(clock.elapsed())); });
    timer.start(200);
    label.show();
    return app.exec();
}
