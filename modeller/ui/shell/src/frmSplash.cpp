#include "shell/frmSplash.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

frmSplash::frmSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setFixedSize(400, 316);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* title = new QLabel("Zintra", this);
    QFont big("Arial", 28, QFont::Bold);
    title->setFont(big);
    title->setStyleSheet("color: #3a6ea5");
    title->setGeometry(0, 90, 400, 60);
    title->setAlignment(Qt::AlignCenter);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(10, 270, 380, 2);
    lblStatus = new QLabel("Loading...", this);
    lblStatus->setFont(QFont("Arial", 8));
    lblStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblStatus->setGeometry(200, 280, 190, 20);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - rect().center());
}

void frmSplash::SetStatus(const QString& text) {
    lblStatus->setText(text);
    repaint();
}
